/*
 * Gives achievements a common base: reward data in plain fields, and a key, progress and name that
 * the sign-in and order types override. Being unlocked is worked out from progress on each call
 * and never stored, while being claimed is remembered between runs.
 */
#pragma once
#include <string>

#include "Scripts/DataAssets/AchievementTypeSO/RewardType.h"
#include "Scripts/DataAssets/DataAsset.h"

// An achievement: progress from saved counters, claimed flag saved under its key.
class AchievemenTypeBaseSO : public DataAsset {
public:
    std::string achievementSprite;
    RewardType rewardType = RewardType::Cash;
    int rewardValue = 0;
    // Keeps its old value until SetDesc() runs again, so AchievementName() can lag behind a
    // changed required count.
    std::string achievementNameStr;

    const std::string& AchievementSprite() const { return achievementSprite; }
    RewardType GetRewardType() const { return rewardType; }
    int RewardValue() const { return rewardValue; }
    const std::string& AchievementName() const { return achievementNameStr; }
    bool IsUnlocked() const { return GetProgression() >= 1.0f; }

    virtual std::string GetAchievementKey() const { return {}; }
    // A type that does not override this stays at 0 and never unlocks.
    virtual float GetProgression() const { return 0.0f; }
    virtual std::string GetAchievementName() const { return {}; }

    bool GetClaimedStatus() const;
    // Const because the flag lives in the preferences store, not in this object.
    void SetClaimedStatus(bool status) const;
    void SetDesc() { achievementNameStr = GetAchievementName(); }

protected:
    // A required count of zero or less would divide to infinity (claimable at once): report 0.
    static float Ratio(int have, int required, const char* kind);
};

class AchievementTypeDailySignIn : public AchievemenTypeBaseSO {
public:
    int totalLogInRequired = 1;
    std::string GetAchievementKey() const override;
    float GetProgression() const override;
    std::string GetAchievementName() const override;
};

class AchievementTypeOrderComplete : public AchievemenTypeBaseSO {
public:
    int ordersRequired = 1;
    std::string GetAchievementKey() const override;
    float GetProgression() const override;
    std::string GetAchievementName() const override;
};
