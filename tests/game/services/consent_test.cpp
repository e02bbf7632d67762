// The consent flow: each outcome's saved keys and events, the consent mode, and an end signal on
// every path.
#include "Scripts/EnableDisableAd.h"
#include "Scripts/Services/ConsentManager.h"
#include "engine/core/prefs.h"
#include "services_fixture.h"

namespace {

// Holds what the flow reports: finished collects the argument of every end signal and adsSignals
// counts the requests to start the ads, so a test can see a signal that is missing or sent twice.
struct ConsentTest : ServicesFixture {
    ConsentManager* consent = nullptr;
    std::vector<bool> finished;
    int adsSignals = 0;
    engine::Subscription token;

    ConsentTest() { Install(Live()); }
    // A new launch on a device that was never asked.
    void NewDevice(svc::Settings s) {
        // The platform prefs belong to the installed services, so they are wiped after Install.
        // Both stores have to be cleared: a consent left over from the case before would count as
        // obtained, and no form would come up.
        EndRun();
        Install(std::move(s));
        S().platformPrefs().DeleteAll();
        engine::Prefs::DeleteKey("AdsPersonalized");
        finished.clear();
        adsSignals = 0;
    }
    void Begin() {
        StartServices();
        consent = engine::GameObject::Create("ConsentManager")->AddComponent<ConsentManager>();
        // Both handlers are attached before InitializeConsent, so a signal cannot be missed
        // however soon the flow ends.
        consent->onInitializingAds = [this] { ++adsSignals; };
        token = consent->onConsentFlowFinished.Add([this](bool canRequest) { finished.push_back(canRequest); });
        consent->InitializeConsent();
        Seconds(0.3f);  // the update answered and the app service is up
    }
    // Answers the form as the player would, with a TCF purpose string.
    void Answer(const std::string& purposes) {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
        // checks still run afterwards.
        ASSERT_TRUE(S().consent().formShowing());
        S().consent().AnswerForm(purposes);
        Frames(2);
    }
    // Empty until a consent mode has reached the app service, which lets tests tell "never sent"
    // from "sent as denied".
    std::map<svc::ConsentType, svc::ConsentState> Mode() const { return S().appAnalytics().consent(); }
    // The rfind call with position 0 matches the prefix at the very start of the name, so other
    // app events are left out and the order is kept.
    static std::vector<std::string> ConsentEvents() {
        std::vector<std::string> out;
        for (const std::string& e : AppEvents())
            if (e.rfind("ConsentForm_", 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(ConsentTest, EachAnswerSavesItsKeysAndReportsItsOutcome) {
    using S_ = svc::ConsentState;
    struct Case {
        const char* purposes;
        const char* outcome;
        int saved;  // "AdsPersonalized" afterwards
        bool datastore;
    };
    // The first digit alone decides datastore: the rows starting with 1 have true, those starting
    // with 0 have false. Personalised ads need more. "1100001011" is denied with its third and
    // fourth digits at 0, and "1111" is denied because the digits after the fourth are missing.
    const Case cases[] = {
        {"11110010110", "ConsentForm_Granted", 1, true},
        {"1100001011", "ConsentForm_Denied", 0, true},
        {"0111111111", "ConsentForm_Denied", 0, false},
        {"1111", "ConsentForm_Denied", 0, true},
        {"11111111111", "ConsentForm_Granted", 1, true},
        {"00000000000", "ConsentForm_Denied", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purposes);
        NewDevice(Live());
        Begin();
        Answer(c.purposes);
        EXPECT_EQ(ConsentEvents(), (std::vector<std::string>{"ConsentForm_Shown", c.outcome}));
        // The default of -1 keeps a key that was never written apart from a saved 0.
        EXPECT_EQ(engine::Prefs::GetInt("AdsPersonalized", -1), c.saved);
        EXPECT_EQ(S().platformPrefs().GetString("IABTCF_PurposeConsents").value_or(""), c.purposes);
        EXPECT_EQ(S().platformPrefs().GetInt("IABTCF_gdprApplies").value_or(-1), 1);
        EXPECT_EQ(consent->datastore(), c.datastore);
        EXPECT_EQ(consent->isAdPersonalized(), c.saved == 1);
        // One answer sets the three ad types together, while analytics storage follows datastore.
        // For "1100001011" storage is Granted and the three ad types are Denied.
        const S_ ads = c.saved == 1 ? S_::Granted : S_::Denied;
        EXPECT_EQ(Mode(), (std::map<svc::ConsentType, S_>{{svc::ConsentType::AnalyticsStorage, c.datastore ? S_::Granted : S_::Denied},
                                                          {svc::ConsentType::AdStorage, ads},
                                                          {svc::ConsentType::AdUserData, ads},
                                                          {svc::ConsentType::AdPersonalization, ads}}));
        // True in the denied rows as well: a refusal rules out personalised ads, not ads as such,
        // so the ads are still started, and just once.
        EXPECT_EQ(finished, std::vector<bool>{true});
        EXPECT_EQ(adsSignals, 1);
    }
}

TEST_F(ConsentTest, ATcfStringOfJunkIsReadAsNoConsent) {
    Begin();
    // Mostly ones, but with other characters mixed in and far too long. What gets stored is cut to
    // 11 characters, the length of the longest strings in the table above.
    S().consent().AnswerForm("1x1\n1\"11<11;11111111111111111111111111111");
    Frames(2);
    EXPECT_EQ(ConsentEvents(), (std::vector<std::string>{"ConsentForm_Shown", "ConsentForm_Denied"}));
    // A saved 0, not a missing key: junk counts as an answer that refuses.
    EXPECT_EQ(engine::Prefs::GetInt("AdsPersonalized", -1), 0);
    EXPECT_EQ(S().platformPrefs().GetString("IABTCF_PurposeConsents").value_or("").size(), 11u);
}

TEST_F(ConsentTest, AStoredStringOfAnotherKindOrEmptyEndsTheFlowWithOnlyShown) {
    for (bool asInt : {false, true}) {
        SCOPED_TRACE(asInt ? "stored as a number" : "empty");
        NewDevice(Live());
        Begin();
        ASSERT_TRUE(S().consent().formShowing());
        // The platform's store is outside input: another app may have written anything.
        S().consent().AnswerForm("");
        // Overwrites what the form has just stored. This has to happen before the next frames, in
        // which the manager handles the answer and reads the key.
        if (asInt) S().platformPrefs().SetInt("IABTCF_PurposeConsents", 111);
        else S().platformPrefs().SetString("IABTCF_PurposeConsents", "");
        Frames(2);
        EXPECT_EQ(ConsentEvents(), std::vector<std::string>{"ConsentForm_Shown"});
        EXPECT_TRUE(Mode().empty()) << "no consent mode";
        EXPECT_EQ(finished.size(), 1u) << "the flow still ends";
    }
}

TEST_F(ConsentTest, ALaterLaunchWithConsentObtainedShowsNoForm) {
    Begin();
    Answer("1100001011");
    // EndRun and Install are called directly and not through NewDevice, which would wipe the
    // stored consent that this launch depends on.
    EndRun();
    Install(Live());
    // The platform prefs live in the data directory, like the game's own.
    finished.clear();
    adsSignals = 0;
    Begin();
    EXPECT_FALSE(S().consent().formShowing());
    EXPECT_EQ(S().consent().status(), svc::ConsentStatus::Obtained);
    // The first launch ended in a refusal. This one shows no form, so the value can come only from
    // what was saved.
    EXPECT_FALSE(consent->isAdPersonalized()) << "from the saved key";
    EXPECT_EQ(adsSignals, 1);
    EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(ConsentTest, OutsideTheEeaNoFormIsNeeded) {
    svc::Settings s = Live();
    s.consentRegion = "other";
    Install(s);
    Begin();
    EXPECT_FALSE(S().consent().formShowing());
    EXPECT_TRUE(log.Contains("initializeAds For Non EEa Area"));
    EXPECT_EQ(adsSignals, 1);
    EXPECT_EQ(finished, std::vector<bool>{true});
    // Nobody was asked, so no answer is saved, although the ads start and the flow ends with true.
    EXPECT_FALSE(engine::Prefs::HasKey("AdsPersonalized"));
}

TEST_F(ConsentTest, DeadEndsStillEndTheFlowWithoutAds) {
    // Offline with nothing stored: the update fails and the status stays unknown.
    svc::Settings s = Live();
    s.network = "offline";
    Install(s);
    Begin();
    EXPECT_FALSE(S().consent().formShowing());
    EXPECT_EQ(adsSignals, 0);
    // With false the flow reports that ads may not be requested, which matches the missing ads
    // signal. The end signal is still sent, so whoever waits for it is not left hanging.
    EXPECT_EQ(finished, std::vector<bool>{false});

    // A form that fails: its error is logged and the flow ends.
    NewDevice(Live());
    Begin();
    S().consent().FailForm({7, "The form could not be shown"});
    Frames(2);
    EXPECT_TRUE(log.Contains("The form could not be shown"));
    // ConsentForm_Shown is missing too: the event is not sent when the form opens but once it has
    // closed without an error.
    EXPECT_TRUE(ConsentEvents().empty());
    EXPECT_EQ(finished, std::vector<bool>{false});
}

TEST_F(ConsentTest, AConsentAnsweredBeforeTheAppServiceIsUpReachesItOnceItIs) {
    svc::Settings s = Live();
    s.analyticsSeconds = 0.5f;  // a slow dependency check
    Install(s);
    StartServices();
    // Changed after StartServices, when the dependency check has already taken its 0.5 s. The
    // consent update reads the same setting later and so answers first.
    S().mutableSettings().analyticsSeconds = 0.0f;  // a quick consent answer
    consent = engine::GameObject::Create("ConsentManager")->AddComponent<ConsentManager>();
    consent->InitializeConsent();
    Frames(2);
    Answer("11110010110");
    // The answer is in while the app service is still down, so it must be held back and passed on
    // later. The 0.6 s below outlast the rest of the 0.5 s check.
    EXPECT_FALSE(AppServices()->IsAppServicesInitialized());
    EXPECT_TRUE(Mode().empty());
    Seconds(0.6f);
    ASSERT_TRUE(AppServices()->IsAppServicesInitialized());
    EXPECT_EQ(Mode().at(svc::ConsentType::AdPersonalization), svc::ConsentState::Granted);
    EXPECT_EQ(Mode().at(svc::ConsentType::AnalyticsStorage), svc::ConsentState::Granted);
}

TEST_F(ConsentTest, TheSceneGoingAwayWhileTheFormIsUpDropsTheAnswerSafely) {
    Begin();
    ASSERT_TRUE(S().consent().formShowing());
    // The frame that follows completes the removal, so the answer arrives with no manager left to
    // receive it.
    engine::GameObject::Destroy(consent->gameObject());
    Frames(1);
    S().consent().AnswerForm("11110010110");
    Frames(2);
    EXPECT_FALSE(engine::Prefs::HasKey("AdsPersonalized"));
    // The consent service writes the platform key itself, so that one is stored. "AdsPersonalized"
    // is written by the manager, which is gone.
    EXPECT_EQ(S().platformPrefs().GetString("IABTCF_PurposeConsents").value_or(""), "11110010110");
}

TEST_F(ConsentTest, TheConsentFormHoldsTheScreenAgainstFullScreenAds) {
    StartAds();
    RealSeconds(3.1f);
    // Closes the full-screen ad that is up by now. Otherwise the refusal below could be due to
    // that ad and not to the consent form.
    Net().CloseFullScreen();
    Frames(2);
    consent = engine::GameObject::Create("ConsentManager")->AddComponent<ConsentManager>();
    consent->InitializeConsent();
    Seconds(0.3f);
    ASSERT_TRUE(S().consent().formShowing());
    Ads()->ShowInterstitialAd();
    Frames(2);
    EXPECT_FALSE(Net().fullScreenAd());
    EXPECT_TRUE(log.Contains("Interstitial ad failed to show with error: Another full-screen item is already showing"));
}

TEST_F(ConsentTest, AnAdPanelShowsTheRectangleWhileEnabledAndNothingBeforeTheAdsStart) {
    engine::GameObject* panel = engine::GameObject::Create("ShopPanel");
    panel->AddComponent<EnableDisableAd>();
    panel->SetActive(false);
    panel->SetActive(true);  // no facade yet: nothing, and no crash
    // Switched off again before the ads start, so that the later SetActive(true) is a real change
    // and reaches the component.
    panel->SetActive(false);
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    panel->SetActive(true);
    Seconds(1.1f);
    EXPECT_TRUE(Layer()->rectBanner() && Layer()->rectBanner()->visible());
    panel->SetActive(false);
    // The rectangle is gone from the layer, not merely hidden: the accessor gives nothing back.
    EXPECT_FALSE(Layer()->rectBanner());
    // With the rectangle's switch off nothing shows, and disabling still re-shows the banners.
    AdsRemoteSettings p;
    p.CanShowRectBanner = false;
    AdsCaller::SetRemoteSettings(p);
    // The banners are hidden first, so the two found visible at the end can only have been brought
    // back by disabling the panel.
    Ads()->HideBanner();
    panel->SetActive(true);
    Seconds(1.1f);
    EXPECT_FALSE(Layer()->rectBanner());
    panel->SetActive(false);
    std::vector<svc::Ad*> up;
    Net().VisibleBanners(up);
    EXPECT_EQ(up.size(), 2u);
}

}  // namespace
