/*
 * Runs the profile tab: achievement cards, the player's statistics and a sub-panel for picking an
 * avatar and a name. UserPanel builds one card per achievement asset and initialises the
 * sub-panel, once. A claim goes from the card through the menu's registry back to UserPanel, which
 * passes the reward to GameplayUIManager and redraws the totals. The sub-panel saves the avatar
 * index at each pick, but hands the picture and name to InventoryManager only when it closes.
 * While open, the tab redraws on InventoryManager's profile event.
 */
#include "Scripts/MainMenu/UserPanel.h"

#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SoundManager.h"
#include "engine/core/prefs.h"
#include "engine/ui/text_format.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (go) go->SetActive(state);
}
}  // namespace

// ---- achievement card --------------------------------------------------------------------------

void AchievementCard::Initialize(const AchievemenTypeBaseSO* asset) {
    achievemenTypeBaseSO = asset;
    if (claimBtn) claimBtn->onClick.AddFor(this, [this] { Claimed(); });
    UpdateStatus();
}

void AchievementCard::UpdateStatus() {
    const AchievemenTypeBaseSO* a = achievemenTypeBaseSO;
    if (!a) return;
    if (achievementIMG) achievementIMG->sprite = a->AchievementSprite();
    if (achievementNametxt) achievementNametxt->SetText(a->AchievementName());
    // All three states go off before one goes on, so a card that moves from unlocked to claimed
    // does not show both. Claimed is tested only after unlocked: a locked card shows as locked
    // whatever its claimed flag says.
    SetActive(lockedStateObj, false);
    SetActive(unlockedStateObj, false);
    SetActive(claimedStateObj, false);
    if (progressFillImg) progressFillImg->SetFillAmount(a->GetProgression());
    if (!a->IsUnlocked()) SetActive(lockedStateObj, true);
    else if (a->GetClaimedStatus()) SetActive(claimedStateObj, true);
    else SetActive(unlockedStateObj, true);
}

void AchievementCard::Claimed() {
    const AchievemenTypeBaseSO* a = achievemenTypeBaseSO;
    if (!a) return;
    const std::string key = a->GetAchievementKey();
    // A second press, a press on a locked card or an asset without a key pays nothing.
    if (key.empty() || !a->IsUnlocked() || a->GetClaimedStatus()) {
        MyCustomLogs::LogWarning("AchievementCard => Claimed() " + (key.empty() ? a->name : key) +
                                 " cannot be claimed now");
        // Redrawn so that the card shows the asset's present state if it was out of date when
        // pressed.
        UpdateStatus();
        return;
    }
    GameplayUIManager* hud = GameplayUIManager::Instance();
    MainMenuManager* menu = hud ? hud->GetMainMenuManager() : nullptr;
    // The cast also gives null when the panel registered under this type is of another class, and
    // the claim then stops before anything is saved.
    auto* profile = menu ? dynamic_cast<UserPanel*>(menu->GetPanelType(MainMenuPanelType::UserPanel)) : nullptr;
    if (!profile) {
        // Nothing saved: the reward stays to be claimed once the profile tab is there.
        MyCustomLogs::LogError("AchievementCard => Claimed() the profile tab is missing; " + key + " stays unclaimed");
        return;
    }
    {
        // The flag and the cash it pays are saved together: a kill keeps both or neither.
        engine::PrefBatch batch;
        // Both calls must stay inside this scope, since the batch ends with it. The profile was
        // looked up beforehand, so a missing tab cannot leave the flag set without its reward.
        a->SetClaimedStatus(true);
        profile->AchievementClaimed(a->GetRewardType(), a->RewardValue());
    }
    UpdateStatus();
}

// ---- avatar button -----------------------------------------------------------------------------

void AvatarSelectionBtn::Initialize(int index, const std::string& sprite, std::function<void(int)> onBtnClick) {
    if (avatarIMG) avatarIMG->sprite = sprite;
    if (btn && onBtnClick)
        btn->onClick.AddFor(this, [index, call = std::move(onBtnClick)] { call(index); });
}

void AvatarSelectionBtn::SetSelectedState() {
    SetActive(highlightedObj, true);
}

void AvatarSelectionBtn::SetUnSelectedState() {
    SetActive(highlightedObj, false);
}

// ---- profile sub-panel -------------------------------------------------------------------------

int ProfilePanel::CurrentSelectedAvatar() {
    return SaveSystem::CurrentSelectedAvatar();
}

void ProfilePanel::SetCurrentSelectedAvatar(int index) {
    SaveSystem::SetCurrentSelectedAvatar(index);
}

