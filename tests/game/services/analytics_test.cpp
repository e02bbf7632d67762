// Analytics names, the drop rule before initialisation, area events, ad revenue and the event files.
#include "Scripts/AreaWiseEvent.h"
#include "Scripts/Services/AttributionManager.h"
#include "engine/physics/physics.h"
#include "services_fixture.h"

namespace {

// Live settings are installed here but nothing is started. Each test calls StartServices or builds
// the root itself, so it can first store prefs, change flags or install other settings.
struct AnalyticsTest : ServicesFixture {
    AnalyticsTest() { Install(Live()); }
    static AnalyticsManager* A() { return AnalyticsManager::Instance(); }
    // Keeps the "design" records in the order they were written and drops the "progression" and
    // "ad" ones, so a test can compare custom events alone with an exact list.
    static std::vector<std::string> Design() {
        std::vector<std::string> out;
        for (auto& r : Records(S().gameAnalyticsSink()))
            if (r["kind"] == "design") out.push_back(r["event"]);
        return out;
    }
};

TEST_F(AnalyticsTest, ProgressionEventsAreNamedByStatusStateAndOrderCount) {
    // Stored before StartServices, so the manager finds the 2 when it comes up.
    engine::Prefs::SetInt("currentOrders", 2);
    StartServices();
    Frames(1);
    // The saved count is 2 while the calls below pass 3. The expected names end in 3, which shows
    // that the suffix comes from the argument and not from CurrentOrders.
    EXPECT_EQ(A()->CurrentOrders, 2);
    // Sent straight away, before the app service reported itself up.
    A()->ProgressionEventOrdersMode(ProgressionStatus::Start, "pickup", 3);
    A()->ProgressionEventOrdersMode(ProgressionStatus::Complete, "pick", 3);
    A()->ProgressionEventOrdersMode(ProgressionStatus::Start, "drop", 3);
    A()->ProgressionEventOrdersMode(ProgressionStatus::Fail, "Drop", 3);
    // A name is status, state, "Order" and count joined without separators: Start + pickup + Order
    // + 3 gives StartpickupOrder3. The state is used as passed, so "drop" and "Drop" give
    // differently spelled events.
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"StartpickupOrder3", "CompletepickOrder3", "StartdropOrder3",
                                                     "FailDropOrder3"}));
    EXPECT_TRUE(log.Contains("Sending Progression Event: pickupOrder3"));
    // The first progression record is expected at index 1, behind one earlier record. The size
    // check is an ASSERT so that a short list ends the test before ga[1] is read. Status and
    // progression are separate fields here, not one joined name.
    auto ga = Records(S().gameAnalyticsSink());
    ASSERT_GE(ga.size(), 2u);
    EXPECT_EQ(ga[1]["kind"], "progression");
    EXPECT_EQ(ga[1]["status"], "Start");
    EXPECT_EQ(ga[1]["progression"], "pickupOrder3");
}

TEST_F(AnalyticsTest, AFreshSaveCountsFromZero) {
    StartServices();
    Frames(1);
    EXPECT_EQ(A()->CurrentOrders, 0);
}

TEST_F(AnalyticsTest, BeforeTheAppServiceIsUpOnlyGameAnalyticsHearsCustomEvents) {
    StartServices();
    A()->SendCustomEvent("EnterMall");
    // This early ad event shows up in neither list below: the app service is not up yet, and game
    // analytics files it under "ad", which Design() leaves out.
    A()->SendShowingInterstitialEvent();
    // Long enough for the app service to come up. Nothing sent earlier is replayed to it, so of
    // the custom events it has only ExitMall.
    Seconds(0.3f);
    A()->SendCustomEvent("ExitMall");
    EXPECT_EQ(Design(), (std::vector<std::string>{"EnterMall", "ExitMall"}));
    EXPECT_EQ(AppEvents(), std::vector<std::string>{"ExitMall"});
}

TEST_F(AnalyticsTest, AdEventsCarryTheirActionTypeAndPlacement) {
    StartServices();
    Seconds(0.3f);
    A()->SendShowingInterstitialEvent();
    A()->SendFailedInterstitialEvent();
    A()->SendShowingRewardedEvent();
    A()->SendFailedRewardedEvent();
    A()->SendFailedRewardedInterstitialEvent();
    // The app event is the action and the placement joined by an underscore: Show and
    // AdmobInterstitial give Show_AdmobInterstitial. The ad type is not part of this name.
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"Show_AdmobInterstitial", "FailedShow_Interstitial",
                                                     "Show_AdmobRewardedVideo", "FailedShow_RewardedVideo",
                                                     "FailedShow_RewardedInterstitial"}));
    std::vector<std::string> ads;
    for (auto& r : Records(S().gameAnalyticsSink()))
        if (r["kind"] == "ad")
            ads.push_back(r["action"].get<std::string>() + " " + r["type"].get<std::string>() + " " +
                          r["sdk"].get<std::string>() + " " + r["placement"].get<std::string>());
    // Each text is action, type, sdk and placement. A failed rewarded interstitial shares the type
    // RewardedVideo with a rewarded video, so only the placement tells the two apart.
    EXPECT_EQ(ads, (std::vector<std::string>{"Show Interstitial Admob AdmobInterstitial",
                                             "FailedShow Interstitial Admob Interstitial",
                                             "Show RewardedVideo Admob AdmobRewardedVideo",
                                             "FailedShow RewardedVideo Admob RewardedVideo",
                                             "FailedShow RewardedVideo Admob RewardedInterstitial"}));
}

