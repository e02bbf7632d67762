// The profile tab: its lines, the achievement cards and their one-time claim, the avatar and name
// editor, and what bad saved values and typed names come to.
#include <functional>
#include <string>
#include <vector>

#include "Scripts/DataAssets/AchievementTypeSO/AchievemenTypeBaseSO.h"
#include "engine/core/prefs.h"
#include "menu_fixture.h"

namespace {

// Adds short ways to reach the profile tab's cards and editor. Passing false leaves the set-up to
// the derived fixtures, which change the data first.
struct Profile : MenuFixture {
    explicit Profile(bool initialise = true) : MenuFixture(initialise) {}
    UserPanel* User() { return Panel<UserPanel>(MainMenuPanelType::UserPanel); }
    // An empty name gives the path of the list itself, with a slash at the end, which some tests
    // use to reach all the cards at once.
    std::string Card(const char* name) { return std::string(kPanels) + "UserPanel/Achievements/View/Content/" + name; }
    // Which of a card's three marks shows: "Locked", "Unlocked" or "Claimed" ("?" for none or more).
    std::string State(const char* name) {
        // Two visible marks give the first name and a plus, such as "Locked+", and none gives "?".
        // Neither equals an expected state, so a card showing the wrong number of marks fails the
        // comparison.
        std::string shown;
        for (const char* s : {"Locked", "Unlocked", "Claimed"})
            if (Find(Card(name) + "/" + s)->activeSelf()) shown += shown.empty() ? s : "+";
        return shown.empty() ? "?" : shown;
    }
    // Goes round the screen, so a test can call Claimed on a card whose button is hidden.
    AchievementCard* CardOf(const char* name) { return Find(Card(name))->GetComponent<AchievementCard>(); }
    void OpenProfile() {
        OpenMenu();
        ASSERT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::UserPanel);
    }
    // Leaves through another tab because pressing the open tab does nothing. Cards take in saved
    // progress only when the profile opens, so tests call this after changing a save.
    void ReopenProfile() {
        ASSERT_TRUE(Click(std::string(kTabs) + "LeaderBoardTab"));
        ASSERT_TRUE(Click(std::string(kTabs) + "ProfileTab"));
    }
};

// Both values are saved before the opening, when the panel reads them. Here the currency sign
// follows the amount, so 7 reads "07$", unlike the "$07" form of the menu's header.
TEST_F(Profile, TheLinesShowTheProfileTheEarningsAndTheExperience) {
    SaveSystem::SetTotalCashEarn(7);
    SaveSystem::SetTotalXP(130);
    OpenProfile();
    const std::string p = std::string(kPanels) + "UserPanel/Profile/";
    EXPECT_TRUE(Shows(p + "Name/Text text \"Brenzik\""));
    EXPECT_TRUE(Shows(p + "CashEarned/Text text \"07$\""));
    EXPECT_TRUE(Shows(p + "XP/Text text \"130\""));
    EXPECT_EQ(User()->playerIMG->sprite, "avatar_0");
    EXPECT_EQ(User()->particleIMG->emittedTotal(), 0u) << "no confetti for opening the tab";
    // One card per achievement asset, in list order, named after it.
    const auto& assets = content::Data().achievements;
    // Stops the test on a mismatch, since the loop below indexes the card list by the position of
    // each asset.
    ASSERT_EQ(User()->achievementCardDict.size(), assets.size());
    engine::Transform* list = Find(Card(""))->transform();
    for (size_t k = 0; k < assets.size(); ++k) {
        EXPECT_EQ(list->GetChild(static_cast<int>(k))->gameObject()->name(), assets[k]->name);
        EXPECT_EQ(User()->achievementCardDict[k].second->achievementNametxt->text(), assets[k]->achievementNameStr);
    }
}

