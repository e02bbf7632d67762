/*
 * Measures achievements as a counter divided by a required count and keeps the claimed flag in the
 * preferences store. The two concrete types each supply a key, a ratio and a display name, and the
 * base class reads and writes the flag under whatever key the type returns.
 */
#include "Scripts/DataAssets/AchievementTypeSO/AchievemenTypeBaseSO.h"

#include "Scripts/GameplayManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"

bool AchievemenTypeBaseSO::GetClaimedStatus() const {
    // A key that was never written reads as 0, so a new achievement starts unclaimed.
    return engine::Prefs::GetInt(GetAchievementKey(), 0) == 1;
}
void AchievemenTypeBaseSO::SetClaimedStatus(bool status) const {
    engine::Prefs::SetInt(GetAchievementKey(), status ? 1 : 0);
}

float AchievemenTypeBaseSO::Ratio(int have, int required, const char* kind) {
    if (required <= 0) {
        MyCustomLogs::LogError(std::string(kind) + " => GetProgression() required count must be positive");
        return 0.0f;
    }
    // Not capped at 1: 15 of 10 gives 1.5, which still passes the test in IsUnlocked().
    return static_cast<float>(have) / static_cast<float>(required);
}

// The required count is part of the key, so changing it in an asset moves the achievement to a
// different claimed flag.
std::string AchievementTypeDailySignIn::GetAchievementKey() const {
    return std::string(SaveKeys::DailySignIn) + std::to_string(totalLogInRequired);
}
float AchievementTypeDailySignIn::GetProgression() const {
    // The log-in days come from the gameplay scene; outside it there is nothing to count.
    const int days = GameplayManager::Instance() ? GameplayManager::Instance()->TotalLogIn() : 0;
    return Ratio(days, totalLogInRequired, "AchievementTypeDailySignIn");
}
std::string AchievementTypeDailySignIn::GetAchievementName() const {
    return "Sign-In Day: " + std::to_string(totalLogInRequired);
}

std::string AchievementTypeOrderComplete::GetAchievementKey() const {
    return std::string(SaveKeys::OrdersCompleted) + std::to_string(ordersRequired);
}
float AchievementTypeOrderComplete::GetProgression() const {
    return Ratio(SaveSystem::OrdersCompleted(), ordersRequired, "AchievementTypeOrderComplete");
}
std::string AchievementTypeOrderComplete::GetAchievementName() const {
    return "Orders Completed: " + std::to_string(ordersRequired);
}
