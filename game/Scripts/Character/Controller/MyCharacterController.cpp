#include "Scripts/Character/Controller/MyCharacterController.h"

engine::Routine MyCharacterController::Initialize() {
    co_return;
}
