#include "Scripts/GameplayUIManager.h"

engine::Routine GameplayUIManager::Initialize() { co_return; }
void GameplayUIManager::SetDirectionTxt(const std::string&, bool) {}
void GameplayUIManager::ShowOrderTimeOutPanel(GenderType) {}
