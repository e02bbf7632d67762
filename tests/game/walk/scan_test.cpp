// The interaction scan: start and end reports every 0.1 s, the buffer of three, starts before
// ends, and a disable and enable in quick succession.
#include <string>
#include <vector>

#include "Scripts/InteractableItemBase/InteractableBase.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/PlayerInteractionHandler.h"
#include "Scripts/PlayerItemHolder.h"
#include "walk_fixture.h"

namespace {

using engine::Vec3;

// One start or end as a probe saw it, with the game time, so tests can check order and delay.
struct Report {
    std::string what;
    double at;
    bool operator==(const Report&) const = default;
};

// Logs each call before passing it on to InteractableBase, so controller, outlines and events
// still work as usual. reports is used without a null check and must be set before the first scan
// can reach the probe.
class Probe : public InteractableBase {
public:
    std::vector<Report>* reports = nullptr;
    void OnInteractionStarted(MyCharacterController* c) override {
        reports->push_back({name() + " started", engine::Time::time()});
        InteractableBase::OnInteractionStarted(c);
    }
    void OnInteractionEnded() override {
        reports->push_back({name() + " ended", engine::Time::time()});
        InteractableBase::OnInteractionEnded();
    }
};

// A bare scanner at the origin, with no character around it, which looks for probes on the
// interactable layer alone.
struct ScanTest : WalkFixture {
    std::vector<Report> reports;
    PlayerInteractionHandler* scan = nullptr;

    void SetUp() override {
        engine::GameObject* p = engine::GameObject::Create("Scanner");
        scan = p->AddComponent<PlayerInteractionHandler>();
        // The scan takes a bit mask while SetLayer takes an index, hence LayerBit. A probe on
        // another layer is passed over wherever it stands.
        scan->vehicleDetectionLayer = engine::LayerBit(content::kInteractableLayer);
        Frames(1);
    }
    // Layer, position, collider and reports are all set before EndBuild, so no scan can meet a
    // half-built probe. The collider is a trigger, so probes placed close together do not push
    // each other.
    Probe* Add(const char* name, Vec3 at, int layer = content::kInteractableLayer) {
        engine::Runtime::Current().BeginBuild();
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vec3(0.3f));
        box->SetTrigger(true);
        auto* probe = go->AddComponent<Probe>();
        probe->reports = &reports;
        probe->col = box;
        engine::Runtime::Current().EndBuild();
        return probe;
    }
    // Drops the times, for tests where only the order matters.
    std::vector<std::string> Whats() const {
        std::vector<std::string> w;
        for (auto& r : reports) w.push_back(r.what);
        return w;
    }
};

// Inside the default box: a 1 m cube centred 1 m above the scanner's origin.
const Vec3 kInside(0, 1, 0.2f);
// A probe is 0.3 wide, so here its near face is at z 4.85, far beyond the box, which ends at z
// 0.5.
const Vec3 kOutside(0, 1, 5);

TEST_F(ScanTest, AnInteractableInTheBoxIsStartedOnceAndEndedOnceWhenItLeaves) {
    Probe* a = Add("A", kInside);
    // About ten scans pass in this second, yet only the first one that finds the probe reports it.
    Seconds(1.0f);
    EXPECT_EQ(Whats(), std::vector<std::string>{"A started"});
    EXPECT_EQ(scan->InteractableBaseList().size(), 1u);
    EXPECT_EQ(a->myCharacterController.get(), MyCharacterController::Instance());
    a->transform()->SetPosition(kOutside);
    Seconds(1.0f);
    EXPECT_EQ(Whats(), (std::vector<std::string>{"A started", "A ended"}));
    EXPECT_TRUE(scan->InteractableBaseList().empty());
}

