#pragma once
// The profile tab: the player's avatar, name, lifetime earnings and experience, the achievements with
// their claim buttons, and the sub-panel that picks an avatar and a name.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/DataAssets/AchievementTypeSO/AchievemenTypeBaseSO.h"
#include "Scripts/DataAssets/PlayerInfoSO.h"
#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_particles.h"

class ProfilePanel;

// One achievement's row: picture, name, progress and exactly one of its locked, unlocked or claimed marks.
class AchievementCard : public engine::Component {
public:
    engine::Ref<engine::Image> achievementIMG;
    engine::Ref<engine::Image> progressFillImg;
    engine::Ref<engine::Text> achievementNametxt;
    engine::Ref<engine::GameObject> lockedStateObj, unlockedStateObj, claimedStateObj;
    engine::Ref<engine::Button> claimBtn;
    const AchievemenTypeBaseSO* achievemenTypeBaseSO = nullptr;

    const AchievemenTypeBaseSO* GetAchievemenTypeBaseSO() const { return achievemenTypeBaseSO; }
    engine::Button* ClaimBtn() const { return claimBtn.get(); }

    void Initialize(const AchievemenTypeBaseSO* asset);
    void UpdateStatus();
    // Pays the reward once: only an unlocked achievement not claimed before.
    void Claimed();
};

// An avatar to pick in the profile sub-panel.
class AvatarSelectionBtn : public engine::Component {
public:
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> avatarIMG;
    engine::Ref<engine::GameObject> highlightedObj;

    void Initialize(int index, const std::string& sprite, std::function<void(int)> onBtnClick);
    void SetSelectedState();
    void SetUnSelectedState();
};

// The avatar and name sub-panel of the profile tab; not a menu panel.
class ProfilePanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panelObj;
    const engine::Template* avatarSelectionBtnPrefab = nullptr;
    engine::Ref<engine::Image> selectedAvatarIMG;
    engine::Ref<engine::InputField> tmpInputField;
    engine::Ref<engine::Transform> avatarSelectionContentTrans;
    std::vector<engine::Ref<AvatarSelectionBtn>> avatarSelectionBtnList;
    int currentSelectedIndex = -1;

    static int CurrentSelectedAvatar();
    static void SetCurrentSelectedAvatar(int index);
    // The wallet's avatar pictures (none without a wallet).
    static const std::vector<std::string>& AvatarIMGList();

    void Initialize();
    void Open();
    void OnSelectedAvatar(int selectedIndex);
    // Writes the picked avatar and the typed name into the player's profile and hides the sub-panel.
    void Close();

private:
    void UpdateInfo(int index);
    bool initialized_ = false;
};

class UserPanel : public MainMenuPanelTypeBaseClass {
public:
    engine::Ref<ProfilePanel> profilePanel;
    engine::Ref<engine::Image> playerIMG;
    engine::Ref<engine::Text> playerNameTxt;
    engine::Ref<engine::Text> totalCashEarnTxt;
    engine::Ref<engine::Text> totalXpTxt;
    engine::Ref<engine::UIParticles> particleIMG;
    std::vector<const AchievemenTypeBaseSO*> achievementTypeBaseSOList;
    const engine::Template* achievementCardPrefab = nullptr;
    engine::Ref<engine::Transform> achievementCardContentTrans;
    // Card by its asset's position in the list.
    std::vector<std::pair<int, engine::Ref<AchievementCard>>> achievementCardDict;

    // The walking player's profile; none while there is no player.
    static PlayerInfoSO* GetPlayerInfoSO();

    void Initialize() override;
    void Open() override;
    void Close() override;
    void UpdateUserStats();
    void UpdateAchievementCoroutine();
    void OpenProFilePanel();
    void AchievementClaimed(RewardType rewardType, int rewardValue);

private:
    bool initialized_ = false;
    bool listening_ = false;
};

// A panel with the base behaviour only.
class AchievementPanel : public MainMenuPanelTypeBaseClass {};