const std::vector<std::string>& ProfilePanel::AvatarIMGList() {
    // The function returns a reference, so the empty case needs a list that outlives the call.
    static const std::vector<std::string> kNone;
    InventoryManager* inv = InventoryManager::Instance();
    return inv ? inv->AvatarIMGList() : kNone;
}

void ProfilePanel::Initialize() {
    if (initialized_) return;
    // Set before the checks, so a missing template is logged once and not tried again.
    initialized_ = true;
    if (!avatarSelectionBtnPrefab || !avatarSelectionContentTrans) {
        MyCustomLogs::LogError("ProfilePanel => Initialize() the avatar button template or its parent is missing");
        return;
    }
    const std::vector<std::string>& avatars = AvatarIMGList();
    for (int i = 0; i < static_cast<int>(avatars.size()); ++i) {
        engine::GameObject* go = avatarSelectionBtnPrefab->Instantiate(avatarSelectionContentTrans.get());
        auto* button = go->GetComponent<AvatarSelectionBtn>();
        if (!button) {
            MyCustomLogs::LogError("ProfilePanel => Initialize() the avatar button template has no AvatarSelectionBtn");
            engine::GameObject::Destroy(go);
            return;
        }
        go->SetName("Avatar" + std::to_string(i));
        // Buttons are appended in the order of the avatar list, one for each entry, so a button's
        // position, its index and the saved avatar index are the same number.
        button->Initialize(i, avatars[i], [this](int k) { OnSelectedAvatar(k); });
        button->SetUnSelectedState();
        avatarSelectionBtnList.emplace_back(button);
    }
}

void ProfilePanel::Open() {
    SoundManager::PlayOnce(&SoundManager::uiAppearSFX);
    // Goes through the same path as a click, so the saved avatar is highlighted, its picture shown
    // and a bad index corrected before the panel appears.
    OnSelectedAvatar(CurrentSelectedAvatar());
    PlayerInfoSO* info = UserPanel::GetPlayerInfoSO();
    if (tmpInputField) tmpInputField->SetText(info ? info->PlayerName() : std::string());
    SetActive(panelObj, true);
}

void ProfilePanel::OnSelectedAvatar(int selectedIndex) {
    SoundManager::PlayOnce(&SoundManager::leftRigthClickSFX);
    const int count = static_cast<int>(avatarSelectionBtnList.size());
    if (count == 0) {
        MyCustomLogs::LogError("ProfilePanel => OnSelectedAvatar() there are no avatars to pick");
        return;
    }
    // A saved index the list no longer has (edited, or the list shrank) falls back to the first avatar.
    if (selectedIndex < 0 || selectedIndex >= count) {
        MyCustomLogs::LogWarning("ProfilePanel => OnSelectedAvatar() avatar " + std::to_string(selectedIndex) +
                                 " does not exist; the first is taken");
        // With five avatars a saved 7 becomes 0, and 0 is then written back to the save below.
        selectedIndex = 0;
    }
    // The old button is cleared before the index moves and the new one is lit afterwards, so
    // picking the same avatar again leaves it highlighted. The range test also covers an index
    // that does not yet point at a button.
    if (currentSelectedIndex >= 0 && currentSelectedIndex < count)
        if (AvatarSelectionBtn* was = avatarSelectionBtnList[currentSelectedIndex].get()) was->SetUnSelectedState();
    currentSelectedIndex = selectedIndex;
    SetCurrentSelectedAvatar(selectedIndex);
    UpdateInfo(selectedIndex);
}

// The index must be valid for the button list; OnSelectedAvatar() ensures that. The sprite list is
// fetched anew and is empty without an InventoryManager, hence its separate check.
void ProfilePanel::UpdateInfo(int index) {
    if (AvatarSelectionBtn* b = avatarSelectionBtnList[index].get()) b->SetSelectedState();
    const std::vector<std::string>& avatars = AvatarIMGList();
    if (selectedAvatarIMG && index < static_cast<int>(avatars.size())) selectedAvatarIMG->sprite = avatars[index];
}

void ProfilePanel::Close() {
    SoundManager::PlayOnce(&SoundManager::backOrCancelBtnSFX);
    InventoryManager* inv = InventoryManager::Instance();
    PlayerInfoSO* info = UserPanel::GetPlayerInfoSO();
    const std::vector<std::string>& avatars = AvatarIMGList();
    // Nothing picked (closed before it opened, or no avatars): the profile keeps its picture.
    const bool picked = currentSelectedIndex >= 0 && currentSelectedIndex < static_cast<int>(avatars.size());
    // Three cases: the picked sprite, else the profile's present one, else an empty name when
    // there is no profile either.
    const std::string avatar = picked ? avatars[currentSelectedIndex] : (info ? info->AvatarSprite() : std::string());
    if (inv) inv->UpdatePlayerProfileInfo(avatar, tmpInputField ? tmpInputField->text() : std::string());
    else MyCustomLogs::LogError("ProfilePanel => Close() InventoryManager is missing");
    SetActive(panelObj, false);
}