// Raises the saved order count step by step, with nothing claimed, so each card can only go from
// locked to unlocked.
TEST_F(Profile, CardsShowExactlyOneStateFromTheSavedProgress) {
    OpenProfile();
    // The fill of the ten-order card is the count over ten, held at one: 1 gives 0.1, 10 gives
    // 1.0, and 60 would give 6 but stays at 1.0.
    struct Case {
        int orders;
        const char* states[4];  // Orders1, Orders10, Orders25, Orders50
        float fill10;
    } cases[] = {
        {0, {"Locked", "Locked", "Locked", "Locked"}, 0.0f},
        {1, {"Unlocked", "Locked", "Locked", "Locked"}, 0.1f},
        {10, {"Unlocked", "Unlocked", "Locked", "Locked"}, 1.0f},
        {60, {"Unlocked", "Unlocked", "Unlocked", "Unlocked"}, 1.0f},  // past the count: full, not over
    };
    const char* names[] = {"Orders1", "Orders10", "Orders25", "Orders50"};
    for (const Case& c : cases) {
        // Changing the save alone does not touch the cards; the reopening after it brings them up
        // to date.
        SaveSystem::SetOrdersCompleted(c.orders);
        ReopenProfile();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(State(names[i]), c.states[i]) << c.orders << " " << names[i];
        EXPECT_FLOAT_EQ(CardOf("Orders10")->progressFillImg->fillAmount(), c.fill10) << c.orders;
    }
}

TEST_F(Profile, AnAchievementReachedWhileOpenShowsOnlyAtTheNextOpening) {
    OpenProfile();
    EXPECT_EQ(State("Orders1"), "Locked");
    SaveSystem::SetOrdersCompleted(1);
    // Leaves a few frames in which a card that polled the save would change. Staying locked shows
    // that it does not.
    Frames(3);
    EXPECT_EQ(State("Orders1"), "Locked");
    ReopenProfile();
    EXPECT_EQ(State("Orders1"), "Unlocked");
}

// Follows one claim to each place that shows or stores money, then tries to claim again by other
// ways. The balance goes from 40 to 140 and the earnings from 300 to 400, and both must stay
// there.
TEST_F(Profile, AClaimPaysOnceIntoCashAndEarningsAndEveryLineAtOnce) {
    SaveSystem::SetOrdersCompleted(10);
    SaveSystem::SetTotalCash(40);
    SaveSystem::SetTotalCashEarn(300);
    // Brings the running wallet into line with the balance saved above.
    inventory->SetCurrentCash(40);
    OpenProfile();
    const uint64_t play = Plays(&SoundManager::playBtnSFX);
    ASSERT_TRUE(Click(Card("Orders10") + "/Unlocked/Claim"));
    EXPECT_EQ(SaveSystem::TotalCash(), 140) << "the reward of 100";
    EXPECT_EQ(SaveSystem::TotalCashEarn(), 400);
    // The key ends in the number of orders required. The default of -1 keeps a key that was never
    // written apart from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("OrdersCompleted10", -1), 1);
    EXPECT_EQ(State("Orders10"), "Claimed");
    EXPECT_EQ(hud->headerCashTxt->text(), "$140") << "the HUD's header";
    EXPECT_EQ(menu->cashTxt->text(), "$140") << "the menu's cash line";
    EXPECT_TRUE(Shows(std::string(kPanels) + "UserPanel/Profile/CashEarned/Text text \"400$\""));
    EXPECT_EQ(Plays(&SoundManager::playBtnSFX), play + 1);
    // This is a running total and does not fall when particles vanish, while particleCount holds
    // those alive now. Together they show that one burst started and ended.
    EXPECT_EQ(User()->particleIMG->emittedTotal(), 24u) << "one burst of confetti";
    EXPECT_GT(User()->particleIMG->particleCount(), 0);
    Seconds(1.2f);
    EXPECT_EQ(User()->particleIMG->particleCount(), 0) << "gone again";

    // Claimed: no button to press, and a second claim, by any way, pays nothing.
    EXPECT_FALSE(Click(Card("Orders10") + "/Unlocked/Claim"));
    // The hidden button no longer stands in the way, so the card itself has to refuse. It is asked
    // again after a reopening, in case the refreshed card has forgotten the claim; that makes two
    // log lines.
    CardOf("Orders10")->Claimed();
    ReopenProfile();
    CardOf("Orders10")->Claimed();
    EXPECT_EQ(SaveSystem::TotalCash(), 140);
    EXPECT_EQ(SaveSystem::TotalCashEarn(), 400);
    EXPECT_EQ(State("Orders10"), "Claimed");
    EXPECT_EQ(Plays(&SoundManager::playBtnSFX), play + 1);
    // A locked one pays nothing either.
    CardOf("Orders25")->Claimed();
    EXPECT_EQ(SaveSystem::TotalCash(), 140);
    // A refused claim must not write the key, or the reward would count as taken before it was
    // earned.
    EXPECT_EQ(engine::Prefs::HasKey("OrdersCompleted25"), false);
    EXPECT_EQ(State("Orders25"), "Locked");
    EXPECT_EQ(CountLines("AchievementCard => Claimed() OrdersCompleted10 cannot be claimed now"), 2);
    EXPECT_EQ(CountLines("AchievementCard => Claimed() OrdersCompleted25 cannot be claimed now"), 1);
}