TEST_F(AnalyticsTest, ThePlayerCrossingAnAreaSendsEnterAndExitWithItsName) {
    StartServices();
    Seconds(0.3f);
    // The object's name becomes the end of the event name: "Mall" gives EnterMall and ExitMall.
    engine::GameObject* area = engine::GameObject::Create("Mall");
    area->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    area->GetComponent<engine::BoxCollider>()->SetSize(engine::Vec3(4));
    area->AddComponent<AreaWiseEvent>();
    // Builds a body that starts at z = -10, outside the area. It is kinematic, so it stays where
    // the test puts it instead of falling or being pushed. The tag also serves as the object's
    // name.
    auto walker = [&](const char* tag) {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->SetTag(tag);
        go->transform()->SetPosition(engine::Vec3(0, 0, -10));
        go->AddComponent<engine::SphereCollider>();
        go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        return go;
    };
    // The dog makes the same trip as the player. If the area ignored tags, each event would appear
    // twice in the lists below.
    engine::GameObject* dog = walker("Dog");
    engine::GameObject* player = walker("Player");
    // Physics runs once with both bodies outside, so that the jump to the centre counts as
    // entering. The later jump to z = 10 counts as leaving.
    Seconds(0.1f);
    dog->transform()->SetPosition(engine::Vec3(0));
    player->transform()->SetPosition(engine::Vec3(0));
    Seconds(0.2f);
    player->transform()->SetPosition(engine::Vec3(0, 0, 10));
    dog->transform()->SetPosition(engine::Vec3(0, 0, 10));
    Seconds(0.2f);
    EXPECT_EQ(Design(), (std::vector<std::string>{"EnterMall", "ExitMall"}));
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"EnterMall", "ExitMall"}));
}

TEST_F(AnalyticsTest, AnAreaBeforeTheAnalyticsStartSendsNothingAndDoesNotCrash) {
    engine::GameObject* area = engine::GameObject::Create("Park");
    area->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    area->AddComponent<AreaWiseEvent>();
    // Neither object is moved, so the player overlaps the area from the start and the trigger
    // fires while no analytics manager exists.
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    player->AddComponent<engine::SphereCollider>();
    player->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    Seconds(0.2f);
    EXPECT_TRUE(Design().empty());
}

// The eCPM is the paid value in micros divided by 1000. 2500000 micros are 2.5 units of currency
// for one impression, hence 2500.0 for a thousand; 1234 micros give 1.234.
TEST(AttributionReport, TypeTextsAndTheEcpmOfThePaidValue) {
    struct Case {
        int64_t micros;
        const char* type;
        int adType;
        double ecpm;
    };
    // Type texts are matched with their case: "BANNER" gives 5 but "banner" gives 0, the same as a
    // text that is not known. " LEADER ", written with its spaces, shares 8 with "MREC". An
    // unknown type still gets its eCPM.
    const Case cases[] = {
        {1234, "MREC", 8, 1.234},  {999, "BANNER", 5, 0.999},    {2500000, "INTER", 3, 2500.0},
        {0, "REWARDED", 4, 0.0},   {10, " LEADER ", 8, 0.01},    {10, "", 0, 0.01},
        {10, "banner", 0, 0.01},
    };
    for (const Case& c : cases) {
        svc::ImpressionRecord r = AttributionManager::MakeImpression({c.micros, "USD"}, c.type);
        EXPECT_EQ(r.ad_type, c.adType) << c.type;
        EXPECT_DOUBLE_EQ(r.ad_ecpm, c.ecpm) << c.micros;
        EXPECT_EQ(r.ad_platform, "Admob");
        EXPECT_EQ(r.mediation_platform, "none");
        EXPECT_EQ(r.currency_type, "USD");
        EXPECT_TRUE(r.is_rendered);
        // JSON equality looks at types too, so K3 has to be the number 2; the text "2" would fail.
        EXPECT_EQ(r.customProperties, (nlohmann::json{{"K1", "V1"}, {"K2", "V2"}, {"K3", 2}}));
    }
}

TEST_F(AnalyticsTest, WithAttributionOffNothingIsStartedOrReported) {
    // The root is built by hand so that the flag can be cleared before the first frame, in which
    // the manager starts.
    root = content::BuildServicesRoot();
    root->GetComponentInChildren<AnalyticsManager>(true)->useAttribution = false;
    Frames(1);
    // A paid value reported directly must be dropped too: the count stays 0, so the flag covers
    // reporting as well as starting.
    A()->ReportAdRevenue({2500000, "USD"}, "MREC");
    EXPECT_FALSE(S().attribution().started());
    EXPECT_EQ(S().attribution().impressionCount(), 0);
}

