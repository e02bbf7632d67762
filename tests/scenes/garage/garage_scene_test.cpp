// The menu's garage through a whole game from its first scene on a fresh store, pressed through the UI and
// ridden with the keys: a video for the car closed early pays nothing, and once the cash allows (set
// with the prefs command, as `courier prefs set TotalCash int 180` does) the car is bought, spawned
// where the motorbike stood, and ridden away.
#include <sstream>
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Vehicle/BikeController.h"
#include "Scripts/Vehicle/CarController.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "city/city_builder.h"
#include "engine/core/prefs.h"
#include "engine/core/prefs_cli.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/services/services.h"
#include "engine/ui/ui_dump.h"
#include "engine/ui/ui_input.h"
#include "game_fixture.h"
#include "riding.h"
#include "gameplay/Scenes.h"

namespace {

using engine::Key;
using engine::Vec3;
namespace svc = engine::services;

constexpr const char* kPanel = "HUD/Menu/Card/Panels/VehicleSelection";

struct GarageGame : GameFixture {
    engine::InputSystem& input = eng.input();

    GarageGame() {
        engine::Physics::ResetLayers();
        // Test ads that fill, short to watch.
        svc::Settings s = QuietServices();
        s.adFill = 1;
        s.adInitSeconds = 0.2f;
        s.adLoadSeconds = 0.2f;
        s.rewardSeconds = 2.0f;
        svc::Services::Install(s);
    }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    bool Shows(const std::string& line) { return Screen().find(line + "\n") != std::string::npos; }
    void Click(const std::string& path) {
        ASSERT_TRUE(engine::UIInputBridge::ScriptClick(eng.ui(), path)) << path;
        Frames(2);
        EXPECT_EQ(CountLines("Scripted cannot click"), 0) << path << " was covered";
    }
    void CloseFullScreenAd() {
        if (svc::Services::Get().ads().fullScreenAd()) Click("ServiceOverlay/TestAdPanel/CloseButton");
    }
    void RealSeconds(float s) {
        for (float t = 0; t < s; t += kDt) rt.Step(kDt);
    }
};

TEST_F(GarageGame, AVideoClosedEarlyPaysNothingAndTheCarIsBoughtSpawnedAndRidden) {
    content::StartGame();
    rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); }, 15,
                    kDt);
    ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
    Seconds(1.5f);  // the loading panel hides
    // The app-open ad of the start, if it came up.
    RealSeconds(4.0f);
    CloseFullScreenAd();
    Seconds(1.0f);

    VehicleManager* roster = VehicleManager::Instance();
    ASSERT_NE(dynamic_cast<BikeController*>(roster->CurrentVehicleBase()), nullptr) << "a fresh install's motorbike";
    const Vec3 spawn = engine::GameObject::Find(city::kVehicleSpawnName)->transform()->position();
    EXPECT_EQ(SaveSystem::TotalCash(), 0);

    // The garage from the HUD's menu: the car's card shows it locked, a video short of its price.
    Click("HUD/Controls/VehicleSelection");
    Click("HUD/Menu/Card/Tabs/GarageTab");
    ASSERT_TRUE(Shows(std::string(kPanel) + "/Cards/Content/Car/Locked/Label text \"LOCKED\""));
    EXPECT_TRUE(Shows(std::string(kPanel) + "/Cards/Content/Car/Locked/Videos/AdCounter text \"0/1\""));
    Click(std::string(kPanel) + "/Cards/Content/Car");
    EXPECT_TRUE(Shows(std::string(kPanel) + "/Detail/Info/Name/Text text \"Car\""));

    // Not enough cash: the notice, nothing bought.
    Click(std::string(kPanel) + "/Detail/Buttons/Purchase/Buy");
    EXPECT_TRUE(Shows(std::string(kPanel) + "/Detail/Buttons/NotEnoughCash/Text text \"Not Enough Cash\""));
    EXPECT_FALSE(SaveSystem::GetVehicleUnlockStatus(1));

    // A video closed before its end pays nothing.
    Seconds(0.6f);
    Click(std::string(kPanel) + "/Detail/Buttons/Purchase/WatchVideo");
    ASSERT_NE(svc::Services::Get().ads().fullScreenAd(), nullptr) << "the test ad is up";
    RealSeconds(1.0f);
    Click("ServiceOverlay/TestAdPanel/CloseButton");
    Seconds(2.0f);
    EXPECT_FALSE(SaveSystem::GetVehicleUnlockStatus(1));
    EXPECT_EQ(engine::Prefs::GetInt("UnlockCurrentSelectedVehicle1", 0), 0);
    EXPECT_TRUE(Shows(std::string(kPanel) + "/Cards/Content/Car/Locked/Videos/AdCounter text \"0/1\""));
    Click("HUD/Menu/Card/Header/Close");

    // The cash of the price, set through the prefs command on the running game's store.
    std::ostringstream out, err;
    ASSERT_EQ(engine::RunPrefsCommand(engine::Prefs::Store(), {"set", "TotalCash", "int", "180"}, out, err), 0)
        << err.str();
    Click("HUD/Controls/VehicleSelection");
    Click("HUD/Menu/Card/Tabs/GarageTab");
    Click(std::string(kPanel) + "/Cards/Content/Car");
    Click(std::string(kPanel) + "/Detail/Buttons/Purchase/Buy");
    EXPECT_EQ(SaveSystem::TotalCash(), 0) << "exactly the price";
    EXPECT_EQ(SaveSystem::TotalXP(), 10);
    EXPECT_TRUE(SaveSystem::GetVehicleUnlockStatus(1));
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 1);
    EXPECT_TRUE(Shows("HUD/VehicleUnlockPanel/Card/Name/Text text \"Car\\n50CC\"")) << Screen();
    EXPECT_TRUE(Shows("HUD/Header/Cash/CashText text \"$00\""));
    Click("HUD/VehicleUnlockPanel/Card/Close");
    Click("HUD/Menu/Card/Header/Close");
    EXPECT_EQ(Screen().find("HUD/Menu/"), std::string::npos) << "the menu is closed";

    // The car stands where the motorbike stood.
    auto* car = dynamic_cast<CarController*>(roster->CurrentVehicleBase());
    ASSERT_NE(car, nullptr);
    EXPECT_LT(glm::length(car->transform()->position() - spawn), 0.5f);
    Seconds(1.0f);

    // Up to its door, in, and away up the street.
    MyCharacterController* courier = MyCharacterController::Instance();
    StepUpAndEnter(*this, courier, car);
    Seconds(1.5f);
    ASSERT_TRUE(courier->IsSeated());
    EXPECT_TRUE(car->IsControlledByPlayer());
    const Vec3 start = car->transform()->position();
    input.FeedKey(Key::W, true);
    Seconds(2.5f);
    input.FeedKey(Key::W, false);
    EXPECT_GT(car->CurrentSpeed(), 15.0f);
    EXPECT_GT(glm::length(car->transform()->position() - start), 6.0f) << "the car was driven";
    input.FeedKey(Key::Space, true);
    rt.AdvanceUntil([&] { return car->CurrentSpeed() < 1.0f; }, 10, kDt);
    input.FeedKey(Key::Space, false);
    TapKey(*this, Key::Q);
    Seconds(1.0f);
    EXPECT_FALSE(courier->IsSeated());

    // The purchase outlives the run: the saved values a next start reads.
    EXPECT_EQ(engine::Prefs::GetInt("VehicleUnlock1", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 1);
}

}  // namespace