// Just a stored 1 means claimed. With 0, 2 or -1 the card stays open to claim and pays its reward
// of 20.
TEST_F(Profile, SavedClaimFlagsOnlyCountWhenTheyReadOne) {
    SaveSystem::SetOrdersCompleted(1);
    struct Case {
        int stored;
        const char* state;
        int paid;
    } cases[] = {{1, "Claimed", 0}, {0, "Unlocked", 20}, {2, "Unlocked", 20}, {-1, "Unlocked", 20}};
    OpenProfile();
    for (const Case& c : cases) {
        // Also overwrites the 1 that the previous row's claim left behind, so each row starts from
        // its own stored value.
        engine::Prefs::SetInt("OrdersCompleted1", c.stored);
        // Starting from zero lets the balance be compared directly with the amount paid.
        SaveSystem::SetTotalCash(0);
        ReopenProfile();
        EXPECT_EQ(State("Orders1"), c.state) << c.stored;
        CardOf("Orders1")->Claimed();
        EXPECT_EQ(SaveSystem::TotalCash(), c.paid) << c.stored;
        // Whatever was stored, the flag reads 1 afterwards: it was so already in the first row and
        // was written by the claim in the others.
        EXPECT_EQ(engine::Prefs::GetInt("OrdersCompleted1", -5), 1) << c.stored;
    }
}

// Cards made from assets a test sets before the set-up.
struct ProfileAssets : Profile {
    // The panel's list holds plain pointers and does not own the assets, so they are kept here
    // while the test runs.
    std::vector<std::unique_ptr<AchievemenTypeBaseSO>> owned;
    ProfileAssets() : Profile(false) {}
    AchievementTypeOrderComplete* Orders(const char* name, int required, int reward) {
        auto a = std::make_unique<AchievementTypeOrderComplete>();
        a->name = name;
        a->ordersRequired = required;
        a->rewardValue = reward;
        a->achievementNameStr = a->GetAchievementName();
        // Taken before the move, which leaves the unique_ptr empty.
        AchievementTypeOrderComplete* raw = a.get();
        owned.push_back(std::move(a));
        return raw;
    }
    // The list has to be in place before the set-up, because the cards are made from it there. A
    // test calls this once, before opening the profile.
    void Use(std::vector<const AchievemenTypeBaseSO*> list) {
        User()->achievementTypeBaseSOList = std::move(list);
        Initialise();
    }
};

