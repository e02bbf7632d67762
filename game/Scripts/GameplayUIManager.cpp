#include "Scripts/GameplayUIManager.h"

engine::Routine GameplayUIManager::Initialize() {
    co_return;
}
void GameplayUIManager::SetDirectionTxt(const std::string& text, bool) {
    lastDirectionTxt = text;
}
void GameplayUIManager::ShowOrderTimeOutPanel(GenderType genderType) {
    ++orderTimeOutPanelCalls;
    lastTimeOutGender = genderType;
}
