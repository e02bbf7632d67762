#pragma once
// The gameplay scene's managers on open ground, started through the real start-up: the HUD with its
// popups and the garage, the wallet, the sounds, the order loop, the vehicle entry and the roster of
// content's vehicles at a spawn point, and the courier. The services' test ads pay rewarded videos
// when a test asks for them.
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SoundManager.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "Scripts/VehicleSelection/VehicleSelection.h"
#include "Scripts/VehicleSelection/VehicleSelectionCard.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/services/services.h"
#include "engine/ui/ui_dump.h"
#include "engine/ui/ui_input.h"
#include "game_fixture.h"
#include "riding.h"
#include "gameplay/Garage.h"
#include "gameplay/Hud.h"
#include "gameplay/Scenes.h"
#include "gameplay/Sounds.h"
#include "player/Courier.h"
#include "services/ServicesRoot.h"
#include "vehicles/Vehicles.h"

struct GarageScene : GameFixture {
    static constexpr float kRewardSeconds = 1.0f;
    static constexpr const char* kPanel = "HUD/Menu/Card/Panels/VehicleSelection";

    engine::InputSystem& input = eng.input();
    content::Courier courier;
    GameplayUIManager* hud = nullptr;
    VehicleSelection* garage = nullptr;
    InventoryManager* inventory = nullptr;
    SoundManager* sound = nullptr;
    OrderManagementSystem* orders = nullptr;
    EnterExitVehicleManager* entry = nullptr;
    VehicleManager* roster = nullptr;
    GameplayManager* gameplay = nullptr;
    engine::Transform* spawn = nullptr;
    OrderInfoSO burger;
    bool withAds = false;

    // Saved values a test wants are written before Begin builds and starts the scene.
    explicit GarageScene(bool ads = true, int tutorialStep = 13) : withAds(ads) {
        SaveSystem::SetCurrentTutorialStep(tutorialStep);
    }

    void Begin() {
        if (withAds) {
            engine::services::Settings s = QuietServices();
            s.adFill = 1;
            s.adInitSeconds = 0.1f;
            s.adLoadSeconds = 0.1f;
            s.rewardSeconds = kRewardSeconds;
            engine::services::Services::Install(s);
            // Only what a test asks for shows: no app-open ad or banners.
            AdsRemoteSettings policy;
            policy.CanShowAppOpen = false;
            policy.CanShowBanner = false;
            policy.CanShowRectBanner = false;
            AdsCaller::SetRemoteSettings(policy);
            content::BuildServicesRoot();
        }
        engine::Physics::ResetLayers();
        content::RegisterGameLayers();
        AddGround(400);
        engine::GameObject* start = engine::GameObject::Create("SpawnPos");
        courier = content::BuildCourier(start->transform(), engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        hud = content::BuildHud();
        garage = hud->vehicleSelection.get();
        engine::GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();
        inventory = engine::GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        sound = content::BuildSoundManager();
        orders = engine::GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        // One item, and delivery areas around the start beyond the nearest a pick-up may be.
        burger.itemName = "Cheese Burger";
        burger.itemPrice = 7;
        orders->orderInfoSOList = {&burger};
        orders->pickUpInteractablePoint = &content::PickUpPointTemplate();
        orders->dropInteractablePoint = &content::DropPointTemplate();
        auto* areas = engine::GameObject::Create("DeliveryAreas");
        for (int i = 0; i < 4; ++i) {
            auto* a = engine::GameObject::Create("Area" + std::to_string(i + 1), areas->transform());
            a->transform()->SetPosition(engine::Vec3(i % 2 ? 30.0f : -30.0f, 0, i < 2 ? 30.0f : -30.0f));
        }
        orders->deliveryPointParentTrans = areas->transform();
        entry = engine::GameObject::Create("EnterExitVehicleManager")->AddComponent<EnterExitVehicleManager>();
        roster = engine::GameObject::Create("VehicleManager")->AddComponent<VehicleManager>();
        roster->vehicleBaseList = content::VehicleRoster();
        spawn = engine::GameObject::Create("VehicleSpawnPoint")->transform();
        spawn->SetPosition(engine::Vec3(3, 0, 4));
        roster->defaultVehicleSpawnVehicleTrans = spawn;
        gameplay = engine::GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        gameplay->spawnPosTrans = start->transform();
        rt.AdvanceUntil([&] { return gameplay->IsInitialize(); }, 10, kDt);
        ASSERT_TRUE(gameplay->IsInitialize());
        // The ads are up 3 s after the services started, their first loads shortly after.
        if (withAds) Seconds(3.5f);
    }

    MyCharacterController* player() const { return courier.controller; }
    // The loop's next offer, accepted as the phone would, with a countdown of seconds.
    void AcceptOrder(int seconds) {
        orders->orderCompleteDuration = seconds;
        rt.AdvanceUntil([&] { return orders->IsOfferStanding(); }, 20, kDt);
        ASSERT_TRUE(orders->IsOfferStanding());
        orders->OrderAccepted();
        Frames(1);
    }
    VehicleBase* Current() const { return roster->CurrentVehicleBase(); }
    VehicleSelectionCard* Card(int i) const { return garage->Card(i); }

    std::string Screen() { return engine::DumpUI(eng.ui()); }
    bool Shows(const std::string& line) { return Screen().find(line + "\n") != std::string::npos; }
    // Presses a UI object by its path, as a player's tap would, and lets the frame run.
    void Click(const std::string& path) {
        ASSERT_TRUE(engine::UIInputBridge::ScriptClick(eng.ui(), path)) << path;
        Frames(2);
    }
    // The menu from the HUD's button, then its garage tab.
    void OpenGarage() {
        Click("HUD/Controls/VehicleSelection");
        Click("HUD/Menu/Card/Tabs/GarageTab");
    }
    void SelectCard(const std::string& vehicle) { Click(std::string(kPanel) + "/Cards/Content/" + vehicle); }
    void Press(const char* button) { Click(std::string(kPanel) + "/Detail/Buttons/" + button); }

    uint64_t Plays(engine::Ref<engine::AudioSource> SoundManager::*field) const {
        return (sound->*field)->playCount();
    }

    // The rewarded video on screen, kept up to its end or closed half way, then the reward's delay.
    static engine::services::AdNetwork& Net() { return engine::services::Services::Get().ads(); }
    bool RewardedVideoUp() const {
        const engine::services::Ad* ad = Net().fullScreenAd();
        return ad && ad->format() == engine::services::AdFormat::Rewarded;
    }
    void RealSeconds(float s) {
        for (float t = 0; t < s; t += kDt) rt.Step(kDt);
    }
    void Watch(bool toTheEnd) {
        ASSERT_TRUE(RewardedVideoUp());
        RealSeconds(toTheEnd ? kRewardSeconds + 0.1f : kRewardSeconds * 0.5f);
        Click("ServiceOverlay/TestAdPanel/CloseButton");
        ASSERT_FALSE(RewardedVideoUp());
        // The reward follows 1 s after the close; the next video loads and the facade's guard lapses.
        Seconds(1.2f);
    }

    // Walks up to the vehicle's gate point and presses EnterVehicle; waits until the fade has cleared.
    void GetOn(VehicleBase* v) {
        StepUpAndEnter(*this, player(), v);
        Seconds(0.3f);
        rt.AdvanceUntil([&] { return !hud->TransitionPanelShown(); }, 3, kDt);
    }
};