TEST_F(AnalyticsTest, ABadApplicationKeyKeepsAttributionOffAndIsNeverLogged) {
    // The keys break the rule in different ways: upper-case digits, 15 characters, 17 characters,
    // and the right length of 16 with a g, which is no hex digit. Only 16 lower-case hex digits
    // are left as an acceptable form.
    for (const char* key : {"", "0123456789ABCDEF", "0123456789abcde", "0123456789abcdefa", "0123456789abcdeg"}) {
        svc::Settings s = Live();
        s.attributionAppKey = key;
        // The old run ends before the next services are installed, and the log is cleared after
        // that, so the checks below see this key's start alone.
        EndRun();
        Install(s);
        log.Clear();
        StartServices();
        EXPECT_FALSE(S().attribution().started()) << key;
        EXPECT_TRUE(log.Contains("attribution stays off"));
        // The empty text is contained in every log, so the check makes sense only for a key that
        // has characters.
        if (*key) {
            EXPECT_FALSE(log.Contains(key));
        }
    }
    EndRun();
    Install(Live());
    StartServices();
    Seconds(0.2f);
    EXPECT_TRUE(S().attribution().started());
    EXPECT_FALSE(log.Contains("0123456789abcdef")) << "the key is a secret";
    EXPECT_TRUE(log.Contains("attribution received (network)")) << "only the field names";
    EXPECT_FALSE(log.Contains("organic"));
}

TEST_F(AnalyticsTest, WithLogsOffNoLineOfAnySubsystemReachesTheLog) {
    root = content::BuildServicesRoot();
    root->GetComponentInChildren<AnalyticsManager>(true)->showLogs = false;
    Frames(1);
    // Drops whatever was logged while starting, so the check below covers just the two lines
    // written next.
    log.Clear();
    // Written straight to the engine's log and not through the manager, to show that the switch
    // silences the whole log and not just ShowLogs.
    engine::Log::Error("from elsewhere");
    A()->ShowLogs("from the facade", true);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnalyticsTest, TheEventFilesAreJsonLinesThatRotateAtTheirCap) {
    const std::string path = (std::filesystem::path(dir) / "events.jsonl").string();
    {
        // The inner scope destroys the sink before the files are read. The two fields alone take
        // at least 34 characters a record, so 200 records come to over 6800 bytes and must pass
        // the 4096 cap.
        svc::JsonLinesSink sink(path, 4096);
        for (int i = 0; i < 200; ++i) sink.Write({{"kind", "design"}, {"event", "Event" + std::to_string(i)}});
        sink.Flush();
        EXPECT_FALSE(sink.failed());
    }
    ASSERT_TRUE(std::filesystem::exists(path + ".1")) << "rotated";
    EXPECT_LE(std::filesystem::file_size(path), 4096u);
    std::ifstream in(path);
    std::string line, last;
    // With these arguments parse returns a discarded value on bad text instead of throwing. Every
    // line has to parse, so a record is never split between the old file and the new one.
    while (std::getline(in, line)) {
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
        last = line;
    }
    // The newest record must be in the current file; the older ones are what moved to ".1".
    EXPECT_NE(last.find("Event199"), std::string::npos);
}

TEST_F(AnalyticsTest, AnUnwritableDataDirectoryKeepsTheRecordsInMemory) {
    // A data directory below a plain file can be neither made nor written, whoever runs the test.
    WriteFile("blocked", "x");
    svc::Settings s = Live();
    s.dataDir = (std::filesystem::path(dir) / "blocked" / "data").string();
    Install(s);
    StartServices();
    Seconds(0.3f);
    A()->SendCustomEvent("EnterMall");
    S().Flush();
    EXPECT_TRUE(S().appAnalyticsSink().failed());
    // A failed sink stays failed and keeps quiet: the second event and flush add no line to the
    // three. Records are still readable from memory, which is why AppEvents() can find ExitMall.
    EXPECT_EQ(CountLines("cannot write"), 3) << "one line per file, once";
    A()->SendCustomEvent("ExitMall");
    S().Flush();
    EXPECT_EQ(CountLines("cannot write"), 3);
    EXPECT_EQ(AppEvents().back(), "ExitMall");
}

TEST_F(AnalyticsTest, AnEventNameOutsideTheRulesIsRecordedWithAWarning) {
    StartServices();
    // The space and the brackets break the naming rule, yet the name is recorded unchanged. The
    // app service is not up at this point, so the test looks at the game analytics records.
    A()->SendCustomEvent("EnterMall (1)");
    EXPECT_TRUE(log.Contains("is not a valid event name"));
    EXPECT_EQ(Design().back(), "EnterMall (1)");
    // The three calls show a valid name of letters and digits, one refused for starting with a
    // digit, and one refused for its length of 41.
    EXPECT_TRUE(svc::IsEventName("StartpickupOrder3"));
    EXPECT_FALSE(svc::IsEventName("3Start"));
    EXPECT_FALSE(svc::IsEventName(std::string(41, 'a')));
}

}  // namespace
