// The leaderboard: the player's saved experience among the others' drawn values, ranked with ties in
// list order, badges, podium and the second-place mark, and content without the player's profile.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "menu_fixture.h"

namespace {

// Each test sets up its profiles or names first, then calls Draw, which runs Initialise(), and
// only then OpenBoard. Board passes false to its base and leaves the set-up to Draw, so that the
// drawn values are in place before the leaderboard asks for them.
struct Board : MenuFixture {
    std::vector<std::pair<int, int>> draws;  // the ranges asked of the random source
    std::vector<int> rivals;                 // what it answers, in turn
    Board() : MenuFixture(false) {}
    void Draw(std::vector<int> values) {
        rivals = std::move(values);
        // The answers are handed out in the order of the calls, which is how a test ties a value
        // to a profile. Once they run out, a draw answers its lower bound instead of failing, so
        // the recorded ranges are what reveal an extra draw.
        engine::Random::Inject([this](int lo, int hi) {
            draws.emplace_back(lo, hi);
            const int v = rivals.empty() ? lo : rivals.front();
            if (!rivals.empty()) rivals.erase(rivals.begin());
            return v;
        });
        Initialise();
    }
    LeaderBoard* B() { return Panel<LeaderBoard>(MainMenuPanelType::LeaderBoard); }
    // Goes through the profile tab first, so that clicking the leaderboard tab is a real change of
    // tab even when the board is already showing. That lets a test call this repeatedly to get a
    // fresh opening each time. A failed ASSERT here leaves only this helper, not the calling test.
    void OpenBoard() {
        if (!menu->IsMenuOpen()) OpenMenu();
        ASSERT_TRUE(Click(std::string(kTabs) + "ProfileTab"));
        ASSERT_TRUE(Click(std::string(kTabs) + "LeaderBoardTab"));
    }
    engine::Transform* Rows() { return Find(std::string(kPanels) + "LeaderBoard/Rows")->transform(); }
    // The rows top to bottom as "name:rank:xp".
    std::vector<std::string> Ranking() {
        // The order comes from the row objects' places among their siblings and the rank from the
        // text, so a row moved without renumbering, or renumbered without moving, shows up as a
        // mismatch.
        std::vector<std::string> out;
        for (engine::Transform* row : Rows()->children()) {
            auto* card = row->gameObject()->GetComponent<LeaderBoardCard>();
            out.push_back(card->playerNameTxt->text() + ":" + card->rankNoTxt->text() + ":" + card->xpTxt->text());
        }
        return out;
    }
};

TEST_F(Board, ThePlayersExperienceRanksAmongTheDrawnOnesTiesGoToTheEarlierProfile) {
    // Profiles in list order: Brenzik (the player), Maro, Tiska, Quennel, Dovri.
    Draw({500, 300, 300, 100});
    EXPECT_EQ(draws, (std::vector<std::pair<int, int>>(4, {0, 1999}))) << "one draw in [0, 2000) per other profile";
    // Equal experience still gives different ranks. At 300 the player is listed before Tiska and
    // Quennel, so the three take 2, 3 and 4; at 100 the player stands just ahead of Dovri. The
    // last case is the largest 32-bit int.
    struct Case {
        int xp;
        std::vector<std::string> ranking;
    } cases[] = {
        {0, {"Maro:1:500", "Tiska:2:300", "Quennel:3:300", "Dovri:4:100", "Brenzik:5:0"}},
        {100, {"Maro:1:500", "Tiska:2:300", "Quennel:3:300", "Brenzik:4:100", "Dovri:5:100"}},
        {300, {"Maro:1:500", "Brenzik:2:300", "Tiska:3:300", "Quennel:4:300", "Dovri:5:100"}},
        {500, {"Brenzik:1:500", "Maro:2:500", "Tiska:3:300", "Quennel:4:300", "Dovri:5:100"}},
        {2147483647, {"Brenzik:1:2147483647", "Maro:2:500", "Tiska:3:300", "Quennel:4:300", "Dovri:5:100"}},
    };
    // All cases run in one scene, so each pass also checks that rows left in the previous order
    // are sorted correctly again.
    for (const Case& c : cases) {
        SaveSystem::SetTotalXP(c.xp);
        OpenBoard();
        EXPECT_EQ(Ranking(), c.ranking) << c.xp;
    }
    EXPECT_EQ(draws.size(), 4u) << "the others keep their values for the scene";
}

TEST_F(Board, BadgesThePodiumAndTheSecondPlaceMarkFollowThePositions) {
    Draw({900, 700, 400, 200});
    // Against 900, 700, 400 and 200, a total of 800 puts the player second, 1000 pushes Maro's 900
    // down to second, and 0 leaves Tiska's 700 there. The mark therefore has to leave one card and
    // appear on another between passes.
    struct Case {
        int xp;
        const char* second;  // who stands second
    } cases[] = {{800, "Brenzik"}, {1000, "Maro"}, {0, "Tiska"}};
    for (const Case& c : cases) {
        SaveSystem::SetTotalXP(c.xp);
        OpenBoard();
        const auto& rows = Rows()->children();
        // Fatal, because the loop below indexes five rows.
        ASSERT_EQ(rows.size(), 5u);
        const char* badges[] = {"rank_1", "rank_2", "rank_3"};
        for (int p = 0; p < 5; ++p) {
            auto* card = rows[p]->gameObject()->GetComponent<LeaderBoardCard>();
            EXPECT_EQ(card->rankNoBG->enabled(), p < 3) << c.xp << " at " << p;
            if (p < 3) {
                EXPECT_EQ(card->rankNoBG->sprite, badges[p]);
            }
            EXPECT_EQ(card->rankNoTxt->text(), std::to_string(p + 1)) << "shown past the badges too";
            EXPECT_EQ(rows[p]->GetChild(LeaderBoardCard::kSecondPlaceChild)->gameObject()->activeSelf(), p == 1)
                << c.xp << " at " << p;
            if (p < 3) {
                // The expected avatar is read from the card standing at the same place, which ties
                // the podium to the sorted rows rather than to the profile list.
                EXPECT_EQ(B()->displayedTopAvatarIMGList[p]->sprite, card->GetPlayerInfoSO()->avatarSprite);
            }
        }
        EXPECT_EQ(rows[1]->gameObject()->GetComponent<LeaderBoardCard>()->playerNameTxt->text(), c.second) << c.xp;
    }
}

TEST_F(Board, ExperienceGainedInPlayMovesThePlayerUpAtTheNextOpening) {
    Draw({40, 25, 15, 5});
    SaveSystem::SetTotalXP(10);
    OpenBoard();
    EXPECT_EQ(Ranking()[3], "Brenzik:4:10");
    // Two deliveries.
    inventory->SetTotalXP(30);
    EXPECT_EQ(Ranking()[3], "Brenzik:4:10") << "open: unchanged until the next opening";
    // 30 falls between 40 and 25, so the player climbs from fourth to second while Tiska and
    // Quennel each drop one place.
    OpenBoard();
    EXPECT_EQ(Ranking(), (std::vector<std::string>{"Maro:1:40", "Brenzik:2:30", "Tiska:3:25", "Quennel:4:15", "Dovri:5:5"}));
}

TEST_F(Board, NamesAreShownAsTypedAndANewNameShowsAtTheNextSetUp) {
    content::Data().hero->playerName = "<b>Kit</b>";
    Draw({1, 1, 1, 1});
    OpenBoard();
    // The row is looked up by its object name, which does not follow the typed player name. The
    // same card pointer is read again after the second opening.
    auto* me = Find(std::string(kPanels) + "LeaderBoard/Rows/Hero")->GetComponent<LeaderBoardCard>();
    EXPECT_EQ(me->playerNameTxt->text(), "<b>Kit</b>");
    // With rich text off, the tags appear as characters instead of making the name bold.
    EXPECT_FALSE(me->playerNameTxt->richText());
    content::Data().hero->playerName = "Later";
    OpenBoard();
    EXPECT_EQ(me->playerNameTxt->text(), "<b>Kit</b>") << "names are written at set-up only";
}

// Boards over profile lists a test gives before the set-up.
struct BoardProfiles : Board {
    // Keeps the profiles alive for the whole test, since the panel's list takes raw pointers.
    // Holding them by unique_ptr keeps those pointers valid when the vector grows.
    std::vector<std::unique_ptr<PlayerInfoSO>> owned;
    const PlayerInfoSO* Profile(const char* name, bool isMain) {
        auto p = std::make_unique<PlayerInfoSO>();
        p->name = name;
        p->playerName = name;
        p->isMain = isMain;
        p->avatarSprite = std::string("avatar_of_") + name;
        owned.push_back(std::move(p));
        return owned.back().get();
    }
};

TEST_F(BoardProfiles, WithoutThePlayersProfileNobodyShowsThePlayersExperience) {
    // The list has to be replaced before Draw, which runs the set-up. The saved 1500 would top
    // both drawn values, so it could not go unnoticed if it reached either row.
    B()->playerInfoSOList = {Profile("A", false), Profile("B", false)};
    SaveSystem::SetTotalXP(1500);
    Draw({10, 20});
    EXPECT_EQ(CountLines("LeaderBoard => Initialize() no profile is the player's own; the player is not ranked"), 1);
    OpenBoard();
    EXPECT_EQ(Ranking(), (std::vector<std::string>{"B:1:20", "A:2:10"}));
}

TEST_F(BoardProfiles, ASecondPlayersProfileIsRankedAsAnother) {
    // Only one value is supplied: the first own profile takes the saved 50, the empty entry is
    // skipped, and Copy gets the drawn 70.
    B()->playerInfoSOList = {Profile("Me", true), nullptr, Profile("Copy", true)};
    SaveSystem::SetTotalXP(50);
    Draw({70});
    EXPECT_EQ(CountLines("a second player's own profile is ranked as another: Copy"), 1);
    OpenBoard();
    EXPECT_EQ(Ranking(), (std::vector<std::string>{"Copy:1:70", "Me:2:50"})) << "the empty entry has no row";
    // Fewer podium places than rows and more than rows are both fine.
    EXPECT_EQ(B()->displayedTopAvatarIMGList[0]->sprite, "avatar_of_Copy");
    EXPECT_EQ(B()->displayedTopAvatarIMGList[1]->sprite, "avatar_of_Me");
}

TEST_F(BoardProfiles, RowsWithoutASixthChildStillRank) {
    B()->playerInfoSOList = {Profile("Me", true), Profile("Other", false)};
    // Static because the panel keeps the template's address. The row has just three children and
    // no badge image, and with two rows there is a second place whose mark is absent.
    static const engine::Template bare("BareRow", [](engine::GameObject* root) {
        root->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vec2(1100, 80);
        auto* card = root->AddComponent<LeaderBoardCard>();
        card->rankNoTxt = engine::GameObject::Create("Rank", root->transform())->AddComponent<engine::Text>();
        card->xpTxt = engine::GameObject::Create("XP", root->transform())->AddComponent<engine::Text>();
        card->playerNameTxt = engine::GameObject::Create("Name", root->transform())->AddComponent<engine::Text>();
    });
    B()->leaderBoardCardPrefab = &bare;
    SaveSystem::SetTotalXP(5);
    Draw({9});
    OpenBoard();
    EXPECT_EQ(Ranking(), (std::vector<std::string>{"Other:1:9", "Me:2:5"}));
}

}  // namespace
