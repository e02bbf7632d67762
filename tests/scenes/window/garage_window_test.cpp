// The menu's garage and the offers in a real window: the cards with the vehicles' pictures and the detail
// area, the vehicle-unlocked popup after a purchase, and the offer of a locked vehicle when an order
// starts; pressed through the UI as a player would.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "engine/assembly/engine.h"
#include "engine/render/frame_image.h"
#include "engine/render/window.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_dump.h"
#include "engine/ui/ui_input.h"
#include "window_game.h"

namespace {

// Drives a whole game session in a real window on a fixed timetable and then judges it by the UI's
// text and by the pixels of three screenshots. The test seeds the save before the first scene
// loads, then hands the run to a component that survives the scene change. That component presses
// buttons and, at the moments the pictures are taken, stores a text dump of the UI and the places
// of the vehicle pictures. When the run is over the test reads those notes back and counts the
// drawn pixels inside the noted places, so the shot times must stay equal in both halves.
constexpr const char* kPanel = "HUD/Menu/Card/Panels/VehicleSelection";

// All zeros stands for an element that was not found; Drawn then returns 0 and the pixel checks
// fail.
struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // window pixels, y down
};

// Presses the garage's buttons on a timetable and notes where the pictures are at the shots.
class GarageTour : public engine::Component {
public:
    // Must equal the height of the display the test starts, as At uses it to turn y upside down.
    int height = 360;
    std::vector<Rect> cardPictures;
    Rect detailPicture, unlockPicture, offerPicture;
    // An empty dump also means "not taken yet", which is how Update notes each moment once.
    std::string atGarage, atUnlock, atOffer;
    bool accepted = false;
    int step = 0;

    void Update() override {
        const double t = engine::Time::time();
        struct Press {
            double at;
            const char* path;
        };
        // Kept in order of time, since the loop in Update stops at the first press that is not
        // due. The times weave between the shots: Buy at 10.3 comes after the garage shot at 10.0,
        // and the popup's Close at 11.3 after its shot at 11.0.
        static const std::vector<Press> presses = {
            {8.8, "HUD/Controls/VehicleSelection"},
            {9.0, "HUD/Menu/Card/Tabs/GarageTab"},
            {9.5, "HUD/Menu/Card/Panels/VehicleSelection/Cards/Content/Scooty"},
            {10.3, "HUD/Menu/Card/Panels/VehicleSelection/Detail/Buttons/Purchase/Buy"},
            {11.3, "HUD/VehicleUnlockPanel/Card/Close"},
            {11.5, "HUD/Menu/Card/Header/Close"},
        };
        // A while, not an if, so that a long frame still sends every press that has come due, in
        // order.
        while (step < static_cast<int>(presses.size()) && t >= presses[step].at)
            engine::UIInputBridge::ScriptClick(engine::Engine::Current().ui(), presses[step++].path);
        if (atGarage.empty() && t >= 10.0) {
            atGarage = Dump();
            for (const char* name : {"Bike", "Car", "Scooty", "Hoverboard", "Helicopter"})
                cardPictures.push_back(At(std::string(kPanel) + "/Cards/Content/" + name + "/PictureGround"));
            detailPicture = At(std::string(kPanel) + "/Detail/PictureGround");
        }
        // Falls between Buy at 10.3 and Close at 11.3, while the popup should be up.
        if (atUnlock.empty() && t >= 11.0) {
            atUnlock = Dump();
            unlockPicture = At("HUD/VehicleUnlockPanel/Card/Vehicle");
        }
        // Waits for the menu to be closed at 11.5. The offer may come later than 12.5, so this is
        // tried again each frame until an order is accepted.
        if (OrderManagementSystem* orders = OrderManagementSystem::Instance();
            orders && !accepted && t >= 12.5 && orders->IsOfferStanding()) {
            orders->OrderAccepted();
            accepted = true;
        }
        if (atOffer.empty() && t >= 13.5) {
            atOffer = Dump();
            offerPicture = At("HUD/TryNewVehicleForNextPanel/Card/Vehicle");
        }
    }

private:
    static std::string Dump() { return engine::DumpUI(engine::Engine::Current().ui()); }
    // The element at a UI path ("HUD/..."), in window pixels.
    Rect At(const std::string& path) const {
        // The part before the first slash is looked up as an object by name, the rest as a path
        // below it: "HUD/VehicleUnlockPanel/Card/Vehicle" becomes "HUD" and
        // "VehicleUnlockPanel/Card/Vehicle".
        const size_t slash = path.find('/');
        engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
        engine::Transform* t = root ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
        auto* rt = t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) return {};
        const engine::Rect& r = rt->screenRect();
        // UI rects have y up and pictures y down, so the top edge comes from max y. In a window
        // 360 high, a rect from y 100 to 150 becomes 210 to 260.
        return Rect{r.min.x, height - r.max().y, r.max().x, height - r.min.y};
    }
};

