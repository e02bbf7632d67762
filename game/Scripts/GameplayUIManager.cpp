#include "Scripts/GameplayUIManager.h"

#include <algorithm>

#include "Scripts/InventoryManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/runtime.h"

engine::Routine GameplayUIManager::Initialize() {
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance())
        orders->onOrderCompleted.AddFor(this, [this](int price) { OnOrderCompleted(price); });
    co_return;
}

void GameplayUIManager::SetDirectionTxt(const std::string& text, bool) {
    lastDirectionTxt = text;
}
void GameplayUIManager::ShowOrderTimeOutPanel(GenderType genderType) {
    ++orderTimeOutPanelCalls;
    lastTimeOutGender = genderType;
}
void GameplayUIManager::SetInteractableBtn(InteractableBtnType type, bool state, bool) {
    buttonShown[type] = state;
}
void GameplayUIManager::ShowPrompt(const std::string& str) {
    lastPrompt = str;
    ++promptCount;
}

void GameplayUIManager::OnOrderCompleted(int itemPrice) {
    StartCoroutine(OrderCompletedRoutine(itemPrice));
}

engine::Routine GameplayUIManager::OrderCompletedRoutine(int itemPrice) {
    const int start = SaveSystem::TotalCash();
    const int target = SaveSystem::SaturatingAdd(start, itemPrice);
    SaveSystem::SetTotalCashEarn(SaveSystem::SaturatingAdd(SaveSystem::TotalCashEarn(), itemPrice));
    co_await engine::WaitForSeconds{kPayoutWait};
    InventoryManager* wallet = InventoryManager::Instance();
    auto write = [wallet](int cash) {
        if (wallet)
            wallet->SetCurrentCash(cash);
        else
            SaveSystem::SetTotalCash(cash);
    };
    for (float t = 0; t < kPayoutCount; t += engine::Time::deltaTime()) {
        const double f = std::clamp(t / kPayoutCount, 0.0f, 1.0f);
        write(static_cast<int>(f * (static_cast<double>(target) - start) + start));
        co_await engine::NextFrame{};
    }
    write(target);
}