// The claim key comes from the required count, not from the asset's name, so both assets use
// OrdersCompleted5. Claiming the first pays 50 and closes the second, whose 70 is never paid.
TEST_F(ProfileAssets, TwoAssetsSharingAKeyPayOnce) {
    Use({Orders("First", 5, 50), Orders("Twin", 5, 70)});
    SaveSystem::SetOrdersCompleted(5);
    OpenProfile();
    ASSERT_TRUE(Click(Card("First") + "/Unlocked/Claim"));
    EXPECT_EQ(SaveSystem::TotalCash(), 50);
    ReopenProfile();
    EXPECT_EQ(State("Twin"), "Claimed") << "its key is claimed";
    CardOf("Twin")->Claimed();
    EXPECT_EQ(SaveSystem::TotalCash(), 50);
}

// The counts differ so that each asset has its own key. Claiming the reward of -500 logs a line
// and leaves the 30 in place, and a reward of 0 changes nothing and logs no such line.
TEST_F(ProfileAssets, BadRewardDataNeverTakesCash) {
    Use({Orders("Negative", 1, -500), Orders("Zero", 2, 0), Orders("NoCount", 0, 100)});
    SaveSystem::SetOrdersCompleted(3);
    SaveSystem::SetTotalCash(30);
    OpenProfile();
    ASSERT_TRUE(Click(Card("Negative") + "/Unlocked/Claim"));
    ASSERT_TRUE(Click(Card("Zero") + "/Unlocked/Claim"));
    EXPECT_EQ(SaveSystem::TotalCash(), 30);
    EXPECT_EQ(CountLines("GameplayUIManager => SetReward() a negative reward is ignored"), 1);
    // Any progress would meet a requirement of zero, so three completed orders would unlock this
    // card if the count were merely compared.
    EXPECT_EQ(State("NoCount"), "Locked") << "a required count of 0 never unlocks";
}

// An empty list is valid: no cards are made, and the lines above them are still filled in.
TEST_F(ProfileAssets, WithNoAchievementsTheTabStillShowsTheProfile) {
    Use({});
    SaveSystem::SetTotalXP(40);
    OpenProfile();
    EXPECT_EQ(Find(Card(""))->transform()->childCount(), 0);
    EXPECT_TRUE(Shows(std::string(kPanels) + "UserPanel/Profile/XP/Text text \"40\""));
}

TEST_F(Profile, AClaimWithNoProfileTabToPaySavesNothing) {
    SaveSystem::SetOrdersCompleted(1);
    OpenProfile();
    AchievementCard* card = CardOf("Orders1");
    // Cuts the link after the card has been fetched, so the claim is otherwise allowed and can
    // fail only for want of a tab to pay through.
    hud->mainMenuManager = nullptr;  // the card reaches the tab through the HUD's menu
    card->Claimed();
    // The flag may be stored only if the payment can happen. Stored without it, the card would
    // read as claimed and the reward would be lost.
    EXPECT_EQ(SaveSystem::TotalCash(), 0);
    EXPECT_FALSE(engine::Prefs::HasKey("OrdersCompleted1")) << "still to be claimed";
    EXPECT_EQ(CountLines("AchievementCard => Claimed() the profile tab is missing; OrdersCompleted1 stays unclaimed"), 1);
}

