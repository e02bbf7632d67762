#pragma once
// The gameplay scene as content builds it, started from a saved tutorial step, with the moves a
// player makes: keys, drags, getting on and off the motorbike, walking up to a customer.
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/TutorialHandler.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "engine/core/prefs.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "game_fixture.h"
#include "riding.h"
#include "gameplay/Scenes.h"

struct TutorialWorld : GameFixture {
    static constexpr int kNoSave = -1000;
    engine::InputSystem& input = eng.input();
    AdsCaller* ads = nullptr;  // counts the interstitials asked for

    TutorialWorld() { engine::Physics::ResetLayers(); }

    // Builds the scene with the step saved (none: a fresh store) and runs its start-up.
    void Start(int savedStep = kNoSave) {
        if (savedStep != kNoSave) SaveSystem::SetCurrentTutorialStep(savedStep);
        ads = engine::GameObject::Create("AdsCaller")->AddComponent<AdsCaller>();
        content::BuildGameplayScene();
        rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                        15, kDt);
        ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
        Seconds(1.2f);  // the loading panel hides
    }

    static TutorialHandler* Tutorial() { return TutorialHandler::Instance(); }
    static OrderManagementSystem* Orders() { return OrderManagementSystem::Instance(); }
    static GameplayUIManager* Hud() { return GameplayUIManager::Instance(); }
    static MyCharacterController* Courier() { return MyCharacterController::Instance(); }
    static VehicleBase* Bike() { return VehicleManager::Instance()->CurrentVehicleBase(); }
    static int Saved() { return SaveSystem::CurrentTutorialStep(); }
    static bool Shown(const engine::Ref<engine::GameObject>& hint) { return hint && hint->activeInHierarchy(); }
    // A hint sits on the HUD button of that type.
    static bool OnButton(const engine::Ref<engine::GameObject>& hint, InteractableBtnType type) {
        engine::Transform* button = Hud()->GetInteractableBtnTrans(type);
        return hint && button && hint->transform()->parent() == button;
    }
    static bool ExitButtonShown() { return Hud()->InteractableBtnShown(InteractableBtnType::ExitVehicle); }

    template <class F>
    bool RunUntil(F done, float maxSeconds) {
        rt.AdvanceUntil(done, maxSeconds, kDt);
        return done();
    }
    bool Click(const std::string& path) {
        std::string why;
        const bool ok = eng.ui().ClickPath(path, &why);
        EXPECT_TRUE(ok) << why;
        Frames(1);
        return ok;
    }
    void Tap(engine::Key k) { TapKey(*this, k); }
    void Drag(engine::Vec2 delta) {
        input.InjectDrag(delta);
        Frames(1);
    }
    // Up to the bike's gate, then on.
    void GetOnTheBike() {
        VehicleBase* bike = Bike();
        ASSERT_NE(bike, nullptr);
        Courier()->transform()->SetPosition(bike->VehicleCornersTransList().back()->position() + engine::Vec3(0, 0.05f, 0));
        ASSERT_TRUE(RunUntil([&] { return EnterExitVehicleManager::Instance()->CurrentVehicleBase() == bike; }, 3));
        Tap(engine::Key::E);
        ASSERT_TRUE(RunUntil([] { return Courier()->IsSeated(); }, 3));
        Seconds(0.5f);
    }
    void GetOff() {
        Tap(engine::Key::Q);
        ASSERT_TRUE(RunUntil([] { return Courier()->IsPlayerActive() && !Courier()->IsSeated(); }, 3));
        Seconds(0.3f);
    }
    // The tutorial's customers stand where the test puts them: metres ahead of the bike on its pavement.
    void PlaceTutorialAreas(float pickUpAhead, float dropAhead) {
        const engine::Vec3 at = Bike()->transform()->position();
        Orders()->tutorialPickUpTargetPointTrans->SetPosition(at + engine::Vec3(1.0f, 0, pickUpAhead));
        Orders()->tutorialDropTargetPointTrans->SetPosition(at + engine::Vec3(1.0f, 0, dropAhead));
    }
    void AcceptNextOffer() {
        ASSERT_TRUE(RunUntil([] { return Orders()->IsOfferStanding(); }, 20)) << "an order is offered";
        Orders()->OrderAccepted();
        ASSERT_NE(Orders()->CurrentPickUpInteractablePoint(), nullptr);
    }
    // Stands the courier a metre in front of a point's customer, facing it, once it has one.
    void WalkUpTo(CustomerPointBase* point) {
        ASSERT_TRUE(RunUntil([&] { return point->CurrentNPCBase() != nullptr; }, 3)) << "the customer stands there";
        const engine::Vec3 spot = point->transform()->position();
        engine::Vec3 from = Courier()->transform()->position() - spot;
        from.y = 0;
        const engine::Vec3 dir = glm::length(from) > 0.1f ? glm::normalize(from) : engine::Vec3(0, 0, -1);
        Courier()->transform()->SetPositionAndRotation(spot + dir * 1.0f + engine::Vec3(0, 0.2f, 0),
                                                       engine::math::LookRotation(-dir));
        Seconds(0.5f);
    }
    bool HoldsPacket() const { return Courier()->playerItemHolder->HasItem(); }
};
