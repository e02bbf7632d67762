#pragma once
// The leaderboard, computed on the device: a fixed list of profiles ranked by experience, the player's
// from the save and the others' drawn once per gameplay scene.
#include <string>
#include <utility>
#include <vector>

#include "Scripts/DataAssets/PlayerInfoSO.h"
#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/ui/ui.h"

// One row. Its sixth child, when it has one, marks second place.
class LeaderBoardCard : public engine::Component {
public:
    static constexpr int kSecondPlaceChild = 5;
    engine::Ref<engine::Image> rankNoBG;
    engine::Ref<engine::Image> avatarIMG;
    engine::Ref<engine::Text> rankNoTxt, playerNameTxt, xpTxt;
    engine::Ref<engine::Image> countryIMG;
    const PlayerInfoSO* playerInfoSO = nullptr;

    const PlayerInfoSO* GetPlayerInfoSO() const { return playerInfoSO; }

    void Initialize(const PlayerInfoSO* userInfo);
    // Shows the row at a position (0 is first) with a badge sprite (empty: none) and an experience.
    void UpdateInfo(int index, const std::string& rankBGSpritem, int xp);
};

class LeaderBoard : public MainMenuPanelTypeBaseClass {
public:
    static constexpr int kMaxRandomXP = 2000;  // the others' experience is drawn from [0, 2000)
    const engine::Template* leaderBoardCardPrefab = nullptr;
    engine::Ref<engine::Transform> leaderBoardContentTrans;
    std::vector<const PlayerInfoSO*> playerInfoSOList;
    std::vector<std::string> rankNumIMGList;  // badge sprites by position
    std::vector<engine::Ref<engine::Image>> displayedTopAvatarIMGList;
    std::vector<std::pair<int, engine::Ref<LeaderBoardCard>>> indexToLeaderBoardCardDict;
    std::vector<std::pair<int, int>> indexToXP;  // profile index, experience; in index order
    int mainPlayerIndex = 0;  // -1: no profile in the list is the player's

    static int TotalXP();

    void Initialize() override;
    void Open() override;
    void Close() override;

private:
    LeaderBoardCard* CardFor(int index) const;
    std::string BadgeAt(int position) const;
    std::vector<std::pair<int, int>> ranked_;  // reused by each opening
    bool initialized_ = false;
};