// The added line break makes the match reach the end of a dump line, so a longer text that merely
// starts the same way does not pass.
bool Shows(const std::string& dump, const std::string& line) { return dump.find(line + "\n") != std::string::npos; }

// Pixels of a rect that differ from the plain colour behind the picture: the drawn vehicle.
int Drawn(const engine::render::FrameImage& f, const Rect& r, engine::Vec3 ground) {
    // One pixel is cut from each side to keep blended edges out of the count. A rect from 10 to 50
    // both ways is read from 11 to 49, which is 38 x 38 = 1444 pixels less those close to the
    // ground colour.
    const int x0 = static_cast<int>(r.x0) + 1, y0 = static_cast<int>(r.y0) + 1;
    const int x1 = static_cast<int>(r.x1) - 1, y1 = static_cast<int>(r.y1) - 1;
    if (x1 <= x0 || y1 <= y0) return 0;
    return (x1 - x0) * (y1 - y0) - f.Count(x0, y0, x1, y1, ground, 0.06f);
}

}  // namespace

TEST(GarageWindow, CardsWithPicturesThePurchasePopupAndTheOffer) {
    START_DISPLAY_OR_SKIP(display, 640, 360);

    WindowGame run;
    SaveSystem::SetCurrentTutorialStep(13);
    SaveSystem::SetTotalCash(500);
    run.LoadFirstScene();
    engine::GameObject* helper = engine::GameObject::Create("GarageTour");
    engine::GameObject::DontDestroyOnLoad(helper);
    auto* tour = helper->AddComponent<GarageTour>();

    const std::string base = ::testing::TempDir() + "/courier_garage_" + std::to_string(::getpid());
    const std::string garage = base + "_garage.png", unlock = base + "_unlock.png", offer = base + "_offer.png";
    // The run goes on 0.2 s past the last shot at 13.5, so that shot and the tour's last note both
    // fall inside it.
    auto report = engine::render::RunWindowedFor(run.game.eng, 13.7, {{10.0, garage}, {11.0, unlock}, {13.5, offer}});
    ASSERT_EQ(report.exitCode, 0);

    EXPECT_TRUE(Shows(tour->atGarage, std::string(kPanel) + "/Detail/Info/Name/Text text \"Scooter\"")) << tour->atGarage;
    EXPECT_TRUE(Shows(tour->atGarage, std::string(kPanel) + "/Cards/Content/Helicopter/Name/Text text \"Helicopter\""));
    // The backslash and n are two literal characters here: the dump keeps a text of two lines on
    // one line.
    EXPECT_TRUE(Shows(tour->atUnlock, "HUD/VehicleUnlockPanel/Card/Name/Text text \"Scooter\\n50CC\"")) << tour->atUnlock;
    EXPECT_TRUE(tour->accepted);
    // Only the start of the message is checked, so the test does not depend on which vehicle is
    // offered.
    EXPECT_NE(tour->atOffer.find("HUD/TryNewVehicleForNextPanel/Card/Message/Text text \"Would you like to ride the "),
              std::string::npos)
        << tour->atOffer;
    EXPECT_EQ(SaveSystem::TotalCash(), 320) << "the scooter bought for 180";

    engine::render::FrameImage g, u, o;
    ASSERT_TRUE(g.Load(garage));
    ASSERT_TRUE(u.Load(unlock));
    ASSERT_TRUE(o.Load(offer));
    // Each card's picture ground shows a vehicle drawn from its template.
    const engine::Vec3 ground(0.22f, 0.26f, 0.33f);
    ASSERT_EQ(tour->cardPictures.size(), 5u);
    for (size_t i = 0; i < tour->cardPictures.size(); ++i)
        EXPECT_GT(Drawn(g, tour->cardPictures[i], ground), 150) << "card " << i;
    EXPECT_GT(Drawn(g, tour->detailPicture, ground), 1500) << "the selected vehicle in the detail area";
    // The popups' pictures sit on their dark cards.
    const engine::Vec3 card(0.08f, 0.1f, 0.14f);
    EXPECT_GT(Drawn(u, tour->unlockPicture, card), 800) << "the unlocked vehicle";
    EXPECT_GT(Drawn(o, tour->offerPicture, card), 800) << "the offered vehicle";
    if (HasFailure() || std::getenv("COURIER_KEEP_FRAMES")) {
        std::printf("frames kept: %s, %s, %s\n", garage.c_str(), unlock.c_str(), offer.c_str());
    } else {
        unlink(garage.c_str());
        unlink(unlock.c_str());
        unlink(offer.c_str());
    }
}