// An avatar pick is saved at once, but the profile asset and the tab take over the picture and the
// name only when the editor closes. The checks before and after Done hold those two moments apart.
TEST_F(Profile, TheEditorPicksAnAvatarAndANameAndTheTabRefreshesOnClose) {
    // The saved index is 2 while the profile still shows avatar_0, which makes it visible which of
    // the two the editor starts from.
    SaveSystem::SetCurrentSelectedAvatar(2);
    OpenProfile();
    const std::string e = std::string(kPanels) + "UserPanel/ProfileEditor/";
    // Opening selects the saved avatar through the same path as a pick, which is why it also plays
    // the browsing sound and saves the index again.
    const uint64_t appear = Plays(&SoundManager::uiAppearSFX), browse = Plays(&SoundManager::leftRigthClickSFX);
    ASSERT_TRUE(Click(std::string(kPanels) + "UserPanel/Profile/EditProfile"));
    EXPECT_TRUE(Active(e));
    EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1);
    EXPECT_EQ(Plays(&SoundManager::leftRigthClickSFX), browse + 1);
    EXPECT_EQ(SaveSystem::CurrentSelectedAvatar(), 2) << "re-saved";
    EXPECT_TRUE(Active(e + "Avatars/Avatar2/Highlight"));
    EXPECT_FALSE(Active(e + "Avatars/Avatar0/Highlight"));
    EXPECT_TRUE(Shows(e + "NameField/Text/Label text \"Brenzik\""));

    ASSERT_TRUE(Click(e + "Avatars/Avatar4"));
    EXPECT_EQ(SaveSystem::CurrentSelectedAvatar(), 4);
    EXPECT_TRUE(Active(e + "Avatars/Avatar4/Highlight"));
    EXPECT_FALSE(Active(e + "Avatars/Avatar2/Highlight"));
    EXPECT_EQ(Find(e + "Preview")->GetComponent<engine::Image>()->sprite, "avatar_4");
    // The preview already shows the new picture, and the tab behind it must not.
    EXPECT_EQ(User()->playerIMG->sprite, "avatar_0") << "nothing applied before the close";

    ASSERT_TRUE(Click(e + "NameField"));
    // More presses than the old name has letters; the extra ones find an empty field and do
    // nothing.
    for (int i = 0; i < 20; ++i) eng.ui().Backspace();
    eng.ui().TypeText("Kit");
    const uint64_t back = Plays(&SoundManager::backOrCancelBtnSFX);
    ASSERT_TRUE(Click(e + "Done"));
    EXPECT_FALSE(Active(e));
    EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), back + 1);
    EXPECT_EQ(content::Data().hero->playerName, "Kit");
    EXPECT_EQ(content::Data().hero->avatarSprite, "avatar_4");
    EXPECT_TRUE(Shows(std::string(kPanels) + "UserPanel/Profile/Name/Text text \"Kit\"")) << "refreshed at once";
    EXPECT_EQ(User()->playerIMG->sprite, "avatar_4");
}

// Types each name through the real field and compares what the profile keeps with what the tab
// displays. The cases share one editor, so each begins by clearing the name before it.
TEST_F(Profile, TypedNamesAreKeptCleanWithinTheLimitAndShownAsTyped) {
    OpenProfile();
    const std::string e = std::string(kPanels) + "UserPanel/ProfileEditor/";
    struct Case {
        const char* what;
        // Some literals are written in pieces because a hex escape takes in every hex digit after
        // it; without the break, the letter B after \x01 would become part of the escape.
        std::string typed;
        // The limit is 16 characters after cleaning. The markup case keeps 11 for the opening tag,
        // 3 for the name and 2 of the closing tag. Cleaning drops just the escape character, so
        // the plain "[2J" after it stays.
        std::string kept;
    } cases[] = {
        {"markup, cut at 16 characters", "<color=red>Bob</color>", "<color=red>Bob</"},
        {"control characters", "A\x01" "B\tC\nD\x7F" "E\x1B[2J", "ABCDE[2J"},
        {"C1 controls and bidi overrides", "Z\xC2\x85" "oe\xE2\x80\xAE" "evil\xE2\x80\xA9", "Zoeevil"},
        {"invalid UTF-8", "Jo\xC3\x28se\xED\xA0\x80\xF5\x80\x80\x80\xC0\xAF\xE0\x80\xAF!", "Jo(se!"},
        {"counted in characters, not bytes", std::string(20 * 2, '\0'), ""},
        {"an empty name", "", ""},
    };
    // Twenty two-byte letters: sixteen are kept.
    cases[4].typed.clear();
    // The row is reached by its position, so it must stay fifth. Twenty letters make 40 bytes and
    // sixteen make 32; a limit counted in bytes would keep just eight letters.
    for (int i = 0; i < 20; ++i) cases[4].typed += "\xC3\xA9";
    for (int i = 0; i < 16; ++i) cases[4].kept += "\xC3\xA9";
    for (const Case& c : cases) {
        ASSERT_TRUE(Click(std::string(kPanels) + "UserPanel/Profile/EditProfile")) << c.what;
        ASSERT_TRUE(Click(e + "NameField")) << c.what;
        // A kept name has at most 16 characters, so forty presses empty the field whatever the
        // case before left.
        for (int i = 0; i < 40; ++i) eng.ui().Backspace();
        eng.ui().TypeText(c.typed);
        ASSERT_TRUE(Click(e + "Done")) << c.what;
        EXPECT_EQ(content::Data().hero->playerName, c.kept) << c.what;
        engine::Text* shown = User()->playerNameTxt.get();
        EXPECT_EQ(shown->text(), c.kept) << c.what;
        // With rich text off, a name such as "<color=red>Bob</" appears letter for letter instead
        // of colouring the line.
        EXPECT_FALSE(shown->richText()) << c.what << ": shown as typed";
    }
}