TEST_F(ScanTest, ReportsComeWithinOneScanIntervalOfTheChange) {
    Probe* a = Add("A", kOutside);
    // 0.37 s is no multiple of the 0.1 s interval, so the move falls between two scans and the
    // wait is a real one.
    Seconds(0.37f);
    const double movedIn = engine::Time::time();
    a->transform()->SetPosition(kInside);
    Seconds(0.5f);
    const double movedOut = engine::Time::time();
    a->transform()->SetPosition(kOutside);
    Seconds(0.5f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_GT(reports[0].at, movedIn);
    // The limit is one interval plus one frame, because a scan can only run on a frame. A move at
    // 0.37 must be reported by 0.47 plus kDt; the last term absorbs rounding.
    EXPECT_LE(reports[0].at, movedIn + PlayerInteractionHandler::kScanInterval + kDt + 1e-6);
    EXPECT_GT(reports[1].at, movedOut);
    EXPECT_LE(reports[1].at, movedOut + PlayerInteractionHandler::kScanInterval + kDt + 1e-6);
}

TEST_F(ScanTest, TheBufferLimitsHowManyOneScanSees) {
    struct Case {
        size_t buffer;
        int inBox;
        size_t seen;
    };
    // The number seen is the smaller of buffer size and probes in the box: 3 slots and 4 probes
    // give 3, 5 slots and 4 probes give 4.
    for (const Case c : {Case{3, 4, 3}, Case{3, 2, 2}, Case{5, 4, 4}, Case{1, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "buffer " << c.buffer << ", " << c.inBox << " in the box");
        // The length of colliders is the limit itself, so the slots must exist before a scan;
        // their contents do not matter.
        scan->colliders.assign(c.buffer, nullptr);
        std::vector<Probe*> probes;
        for (int i = 0; i < c.inBox; ++i)
            probes.push_back(Add(("P" + std::to_string(i)).c_str(), Vec3(-0.3f + 0.2f * i, 1, 0.2f)));
        Seconds(0.3f);
        EXPECT_EQ(scan->InteractableBaseList().size(), c.seen);
        // The wait after destroying the probes lets a scan empty the list, so the next case does
        // not count leftovers. The log is cleared last, to drop whatever that scan reported.
        for (Probe* p : probes) engine::GameObject::Destroy(p->gameObject());
        Seconds(0.3f);
        reports.clear();
    }
}

TEST_F(ScanTest, MovingStraightFromOneToAnotherStartsTheNewOneFirst) {
    Add("A", kInside);
    Add("B", Vec3(10, 1, 0.2f));
    Seconds(0.3f);
    // The scanner jumps from A to B in one step, so a single scan finds B new and A gone. The
    // starts are reported before the ends, hence "B started" comes ahead of "A ended".
    scan->transform()->SetPosition(Vec3(10, 0, 0));
    Seconds(0.3f);
    EXPECT_EQ(Whats(), (std::vector<std::string>{"A started", "B started", "A ended"}));
}

TEST_F(ScanTest, QuickDisableAndEnableLeavesOneScanAndRestartsTheInteractions) {
    Probe* a = Add("A", kInside);
    auto* outline = a->gameObject()->AddComponent<OutlineEffect>();
    a->outlineEffectList.emplace_back(outline);
    Seconds(0.3f);
    ASSERT_TRUE(outline->enabled());
    // Taken with one scan running. If the old routine lived on beside the one begun by the enable,
    // the count at the end would be higher.
    const size_t routines = engine::Runtime::Current().routineCount();
    scan->SetEnabled(false);
    // The list and the interaction stay; only the highlights go off.
    EXPECT_EQ(scan->InteractableBaseList().size(), 1u);
    EXPECT_FALSE(outline->enabled());
    EXPECT_TRUE(a->myCharacterController.get() == MyCharacterController::Instance());
    Frames(2);
    scan->SetEnabled(true);
    // No frame runs between the enable and this check, so the end and the new start both come from
    // the enable itself. The disable reported nothing: it kept the list and only put the outline
    // out.
    EXPECT_EQ(Whats(), (std::vector<std::string>{"A started", "A ended", "A started"}));
    Seconds(1.0f);
    EXPECT_EQ(reports.size(), 3u) << "one scan routine, no repeated starts";
    EXPECT_TRUE(scan->scanning());
    EXPECT_LE(engine::Runtime::Current().routineCount(), routines);
}

TEST_F(ScanTest, OnlyTheColliderOwnObjectCountsAndTwoCollidersListTwice) {
    // A collider on a child without the component is not found.
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    // The probe sits on the parent and the collider on the child. reports is still set, so an
    // unwanted start would show up in the log.
    auto* probe = parent->AddComponent<Probe>();
    probe->reports = &reports;
    engine::GameObject* child = engine::GameObject::Create("ChildCollider", parent->transform());
    child->SetLayer(content::kInteractableLayer);
    child->transform()->SetPosition(kInside);
    child->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    engine::Runtime::Current().EndBuild();
    Seconds(0.3f);
    EXPECT_TRUE(reports.empty());

    // Two colliders on one interactable: listed twice, started twice.
    Probe* twin = Add("Twin", kInside);
    twin->gameObject()->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    Seconds(0.3f);
    // The scan works per collider and does not merge duplicates, so an interactable can get
    // several starts in a row. Anything that registers on start has to cope with that.
    EXPECT_EQ(Whats(), (std::vector<std::string>{"Twin started", "Twin started"}));
    EXPECT_EQ(scan->InteractableBaseList().size(), 2u);
}

// Same place as a probe that is found, but on layer 0, so only the layer mask can keep it out.
TEST_F(ScanTest, OtherLayersAreNotScanned) {
    Add("Elsewhere", kInside, 0);
    Seconds(0.3f);
    EXPECT_TRUE(reports.empty());
}

using ScanOnThePlayer = WalkFixture;

// Uses the full courier, whose scan and item holder work together, to show that switching the scan
// off does not end what was in range. That happens when it is switched on again.
TEST_F(ScanOnThePlayer, APointInRangeStaysWithTheItemHolderWhileTheScanIsOff) {
    MyCharacterController* player = content::BuildCourierCharacter(nullptr, Vec3(0), engine::Quat(1, 0, 0, 0))
                                        ->GetComponent<MyCharacterController>();
    PlayerInteractionHandler* scan = player->playerInteractionHandler.get();
    PlayerItemHolder* holder = player->playerItemHolder.get();
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* go = engine::GameObject::Create("Point");
    go->SetLayer(content::kInteractableLayer);
    go->transform()->SetPosition(kInside);
    go->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    auto* point = go->AddComponent<PickUpInteractablePoint>();
    engine::Runtime::Current().EndBuild();
    std::vector<std::string> heard;
    // The handlers ask the holder during the event. "started" without "held" means the point
    // registers after the base start has raised its event; "ended" without "held" means it is
    // removed before the end event.
    const engine::Subscription started = point->onInteractionStartedEvent.Add(
        [&] { heard.push_back(holder->IsSubscribed(point) ? "started, held" : "started"); });
    const engine::Subscription ended = point->onInteractionEndedEvent.Add(
        [&] { heard.push_back(holder->IsSubscribed(point) ? "ended, held" : "ended"); });
    Seconds(0.3f);
    ASSERT_TRUE(holder->IsSubscribed(point));
    scan->SetEnabled(false);
    point->transform()->SetPosition(Vec3(0, 1, 30));  // out of range, but nobody is looking
    Seconds(0.5f);
    EXPECT_TRUE(holder->IsSubscribed(point)) << "the ride keeps what was in range";
    EXPECT_EQ(heard, std::vector<std::string>{"started"});
    scan->SetEnabled(true);
    // Checked with no frame in between: the enable ends the kept entry at once, and as the point
    // is now 30 units away nothing starts it again.
    EXPECT_FALSE(holder->IsSubscribed(point));
    EXPECT_EQ(heard, (std::vector<std::string>{"started", "ended"}));
    EXPECT_TRUE(scan->InteractableBaseList().empty());
}

}  // namespace
