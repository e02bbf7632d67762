/*
 * Drives the HUD through order events, wallet changes, direct calls and clicks, then checks its
 * texts, visibility, sounds and the values that reach the save. Hud builds the wallet, sounds and
 * order system before the HUD and runs the HUD's set-up coroutine; fixtures derived from it delay
 * that step or plant money first. Badge, prompts, fades and payouts run over time, so a test
 * raises an event, advances the clock and then reads the result. Sound checks compare a play count
 * with one taken beforehand. BareHud repeats the event sequence on a HUD without scene elements.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SoundManager.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/Hud.h"
#include "gameplay/MiniMap.h"
#include "gameplay/Sounds.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The HUD as the gameplay scene builds it, with the wallet, the sounds and the order system whose
// events it follows; its set-up has run and the tutorial is done unless a test says otherwise.
struct Hud : GameFixture {
    GameplayUIManager* hud = nullptr;
    InventoryManager* inventory = nullptr;
    SoundManager* sound = nullptr;
    OrderManagementSystem* orders = nullptr;

    // The tutorial step is saved first and the wallet, sounds and orders are created before the
    // HUD, so that its set-up finds all of them. Pass false to change the save or the scene before
    // calling Initialise().
    explicit Hud(bool initialise = true, int tutorialStep = 13) {
        SaveSystem::SetCurrentTutorialStep(tutorialStep);
        inventory = GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        sound = content::BuildSoundManager();
        orders = GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        hud = content::BuildHud();
        if (initialise) Initialise();
    }
    // The set-up to its end (the menu's panels take a frame each).
    void Initialise() {
        // The set-up is a coroutine and has to be run to its end. A failed ASSERT leaves just this
        // helper, so the calling test would go on.
        ASSERT_TRUE(UntilDone(hud->StartCoroutine(hud->Initialize())));
        Frames(1);
    }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    // The added line break anchors the end of the line, so a text with anything after it does not
    // match.
    bool OnScreen(const std::string& line) { return Screen().find(line + "\n") != std::string::npos; }
    // Takes a pointer to a member, so one helper reads the play count of whichever sound is named.
    // Tests compare two readings, since set-up and earlier steps may have played it too.
    uint64_t Plays(engine::Ref<engine::AudioSource> SoundManager::*field) const {
        return (sound->*field)->playCount();
    }
    float BadgeWidth() const { return hud->newOrderTimerBGRectTrans->sizeDelta.x; }
    float BadgeX() const { return hud->newOrderTimerBGRectTrans->anchoredPosition.x; }
    bool TimerShown() const { return hud->orderTimerObj->activeSelf(); }
    // Folds visibility and text into one string, so a script row can state either with a single
    // expected value.
    std::string Direction() const {
        return hud->directionalTxtObj->activeSelf() ? hud->directionalTxt->text() : "(hidden)";
    }
};

TEST_F(Hud, HeaderShowsTheSavedValuesAndFollowsTheWallet) {
    EXPECT_TRUE(OnScreen("HUD/Header/Cash/CashText text \"$00\""));
    EXPECT_TRUE(OnScreen("HUD/Header/XP/Value/XPText text \"00\""));
    struct Case {
        // One value goes to both cash and experience. Numbers are padded to two digits after the
        // sign, so 7 reads "07" and -5 reads "-05", while longer ones stay whole.
        int value;
        const char* cash;
        const char* xp;
    } cases[] = {{7, "$07", "07"}, {0, "$00", "00"}, {120, "$120", "120"}, {-5, "$-05", "-05"},
                 {INT_MAX, "$2147483647", "2147483647"}};
    for (const Case& c : cases) {
        inventory->SetCurrentCash(c.value);
        inventory->SetTotalXP(c.value);
        EXPECT_EQ(hud->headerCashTxt->text(), c.cash) << c.value;
        EXPECT_EQ(hud->headerXPTxt->text(), c.xp) << c.value;
    }
}

struct HudFromSave : Hud {
    // Leaves the set-up to the test, which first writes the save that the set-up will read.
    HudFromSave() : Hud(false) {}
};
TEST_F(HudFromSave, SetUpWritesTheSavedValuesBackAndHidesTheCountdown) {
    SaveSystem::SetTotalCash(42);
    SaveSystem::SetTotalXP(130);
    // The countdown is visible as built, so its being hidden later is the work of the set-up.
    EXPECT_TRUE(hud->orderTimerObj->activeSelf());
    Initialise();
    EXPECT_EQ(hud->headerCashTxt->text(), "$42");
    EXPECT_EQ(hud->headerXPTxt->text(), "130");
    // The set-up writes the values back, so this guards against a save overwritten by an empty
    // wallet.
    EXPECT_EQ(SaveSystem::TotalCash(), 42);
    EXPECT_FALSE(hud->orderTimerObj->activeSelf());
    // The wallet and the order system are there (this HUD has no vehicle roster for its garage).
    EXPECT_EQ(CountLines("InventoryManager is missing"), 0);
    EXPECT_EQ(CountLines("OrderManagementSystem is missing"), 0);
}

TEST_F(Hud, CountdownTextsComeFromTheirTicks) {
    // Both parts are padded to two digits, and minutes are not carried into hours: 120 and 7 give
    // "120:07".
    struct Case {
        int min, sec;
        const char* text;
    } cases[] = {{0, 10, "00:10"}, {0, 9, "00:09"}, {2, 0, "02:00"}, {1, 5, "01:05"}, {0, 0, "00:00"},
                 {120, 7, "120:07"}};
    for (const Case& c : cases) {
        // The offer's countdown and the running order's have separate events and labels, so both
        // get the same tick and both labels are read.
        orders->onNewOrderTimerUpdate.Invoke(c.min, c.sec);
        orders->onOrderStartTimerUpdate.Invoke(c.min, c.sec);
        EXPECT_EQ(hud->newOrderTimerText->text(), c.text);
        EXPECT_EQ(hud->orderTimerText->text(), c.text);
    }
}

// The order loop's events one step at a time, read a third of a second later.
struct Step {
    // The fields after the action are the whole state expected once it has run, including what
    // should not have changed.
    const char* what;
    std::function<void(OrderManagementSystem&)> raise;
    float badgeWidth;
    bool badgeButton;
    bool timer;
    const char* direction;
    int sounds;  // appear/disappear sounds the step played
};

// The rows share one HUD, so each starts from the state the last one left and their order matters.
void RunScript(Hud& t, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        const uint64_t before = t.Plays(&SoundManager::appeaerDisappearSFX);
        s.raise(*t.orders);
        // Longer than the badge's growth, which takes about a quarter of a second, so the width
        // read below is the final one.
        t.Seconds(0.34f);
        EXPECT_FLOAT_EQ(t.BadgeWidth(), s.badgeWidth) << s.what;
        // The badge moves by half its width as it grows, so 250 wide means x = 125 and a closed
        // badge sits at 0.
        EXPECT_FLOAT_EQ(t.BadgeX(), s.badgeWidth * 0.5f) << s.what;
        EXPECT_EQ(t.hud->newOrderBtn->interactable, s.badgeButton) << s.what;
        EXPECT_EQ(t.TimerShown(), s.timer) << s.what;
        EXPECT_EQ(t.Direction(), s.direction) << s.what;
        // Counted per row, so a sound played twice or for a badge that was already closed fails at
        // the step that caused it.
        EXPECT_EQ(static_cast<int>(t.Plays(&SoundManager::appeaerDisappearSFX) - before), s.sounds) << s.what;
    }
}

// These raise the order system's events directly, so no real order, phone or timer is involved. A
// null order is enough for the offer.
auto Wait = [](OrderManagementSystem& o) { o.onWaitForNewOrder.Invoke(); };
auto Offer = [](OrderManagementSystem& o) { o.onNewOrderAppear.Invoke(nullptr); };
auto InHand = [](OrderManagementSystem& o) { o.onCheckNewOrder.Invoke(true); };
auto Away = [](OrderManagementSystem& o) { o.onCheckNewOrder.Invoke(false); };
// As the order system accepts: accepted, the countdown starts, the phone is put away.
auto Accept = [](OrderManagementSystem& o) {
    // The phone is put away after the start, so the HUD already knows that the order runs. Put
    // away earlier, it would bring the offer's badge back.
    o.onOrderAccepted.Invoke();
    o.onOrderStart.Invoke();
    o.onCheckNewOrder.Invoke(false);
};
// As the order system declines: rejected, the phone put away, then the next wait.
auto Decline = [](OrderManagementSystem& o) {
    // Putting the phone away normally reopens the badge, as the Away step shows. Coming after the
    // rejection, it must leave the badge closed.
    o.onOrderRejected.Invoke();
    o.onCheckNewOrder.Invoke(false);
    o.onWaitForNewOrder.Invoke();
};
// The next wait follows at once, so the badge is asked to close while it may already be closing.
auto TimeOut = [](OrderManagementSystem& o) {
    o.onNewOrderTimeOut.Invoke();
    o.onWaitForNewOrder.Invoke();
};

TEST_F(Hud, TheBadgeAndTheCountdownFollowAnAcceptedOrder) {
    // Before acceptance, taking the phone in hand closes the badge and putting it away reopens it.
    // Afterwards the badge stays at 0 and the same two events hide and show the order's countdown
    // instead.
    RunScript(*this, {
                         // what           raise   width  button timer  direction  sounds
                         {"wait", Wait, 0, false, false, "Waiting For New Order", 1},
                         {"offer", Offer, 250, true, false, "Accept Order", 2},
                         {"phone in hand", InHand, 0, false, false, "Accept Order", 1},
                         {"phone away", Away, 250, true, false, "Accept Order", 1},
                         {"in hand again", InHand, 0, false, false, "Accept Order", 1},
                         {"accept from the phone", Accept, 0, false, true, "Accept Order", 0},
                         {"in hand while running", InHand, 0, false, false, "Accept Order", 0},
                         {"away while running", Away, 0, false, true, "Accept Order", 0},
                     });
    // The badge is closed at this point, so the call below asks for the state it already has.
    const uint64_t hidden = Plays(&SoundManager::appeaerDisappearSFX);
    hud->SetShowTimerTxt(false);
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::appeaerDisappearSFX), hidden) << "hiding a closed badge is silent";
}

TEST_F(Hud, ADeclinedOrTimedOutOfferClosesTheBadgeOnceWithOneSound) {
    // The time-out finds the badge open and plays three sounds. The decline finds it already
    // closed by the phone in hand and plays two. The difference is the single sound of the badge
    // closing.
    RunScript(*this, {
                         {"wait", Wait, 0, false, false, "Waiting For New Order", 1},
                         {"offer", Offer, 250, true, false, "Accept Order", 2},
                         {"time-out then wait", TimeOut, 0, false, false, "Waiting For New Order", 3},
                         {"next offer", Offer, 250, true, false, "Accept Order", 2},
                         {"phone in hand", InHand, 0, false, false, "Accept Order", 1},
                         {"decline", Decline, 0, false, false, "Waiting For New Order", 2},
                     });
}

TEST_F(Hud, ShowingTheBadgeAgainRestartsItsGrowthWithASound) {
    Wait(*orders);
    Offer(*orders);
    // Long enough for the badge to be fully grown, so the drop to 0 below is a restart and not an
    // unfinished growth.
    Seconds(0.3f);
    const uint64_t before = Plays(&SoundManager::appeaerDisappearSFX);
    hud->SetShowTimerTxt(true);
    EXPECT_FLOAT_EQ(BadgeWidth(), 0);
    Seconds(0.125f);
    // Growth to 250 takes a quarter of a second, so 125 is expected halfway. The tolerance allows
    // for the frame at which the width is read.
    EXPECT_NEAR(BadgeWidth(), 125, 12.5f);
    EXPECT_NEAR(BadgeX(), BadgeWidth() * 0.5f, 1e-3f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(BadgeWidth(), 250);
    EXPECT_EQ(Plays(&SoundManager::appeaerDisappearSFX), before + 1);
}

TEST_F(Hud, PromptsAreDroppedWhileOneShows) {
    const uint64_t before = Plays(&SoundManager::appeaerDisappearSFX);
    hud->ShowPrompt("Stop Vehicle To Exit");
    EXPECT_TRUE(OnScreen("HUD/Prompt/PromptText text \"Stop Vehicle To Exit\""));
    Seconds(1.0f);
    // Comes one second into the first prompt. It must neither replace the text nor extend the
    // time, so the first still ends on its own schedule.
    hud->ShowPrompt("Put Item In The Food Box");
    EXPECT_EQ(hud->prompText->text(), "Stop Vehicle To Exit") << "not replaced";
    Seconds(0.9f);
    // 1.9 s after the prompt was shown; the next wait brings it to 2.1 s, past the 2 s limit.
    EXPECT_TRUE(hud->textPromptObj->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(hud->textPromptObj->activeSelf()) << "2 s after it was shown";
    EXPECT_EQ(Plays(&SoundManager::appeaerDisappearSFX), before + 1) << "the dropped one plays nothing";
    // The dropped text was not queued, so it has to be asked for again once the first prompt has
    // gone.
    hud->ShowPrompt("Put Item In The Food Box");
    EXPECT_TRUE(OnScreen("HUD/Prompt/PromptText text \"Put Item In The Food Box\""));
}

TEST_F(Hud, ThePhoneButtonOnFootAsksToSitInTheVehicle) {
    std::string why;
    // A click through the UI, not a direct call, so the button's own wiring is tested. On failure
    // the reason for it is in why.
    ASSERT_TRUE(eng.ui().ClickPath("HUD/Controls/CheckNewOrder", &why)) << why;
    EXPECT_EQ(hud->prompText->text(), "To See New Orders Sit In The Vehicle");
    EXPECT_TRUE(hud->textPromptObj->activeSelf());
    EXPECT_FALSE(hud->phoneHoldingInHand);
    EXPECT_EQ(Plays(&SoundManager::BtnClickSFX), 0u) << "no click sound of its own";
}

TEST_F(Hud, TheDirectionLineHidesButStillTakesTheTextAndTheSound) {
    hud->SetDirectionTxt("Deliver Order", true);
    EXPECT_TRUE(OnScreen("HUD/Direction/DirectionText text \"Deliver Order\""));
    // Lets the first call's sound be counted before the baseline is read, so that the second
    // call's sound stands alone.
    Frames(1);
    const uint64_t before = Plays(&SoundManager::appeaerDisappearSFX);
    hud->SetDirectionTxt("Pick Order From Customer", false);
    Frames(1);
    EXPECT_FALSE(hud->directionalTxtObj->activeSelf());
    EXPECT_EQ(hud->directionalTxt->text(), "Pick Order From Customer");
    EXPECT_EQ(Plays(&SoundManager::appeaerDisappearSFX), before + 1);
    // Hidden elements are left out of the dump, so not even the element's name may appear.
    EXPECT_EQ(Screen().find("DirectionText"), std::string::npos);
}

TEST_F(Hud, FadeTimings) {
    engine::Image* fade = hud->transitionPanelIMG.get();
    auto alpha = [&] { return fade->color.a; };
    auto shown = [&] { return fade->gameObject()->activeSelf(); };
    struct Check {
        float at;     // seconds since the step's call
        float alpha;  // kMid: on its way, strictly between 0 and 1
        bool active;
    };
    // Not a possible alpha, so it can mark a moment in the middle of a fade where the exact value
    // depends on the frame.
    constexpr float kMid = -1;
    // The cases follow one another on the same image: each fade out starts from the full cover
    // left by the fade in before it.
    struct Case {
        const char* what;
        bool state;
        float delay;
        std::vector<Check> checks;
    } cases[] = {
        {"in at once", true, 0, {{0, 0, true}, {0.125f, kMid, true}, {0.3f, 1, true}}},
        {"out after 0.5 s", false, 0.5f, {{0.4f, 1, true}, {0.625f, kMid, true}, {0.8f, 0, false}}},
        {"in for a swap", true, 0, {{0.3f, 1, true}}},
        {"out after 1 s", false, 1.0f, {{0.9f, 1, true}, {1.3f, 0, false}}},
    };
    for (const Case& c : cases) {
        hud->SetTransitionPanel(c.state, c.delay);
        EXPECT_TRUE(log.Contains(std::string("SetTransitionPanel => state = ") + (c.state ? "True" : "False")));
        float t = 0;
        for (const Check& k : c.checks) {
            // The times in the table count from the call, so only the difference is advanced:
            // after 0.4 the check at 0.625 waits 0.225 s more.
            Seconds(k.at - t);
            t = k.at;
            if (k.alpha == kMid) {
                EXPECT_GT(alpha(), 0.05f) << c.what << " at " << k.at;
                EXPECT_LT(alpha(), 0.95f) << c.what << " at " << k.at;
            } else {
                EXPECT_NEAR(alpha(), k.alpha, 0.01f) << c.what << " at " << k.at;
            }
            // The image stays active while it fades and is switched off once fully clear, so an
            // invisible cover is not left over the screen.
            EXPECT_EQ(shown(), k.active) << c.what << " at " << k.at;
        }
    }
    // A fade out while the image is already gone leaves it gone.
    hud->SetTransitionPanel(false, 0);
    // The image is already off, so this gives the fade time to run and to switch it on by mistake.
    Seconds(0.5f);
    EXPECT_FALSE(shown());
}

TEST_F(Hud, ANewerFadeCancelsAPendingOne) {
    engine::Image* fade = hud->transitionPanelIMG.get();
    hud->SetTransitionPanel(true, 0);
    Seconds(0.3f);
    // This fade would begin one second from now. The fade in below comes after 0.2 s, while the
    // delay is still running.
    hud->SetTransitionPanel(false, 1.0f);  // the fade after getting out of a vehicle
    Seconds(0.2f);
    hud->SetTransitionPanel(true, 0);  // a quick re-entry
    // Well past the moment when the delayed fade out would have started and finished, so a fade
    // that was not cancelled would show here.
    Seconds(1.5f);
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(fade->color.a, 1.0f) << "the stale fade out never ran";
}

TEST_F(Hud, EveryButtonTypeHasItsButtonAndGroupsShowByScale) {
    // Goes through the whole enum, so a button type added without a button in the scene fails
    // here.
    for (int i = 0; i < kInteractableBtnTypeCount; ++i) {
        const auto type = static_cast<InteractableBtnType>(i);
        engine::Transform* t = hud->GetInteractableBtnTrans(type);
        ASSERT_NE(t, nullptr) << InteractableBtnTypeName(type);
        // Checks the component's own type too, since a lookup could return a button that was
        // registered under the wrong entry.
        EXPECT_EQ(t->gameObject()->GetComponent<InteractableBtn>()->interactableBtnType, type);
    }
    EXPECT_EQ(CountLines("is registered"), 0);
    // One button stands for each group, and the last row switches a single button. Each is read
    // from the screen dump, not from a flag.
    struct Case {
        const char* path;
        std::function<void(bool)> set;
    } cases[] = {
        {"HUD/Controls/PlayerControls/PickNDrop", [&](bool s) { hud->SetCharacterControls(s); }},
        {"HUD/Controls/VehicleControls/ExitVehicle", [&](bool s) { hud->SetVehicleControls(s); }},
        {"HUD/Controls/BikeControls/Wheelie", [&](bool s) { hud->SetBikeControls(s); }},
        {"HUD/Controls/CarControls/CarGas", [&](bool s) { hud->SetCarControls(s); }},
        {"HUD/Controls/PlayerControls/EnterVehicle",
         [&](bool s) { hud->SetInteractableBtn(InteractableBtnType::EnterVehicle, s, false); }},
    };
    for (const Case& c : cases) {
        c.set(true);
        // The space after the path keeps a longer name with the same beginning from matching.
        EXPECT_NE(Screen().find(std::string(c.path) + " "), std::string::npos) << c.path;
        c.set(false);
        EXPECT_EQ(Screen().find(std::string(c.path) + " "), std::string::npos) << c.path;
        EXPECT_TRUE(eng.ui().FindByPath(c.path)->activeInHierarchy()) << "hidden by scale, still active";
        // Shown again so that no row starts with controls that an earlier row left hidden.
        c.set(true);
    }
}

TEST_F(Hud, ClicksOnAHiddenButtonAreIgnored) {
    hud->SetVehicleControls(false);
    const uint64_t before = Plays(&SoundManager::backOrCancelBtnSFX);
    std::string why;
    // The button is hidden by scale and still active, so the click has to be refused for its size
    // and not for its active state.
    EXPECT_FALSE(eng.ui().ClickPath("HUD/Controls/VehicleControls/ResetVehicle", &why));
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), before);
    hud->SetVehicleControls(true);
    // The same click works once the controls are back, which proves that the path is right and
    // that the refusal came from hiding.
    EXPECT_TRUE(eng.ui().ClickPath("HUD/Controls/VehicleControls/ResetVehicle", &why)) << why;
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), before + 1);
}

struct HudRegistry : Hud {
    // The set-up must wait, because buttons are registered during it and the test first adds and
    // disables some.
    HudRegistry() : Hud(false) {}
};
TEST_F(HudRegistry, FirstActiveButtonOfATypeWinsAndMissingTypesAreLoggedOnce) {
    // A second phone button after the first, and a garage button that is inactive at set-up.
    engine::Transform* controls = hud->interactiveBtnsParentTrans.get();
    // Added after the built-in phone button, so both compete for one type and the earlier one has
    // to be kept.
    auto* second = GameObject::Create("SecondPhone", controls)->AddComponent<InteractableBtn>();
    second->interactableBtnType = InteractableBtnType::CheckNewOrder;
    engine::Transform* garage = hud->GetInteractableBtnTrans(InteractableBtnType::VehicleSelection);
    EXPECT_EQ(garage, nullptr) << "nothing is registered before the set-up";
    GameObject* garageGo = eng.ui().FindByPath("HUD/Controls/VehicleSelection");
    garageGo->SetActive(false);
    Initialise();
    // Active again, but only after the set-up has gone through the buttons, so it stays
    // unregistered.
    garageGo->SetActive(true);
    EXPECT_EQ(hud->GetInteractableBtnTrans(InteractableBtnType::CheckNewOrder)->gameObject()->name(),
              "CheckNewOrder");
    EXPECT_EQ(hud->GetInteractableBtnTrans(InteractableBtnType::VehicleSelection), nullptr);
    hud->SetInteractableBtn(InteractableBtnType::VehicleSelection, false, false);
    EXPECT_EQ(garageGo->transform()->localScale(), Vec3(1)) << "never reached by code";
    // The type is asked for three times, once before the set-up and twice after it, yet one line
    // is logged.
    EXPECT_EQ(CountLines("GameplayUIManager => no button of type VehicleSelection is registered"), 1)
        << "logged once, the first time it was asked for";
    hud->SetInteractableBtn(InteractableBtnType::CheckNewOrder, false, false);
    // The hide went to the registered button, so the second one keeps its full scale.
    EXPECT_EQ(second->transform()->localScale(), Vec3(1));
}

TEST_F(Hud, AdBadgesStayHiddenDuringTheTutorialAndKeepTheirStateAfter) {
    engine::Transform* enter = hud->GetInteractableBtnTrans(InteractableBtnType::EnterVehicle);
    GameObject* badge = GameObject::Create("AdBadge", enter);
    // Attached after the set-up, so the badge is looked up through its button while the scene
    // runs.
    enter->gameObject()->GetComponent<InteractableBtn>()->adIMGObj = badge;
    Frames(2);
    EXPECT_TRUE(badge->activeSelf()) << "a scene that starts with the tutorial done keeps its badges";
    SaveSystem::SetCurrentTutorialStep(5);
    Frames(1);
    // Moving back into the tutorial hides the badge within a frame.
    EXPECT_FALSE(badge->activeSelf());
    SaveSystem::SetCurrentTutorialStep(13);
    Frames(2);
    EXPECT_FALSE(badge->activeSelf()) << "they do not come back in the same scene";
    // After the tutorial the HUD leaves badges alone in both directions: it does not show a hidden
    // one, and it does not hide one that other code shows.
    badge->SetActive(true);
    Frames(2);
    EXPECT_TRUE(badge->activeSelf());
}

// The completed popup's payout.
struct Payout : Hud {
    Payout() {
        // The set-up has already run in the base class, so saving alone would not reach the
        // wallet. SetCurrentCash below brings wallet and header to 100 as well.
        SaveSystem::SetTotalCash(100);
        SaveSystem::SetTotalCashEarn(50);
        inventory->SetCurrentCash(100);
    }
};

TEST_F(Payout, CountsUpAfterASecondAndClosesAfterFour) {
    // Starts an order first, so that the hidden countdown and the cleared orderStarted are real
    // changes.
    orders->onOrderStart.Invoke();
    ASSERT_TRUE(TimerShown());
    const uint64_t complete = Plays(&SoundManager::levelCompelteSFX), appear = Plays(&SoundManager::uiAppearSFX);
    orders->onOrderCompleted.Invoke(25);
    EXPECT_FALSE(TimerShown());
    EXPECT_TRUE(OnScreen("HUD/OrderCompletePanel/Card/Cash/OrderCompleteCashText text \"+ $25\""));
    EXPECT_TRUE(OnScreen("HUD/OrderCompletePanel/Card/Title/Text text \"Order Completed\""));
    // Earnings go from 50 to 75 at once, while the cash waits for the count. The two are therefore
    // saved at different times.
    EXPECT_EQ(SaveSystem::TotalCashEarn(), 75) << "earnings at once";
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::levelCompelteSFX), complete + 1);
    EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1);
    Seconds(0.95f);
    EXPECT_EQ(hud->headerCashTxt->text(), "$100");
    Seconds(0.55f);
    // About 1.5 s in, halfway through a count from 100 to 125 that starts after the first second.
    // The limits are wide because the value depends on the frame.
    const int half = SaveSystem::TotalCash();
    EXPECT_GT(half, 105);
    EXPECT_LT(half, 120);
    Seconds(0.6f);
    EXPECT_EQ(hud->headerCashTxt->text(), "$125");
    EXPECT_EQ(SaveSystem::TotalCash(), 125);
    EXPECT_TRUE(hud->orderCompletePanelObj->activeSelf());
    // The waits add up to 3.85 s here, with the popup still open, and to 4.15 s after the next
    // one, when it has gone.
    Seconds(1.75f);
    EXPECT_TRUE(hud->orderCompletePanelObj->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(hud->orderCompletePanelObj->activeSelf()) << "about 4 s in all";
    EXPECT_FALSE(hud->orderStarted);
}

TEST_F(Payout, PricesAndCashAtTheEdges) {
    // The third row would pass the largest int by 15 and stops at INT_MAX, since wrapping round
    // would turn a fortune into a debt.
    struct Case {
        int cash, price;
        const char* line;
        int expected;
    } cases[] = {
        {100, 5, "+ $05", 105},
        {100, 0, "+ $00", 100},
        {INT_MAX - 10, 25, "+ $25", INT_MAX},  // saturates
        {100, 120, "+ $120", 220},
    };
    for (const Case& c : cases) {
        inventory->SetCurrentCash(c.cash);
        orders->onOrderCompleted.Invoke(c.price);
        EXPECT_EQ(hud->orderCompletePanelCashTxt->text(), c.line);
        Seconds(1.0f);
        EXPECT_EQ(SaveSystem::TotalCash(), c.cash) << c.line << ": nothing before the wait ends";
        // Together with the first second this is 4.2 s, enough for the popup to close before the
        // next row.
        Seconds(3.2f);
        EXPECT_EQ(SaveSystem::TotalCash(), c.expected) << c.line;
        EXPECT_FALSE(hud->orderCompletePanelObj->activeSelf());
    }
}

TEST_F(Payout, ACashChangeDuringTheCountIsKept) {
    orders->onOrderCompleted.Invoke(25);
    Seconds(1.5f);
    // The count has paid part of the 25 by now. It must add to the current balance and not write
    // totals worked out at its start, or the 50 spent would come back.
    inventory->SetCurrentCash(inventory->CurrentCash() - 50);  // a purchase in the garage
    Seconds(1.0f);
    // 100 + 25 - 50 = 75. The earnings below also read 75, but from 50 + 25, because spending does
    // not lower them.
    EXPECT_EQ(SaveSystem::TotalCash(), 75);
    EXPECT_EQ(hud->headerCashTxt->text(), "$75");
    EXPECT_EQ(SaveSystem::TotalCashEarn(), 75);
}

TEST_F(Payout, ACutShortCountPaysTheRestAtOnceAndOnlyOnce) {
    // Four ways to interrupt the count. The last completes another order at price 0, so the total
    // stays comparable with the other rows.
    struct Case {
        const char* what;
        std::function<void(Payout&)> cut;
    } cases[] = {
        {"the HUD's object goes", [](Payout& t) { t.hud->gameObject()->SetActive(false); }},
        {"the HUD is disabled, its routine goes on", [](Payout& t) { t.hud->SetEnabled(false); }},
        {"the game is paused", [](Payout& t) { t.rt.SetApplicationPaused(true); }},
        {"the next order completes", [](Payout& t) { t.hud->OnOrderCompleted(0); }},
    };
    for (const Case& c : cases) {
        // Undoes the previous row's cut, so each row begins with 100 in cash, the HUD running and
        // the game not paused.
        inventory->SetCurrentCash(100);
        hud->gameObject()->SetActive(true);
        hud->SetEnabled(true);
        rt.SetApplicationPaused(false);
        // Straight to the handler: a HUD disabled once keeps no handlers (they are added at its set-up only).
        hud->OnOrderCompleted(25);
        // Past the one-second wait and within the count, so a part is paid and a part is
        // outstanding. The two ASSERTs confirm this before the cut.
        Seconds(1.4f);
        ASSERT_LT(SaveSystem::TotalCash(), 125) << c.what;
        ASSERT_GT(hud->PayoutOutstanding(), 0) << c.what;
        c.cut(*this);
        // No time passes between the cut and this check, so the rest has to be paid within the
        // call itself.
        EXPECT_EQ(SaveSystem::TotalCash(), 125) << c.what;
        EXPECT_EQ(hud->PayoutOutstanding(), 0) << c.what;
        // Longer than a whole payout, so a routine that survived the cut would have paid a second
        // time by now.
        Seconds(4.5f);
        EXPECT_EQ(SaveSystem::TotalCash(), 125) << c.what << ": paid once";
    }
}

TEST_F(Hud, TheFailedPopupShowsForThreeSeconds) {
    orders->onOrderStart.Invoke();
    const uint64_t fail = Plays(&SoundManager::levelFailSFX), appear = Plays(&SoundManager::uiAppearSFX);
    orders->onOrderFailed.Invoke();
    EXPECT_FALSE(TimerShown());
    EXPECT_FALSE(hud->orderStarted);
    EXPECT_TRUE(OnScreen("HUD/OrderFailedPanel/Card/Title/Text text \"Order Failed\""));
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::levelFailSFX), fail + 1);
    EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1);
    // The popup is still there just before 3 s and gone just after, which fixes its duration to
    // within a fraction of a second.
    Seconds(2.9f);
    EXPECT_TRUE(hud->orderFailedPanelObj->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(hud->orderFailedPanelObj->activeSelf());
}

TEST_F(Hud, TheHandlersGoWithTheHud) {
    // Disabling takes the handlers off the events. The wait event and the wallet change below
    // still happen, but the flag and the header keep their old values.
    hud->SetEnabled(false);
    orders->onWaitForNewOrder.Invoke();
    inventory->SetCurrentCash(55);
    EXPECT_FALSE(hud->waitingForNewOrder);
    EXPECT_EQ(hud->headerCashTxt->text(), "$00");
}


TEST_F(Hud, TheLayoutStaysUsableFromFourThirdsToUltraWide) {
    // The map has a canvas of its own, so it is built here to take part in the overlap checks.
    content::BuildMiniMap(nullptr)->miniMapObj->SetActive(true);
    // What a player presses or reads at once, riding a motorbike and walking.
    const std::vector<std::string> riding = {
        "HUD/Controls/VehicleControls/ExitVehicle", "HUD/Controls/VehicleControls/Handbrake",
        "HUD/Controls/VehicleControls/LeftBtn",     "HUD/Controls/VehicleControls/RightBtn",
        "HUD/Controls/VehicleControls/ResetVehicle", "HUD/Controls/BikeControls/BikeGas",
        "HUD/Controls/BikeControls/BikeReverse",    "HUD/Controls/BikeControls/Wheelie",
        "HUD/Controls/CameraSwitch",
        "HUD/Controls/CheckNewOrder",               "HUD/Controls/VehicleSelection",
        "HUD/Controls/Settings",                    "HUD/Header",
        "HUD/OrderTimer",                           "HUD/Direction",
        "MiniMap/MiniMapCanvas/MiniMapDisplay"};
    const std::vector<std::string> walking = {
        "HUD/Controls/PlayerControls/JoyStick",     "HUD/Controls/PlayerControls/EnterVehicle",
        "HUD/Controls/PlayerControls/PickNDrop",    "HUD/Controls/CameraSwitch",
        "HUD/Controls/CheckNewOrder",               "HUD/Controls/VehicleSelection",
        "HUD/Controls/Settings",                    "HUD/Header",
        "HUD/OrderTimer",                           "HUD/Direction",
        "MiniMap/MiniMapCanvas/MiniMapDisplay"};
    // Both are hidden at rest and are switched on, so the layout is tested with everything a
    // player may see at once.
    hud->directionalTxtObj->SetActive(true);
    hud->orderTimerObj->SetActive(true);
    // From 4:3, as in 1024x768, through 16:9 to ultra-wide such as 3440x1440.
    struct Screen {
        float w, h;
    } screens[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {1024, 768}, {1440, 1080}, {2560, 1080}, {3440, 1440}};
    for (const Screen& sc : screens) {
        eng.ui().SetScreenSize(sc.w, sc.h);
        for (bool ride : {true, false}) {
            hud->SetCharacterControls(!ride);
            hud->SetVehicleControls(ride);
            hud->SetBikeControls(ride);
            const auto& paths = ride ? riding : walking;
            std::vector<engine::Rect> rects;
            // The positions are stale after a change of screen size or controls, so the layout is
            // computed before any rectangle is read.
            eng.ui().Layout();
            for (const std::string& path : paths) {
                GameObject* go = eng.ui().FindByPath(path);
                ASSERT_NE(go, nullptr) << path;
                const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
                const std::string where = path + " at " + std::to_string(int(sc.w)) + "x" + std::to_string(int(sc.h));
                EXPECT_GE(r.min.x, 0) << where;
                EXPECT_GE(r.min.y, 0) << where;
                EXPECT_LE(r.max().x, sc.w) << where;
                EXPECT_LE(r.max().y, sc.h) << where;
                // The shorter side must be at least a fortieth of the screen height, which is 18
                // at 720 and 36 at 1440.
                EXPECT_GE(std::min(r.size.x, r.size.y), 0.025f * sc.h) << where << ": too small to press or read";
                // Compares with each rectangle already accepted, so every pair is tested once.
                // Rectangles are added in path order, which makes paths[i] the right name for the
                // message.
                for (size_t i = 0; i < rects.size(); ++i) {
                    const engine::Rect both = engine::Rect::Intersect(rects[i], r);
                    EXPECT_TRUE(both.empty()) << where << " overlaps " << paths[i];
                }
                rects.push_back(r);
            }
        }
    }
}


// A HUD whose scene references are all missing: every operation and handler runs without them.
struct BareHud : GameFixture {
    GameplayUIManager* hud = nullptr;
    OrderManagementSystem* orders = nullptr;
    // The wallet and the order system exist so that events and payouts work, but there is no sound
    // manager, and the HUD component sits on an empty object.
    BareHud() {
        SaveSystem::SetCurrentTutorialStep(13);
        GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        orders = GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        hud = GameObject::Create("GameplayUIManager")->AddComponent<GameplayUIManager>();
        // Started and given two frames, not waited for, since with its elements missing the set-up
        // has little to build.
        hud->StartCoroutine(hud->Initialize());
        Frames(2);
    }
};
TEST_F(BareHud, MissingElementsAreLoggedAndTheRestWorks) {
    EXPECT_EQ(CountLines("GameplayUIManager => Initialize() interactiveBtnsParentTrans is missing"), 1);
    // Raises each order event in turn. Most have no check of their own: the test passes if the
    // handlers come through without the missing elements.
    orders->onWaitForNewOrder.Invoke();
    orders->onNewOrderAppear.Invoke(nullptr);
    orders->onNewOrderTimerUpdate.Invoke(0, 10);
    orders->onCheckNewOrder.Invoke(true);
    orders->onCheckNewOrder.Invoke(false);
    orders->onOrderAccepted.Invoke();
    orders->onOrderStart.Invoke();
    orders->onOrderStartTimerUpdate.Invoke(2, 0);
    orders->onOrderCompleted.Invoke(9);
    orders->onOrderFailed.Invoke();
    orders->onOrderRejected.Invoke();
    orders->onNewOrderTimeOut.Invoke();
    hud->ShowPrompt("Stop Vehicle To Exit");
    hud->SetDirectionTxt("Deliver Order", true);
    hud->SetTransitionPanel(true, 0);
    hud->SetCharacterControls(false);
    hud->SetVehicleControls(true);
    hud->CheckNewOrder();
    hud->ResetVehicle();
    hud->OpenSettingsPanel();
    hud->OpenMenu();
    EXPECT_EQ(hud->GetInteractableBtnTrans(InteractableBtnType::ExitVehicle), nullptr);
    // The second request for a missing button. It has to do nothing, and the count below shows
    // that it is not logged again.
    hud->SetInteractableBtn(InteractableBtnType::ExitVehicle, true, false);
    EXPECT_EQ(CountLines("no button of type ExitVehicle is registered"), 1);
    // Covers the wait and the count of the payout begun above. The failure, rejection and time-out
    // raised after it must not cancel it.
    Seconds(5.0f);
    EXPECT_EQ(SaveSystem::TotalCash(), 9) << "the payout still reaches the wallet";
    EXPECT_EQ(SaveSystem::TotalCashEarn(), 9);
    EXPECT_TRUE(log.Contains("showTimerTxt = True"));
}

}  // namespace