TEST_F(Profile, SavedAvatarIndicesOutOfRangeFallBackToTheFirst) {
    OpenProfile();
    const std::string e = std::string(kPanels) + "UserPanel/ProfileEditor/";
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int before the minus sign applies. It and -1 check the lower bound, 6 and 99 the upper.
    for (int saved : {99, 6, -1, -2147483647 - 1}) {
        SaveSystem::SetCurrentSelectedAvatar(saved);
        ASSERT_TRUE(Click(std::string(kPanels) + "UserPanel/Profile/EditProfile"));
        // Opening the editor already replaces the bad index in the save, before anything is picked
        // or closed.
        EXPECT_EQ(SaveSystem::CurrentSelectedAvatar(), 0) << saved;
        EXPECT_TRUE(Active(e + "Avatars/Avatar0/Highlight")) << saved;
        EXPECT_EQ(Find(e + "Preview")->GetComponent<engine::Image>()->sprite, "avatar_0") << saved;
        ASSERT_TRUE(Click(e + "Done"));
        EXPECT_EQ(content::Data().hero->avatarSprite, "avatar_0") << saved;
    }
    // The index was corrected in the save, so the same bad value is reported once and not again on
    // closing.
    EXPECT_EQ(CountLines("ProfilePanel => OnSelectedAvatar() avatar 99 does not exist; the first is taken"), 1);
}

// The editor before it was ever opened, and with no avatars at all.
struct ProfileNoAvatars : Profile {
    ProfileNoAvatars() : Profile(false) {
        // The avatars are removed before the set-up, so the editor never sees the full list.
        inventory->avatarIMGList.clear();
        Initialise();
    }
};
// With nothing to pick, closing the editor must leave the picture alone and still apply the name,
// so the two are handled apart from each other.
TEST_F(ProfileNoAvatars, TheProfileKeepsItsPictureAndTheNameStillApplies) {
    OpenProfile();
    ProfilePanel* editor = User()->profilePanel.get();
    editor->Close();  // before any opening: nothing picked
    EXPECT_EQ(content::Data().hero->avatarSprite, "avatar_0");
    ASSERT_TRUE(Click(std::string(kPanels) + "UserPanel/Profile/EditProfile"));
    EXPECT_EQ(CountLines("ProfilePanel => OnSelectedAvatar() there are no avatars to pick"), 1);
    // Sets the field's text directly; this test is about applying the name, not about typing it.
    editor->tmpInputField->SetText("Solo");
    ASSERT_TRUE(Click(std::string(kPanels) + "UserPanel/ProfileEditor/Done"));
    EXPECT_EQ(content::Data().hero->avatarSprite, "avatar_0");
    EXPECT_EQ(content::Data().hero->playerName, "Solo");
}

}  // namespace