// ---- profile tab -------------------------------------------------------------------------------

PlayerInfoSO* UserPanel::GetPlayerInfoSO() {
    MyCharacterController* player = MyCharacterController::Instance();
    return player ? player->heroStats : nullptr;
}

void UserPanel::Initialize() {
    if (!initialized_) {
        initialized_ = true;
        engine::Transform* parent = achievementCardContentTrans.get();
        if (!achievementCardPrefab || !parent) {
            MyCustomLogs::LogError("UserPanel => Initialize() the achievement card template or its parent is missing");
        } else {
            for (int k = 0; k < static_cast<int>(achievementTypeBaseSOList.size()); ++k) {
                const AchievemenTypeBaseSO* asset = achievementTypeBaseSOList[k];
                // Empty slots are skipped but still counted: for a list of A, null, C the cards
                // are keyed 0 and 2, matching their places in the asset list.
                if (!asset) continue;
                engine::GameObject* go = achievementCardPrefab->Instantiate(parent);
                auto* card = go->GetComponent<AchievementCard>();
                if (!card) {
                    MyCustomLogs::LogError("UserPanel => Initialize() the card template has no AchievementCard");
                    engine::GameObject::Destroy(go);
                    // All cards come from the same template, so the rest would fail too. The
                    // profile sub-panel below is still initialised.
                    break;
                }
                if (!asset->name.empty()) go->SetName(asset->name);
                achievementCardDict.emplace_back(k, card);
                card->Initialize(asset);
            }
        }
        if (ProfilePanel* p = profilePanel.get()) p->Initialize();
    }
    // Outside the guard, so a repeated call builds nothing new but still hides the tab.
    Close();
}

void UserPanel::Open() {
    // The flag keeps a second Open() without a Close() from adding another handler. It stays false
    // when the inventory is missing, so a later opening tries again.
    if (!listening_) {
        if (InventoryManager* inv = InventoryManager::Instance()) {
            listening_ = true;
            inv->onProfileInfoChange.AddFor(this, [this] { UpdateUserStats(); });
        }
    }
    // Profile events are not heard while the tab is closed, so cards and totals are refreshed on
    // every opening, before the panel shows.
    UpdateAchievementCoroutine();
    UpdateUserStats();
    MainMenuPanelTypeBaseClass::Open();
}

void UserPanel::Close() {
    if (listening_) {
        listening_ = false;
        if (InventoryManager* inv = InventoryManager::Instance()) inv->onProfileInfoChange.RemoveOwner(this);
    }
    MainMenuPanelTypeBaseClass::Close();
}

void UserPanel::UpdateUserStats() {
    if (PlayerInfoSO* info = GetPlayerInfoSO()) {
        if (playerIMG) playerIMG->sprite = info->AvatarSprite();
        if (playerNameTxt) playerNameTxt->SetPlainText(info->PlayerName());
    } else {
        MyCustomLogs::LogError("UserPanel => UpdateUserStats() the player's profile is missing");
    }
    if (totalCashEarnTxt) totalCashEarnTxt->SetText(engine::Pad2(SaveSystem::TotalCashEarn()) + "$");
    if (totalXpTxt) totalXpTxt->SetText(engine::Pad2(SaveSystem::TotalXP()));
}

// An ordinary function: every card is updated before it returns, with no frames in between.
void UserPanel::UpdateAchievementCoroutine() {
    for (const auto& [k, card] : achievementCardDict)
        if (card) card->UpdateStatus();
}

void UserPanel::OpenProFilePanel() {
    if (ProfilePanel* p = profilePanel.get()) p->Open();
    else MyCustomLogs::LogError("UserPanel => OpenProFilePanel() profilePanel is missing");
}

// Called by AchievementCard::Claimed() inside its save batch, after the claimed flag is set. The
// statistics are redrawn last, once SetReward() has been called, so they are read after the reward
// was handed over.
void UserPanel::AchievementClaimed(RewardType rewardType, int rewardValue) {
    SoundManager::PlayOnce(&SoundManager::playBtnSFX);
    if (engine::UIParticles* burst = particleIMG.get()) burst->Burst();
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetReward(rewardType, rewardValue);
    else MyCustomLogs::LogError("UserPanel => AchievementClaimed() GameplayUIManager is missing");
    UpdateUserStats();
}
