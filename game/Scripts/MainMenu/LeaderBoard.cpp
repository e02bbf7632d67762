/*
 * Builds a ranking of the listed profiles and shows it by experience. The first Initialize creates
 * the rows, giving the player the saved total and the others a random score, and keeps rows and
 * scores under each profile's list index. Every Open refreshes the player's score, sorts a copy
 * and writes the places into the existing rows and podium pictures.
 */
#include "Scripts/MainMenu/LeaderBoard.h"

#include <algorithm>

#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/random.h"

// ---- row ----------------------------------------------------------------------------------------

void LeaderBoardCard::Initialize(const PlayerInfoSO* userInfo) {
    playerInfoSO = userInfo;
    // Without a profile the row keeps its current pictures and name.
    if (!userInfo) return;
    if (avatarIMG) avatarIMG->sprite = userInfo->AvatarSprite();
    if (playerNameTxt) playerNameTxt->SetPlainText(userInfo->PlayerName());
    if (countryIMG) countryIMG->sprite = userInfo->CountrySprite();
}

// Takes a zero-based place, so index 0 is shown as 1. An empty sprite name means the place has no
// badge, and the badge picture is switched off.
void LeaderBoardCard::UpdateInfo(int index, const std::string& rankBGSpritem, int xp) {
    const bool badge = !rankBGSpritem.empty();
    // The second-place mark follows the row: shown while it stands second with a badge.
    engine::Transform* t = transform();
    if (t->childCount() > kSecondPlaceChild) t->GetChild(kSecondPlaceChild)->gameObject()->SetActive(badge && index == 1);
    if (engine::Image* bg = rankNoBG.get()) {
        bg->SetEnabled(badge);
        if (badge) bg->sprite = rankBGSpritem;
    }
    if (rankNoTxt) rankNoTxt->SetText(std::to_string(index + 1));
    if (xpTxt) xpTxt->SetText(std::to_string(xp));
    if (avatarIMG && playerInfoSO) avatarIMG->sprite = playerInfoSO->AvatarSprite();
    // Open fills places 0, 1, 2 and so on in turn, so each row lands behind those already placed.
    t->SetSiblingIndex(index);
}

// ---- board --------------------------------------------------------------------------------------

int LeaderBoard::TotalXP() {
    return SaveSystem::TotalXP();
}

// Places past the end of the list get an empty name: with three badges, position 3 has none.
std::string LeaderBoard::BadgeAt(int position) const {
    return position >= 0 && position < static_cast<int>(rankNumIMGList.size()) ? rankNumIMGList[position]
                                                                                 : std::string();
}

// Looks up by the profile's list index, not by its place in the ranking.
LeaderBoardCard* LeaderBoard::CardFor(int index) const {
    for (const auto& [i, card] : indexToLeaderBoardCardDict)
        if (i == index) return card.get();
    return nullptr;
}

void LeaderBoard::Initialize() {
    // Rows and random scores are made once; later calls only close the panel, so the rivals keep
    // their scores.
    if (!initialized_) {
        initialized_ = true;
        mainPlayerIndex = -1;
        if (!leaderBoardCardPrefab || !leaderBoardContentTrans) {
            MyCustomLogs::LogError("LeaderBoard => Initialize() the row template or its parent is missing");
        } else {
            for (int i = 0; i < static_cast<int>(playerInfoSOList.size()); ++i) {
                const PlayerInfoSO* profile = playerInfoSOList[i];
                // A skipped profile leaves a gap in the keys: with a null at 1, the keys are 0 and
                // 2.
                if (!profile) continue;
                int xp;
                // Only the first profile marked as main becomes the player; a further one falls
                // through to a random score.
                if (profile->IsMain() && mainPlayerIndex < 0) {
                    mainPlayerIndex = i;
                    xp = TotalXP();
                } else {
                    if (profile->IsMain())
                        MyCustomLogs::LogError("LeaderBoard => Initialize() a second player's own profile is ranked as another: " +
                                               profile->name);
                    xp = engine::Random::Range(0, kMaxRandomXP);
                }
                engine::GameObject* go = leaderBoardCardPrefab->Instantiate(leaderBoardContentTrans.get());
                auto* card = go->GetComponent<LeaderBoardCard>();
                if (!card) {
                    MyCustomLogs::LogError("LeaderBoard => Initialize() the row template has no LeaderBoardCard");
                    engine::GameObject::Destroy(go);
                    // Each row comes from the same template, so trying the remaining profiles
                    // would fail the same way.
                    break;
                }
                if (!profile->name.empty()) go->SetName(profile->name);
                card->Initialize(profile);
                // List order serves as a provisional place until Open ranks the rows.
                card->UpdateInfo(i, BadgeAt(i), xp);
                indexToLeaderBoardCardDict.emplace_back(i, card);
                indexToXP.emplace_back(i, xp);
            }
            // Without it the player's experience would be shown under someone else's name.
            if (mainPlayerIndex < 0 && !indexToXP.empty())
                MyCustomLogs::LogError("LeaderBoard => Initialize() no profile is the player's own; the player is not ranked");
        }
    }
    Close();
}

void LeaderBoard::Open() {
    // The saved total may have changed since the last opening. With no player profile,
    // mainPlayerIndex is -1 and matches no key.
    for (auto& [i, xp] : indexToXP)
        if (i == mainPlayerIndex) xp = TotalXP();
    // Sorting a copy leaves indexToXP in list order, which the tie rule depends on at the next
    // opening.
    ranked_.assign(indexToXP.begin(), indexToXP.end());
    // Highest first; a tie keeps list order, so the earlier profile ranks higher.
    std::stable_sort(ranked_.begin(), ranked_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (int p = 0; p < static_cast<int>(ranked_.size()); ++p) {
        // Here p is the place and k the list index: scores of 40, 90 and 90 for profiles 0, 1 and
        // 2 give the order 1, 2, 0.
        const auto [k, xp] = ranked_[p];
        LeaderBoardCard* card = CardFor(k);
        if (!card) continue;
        if (p < static_cast<int>(displayedTopAvatarIMGList.size()))
            if (engine::Image* podium = displayedTopAvatarIMGList[p].get(); podium && card->GetPlayerInfoSO())
                podium->sprite = card->GetPlayerInfoSO()->AvatarSprite();
        card->UpdateInfo(p, BadgeAt(p), xp);
    }
    MainMenuPanelTypeBaseClass::Open();
}

void LeaderBoard::Close() {
    MainMenuPanelTypeBaseClass::Close();
}
