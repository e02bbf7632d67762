/*
 * Hands the player's controls between walking and riding. SetMainPlayerControls switches the
 * on-foot parts on and RemoveMainPlayerControls switches them off. A completed ride takes
 * handOverState from OnFoot through Entering to Seated, then through Exiting back to OnFoot; an
 * entry that fails its checks goes back to OnFoot. Each hand-over has its own ticket from
 * handOver_, and the callbacks that advance it compare that ticket first, since they may arrive
 * late. Physics steps and root motion go to the current behaviour.
 */
#include "Scripts/Character/Controller/MyCharacterController.h"

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/CharacterRigHandler.h"
#include "Scripts/Character/Controller/PlayerBehaviourBase.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/PlayerInteractionHandler.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/core/tween.h"

void MyCharacterController::Awake() {
    ClaimInstance();
}

engine::Vec2 MyCharacterController::_MoveInput() {
    // While overridden, callers get the stored value, which other code may set; otherwise each
    // call reads the hub afresh and overwrites it, with zero if there is no hub.
    if (overrideUserInput) return moveInput;
    ControlsInputManager* hub = ControlsInputManager::Instance();
    moveInput = hub ? hub->_MoveInput() : engine::Vec2(0);
    return moveInput;
}

PlayerBehaviourBase* MyCharacterController::_ThirdPersonBehaviour() const {
    return thirdPersonHandler.get();
}
PlayerBehaviourBase* MyCharacterController::_FirstPersonBehaviour() const {
    return firstPersonHandler.get();
}
CharacterRigHandler* MyCharacterController::GetCharacterRigHandler() const {
    return characterRigHandler.get();
}
PlayerInteractionHandler* MyCharacterController::GetPlayerInteractionHandler() const {
    return playerInteractionHandler.get();
}
PlayerItemHolder* MyCharacterController::GetPlayerItemHolder() const {
    return playerItemHolder.get();
}

engine::Transform* MyCharacterController::GetItemHoldingParentTrans() const {
    CharacterRigHandler* rig = characterRigHandler.get();
    return rig ? rig->ItemHoldingPosParentTrans() : nullptr;
}

engine::MultiAimConstraint* MyCharacterController::_SpineMultiAimConstraint() const {
    CharacterRigHandler* rig = characterRigHandler.get();
    return rig ? rig->SpineMultiAimConstraint() : nullptr;
}

engine::VirtualCamera* MyCharacterController::ThirdPersonCamera() const {
    CameraSwitcher* s = CameraSwitcher::Instance();
    return s ? s->ThirPersonCamera() : nullptr;
}

void MyCharacterController::FixedUpdate() {
    if (PlayerBehaviourBase* b = currentPlayerBehaviourBase.get()) b->CustomFixedUpdate();
}

engine::Routine MyCharacterController::Initialize() {
    if (CameraSwitcher* s = CameraSwitcher::Instance()) mainCamera = s->mainCamera;
    // The item holder finishes its own setup before the player gets control, so on-foot play does
    // not start with a half-prepared holder.
    if (PlayerItemHolder* holder = playerItemHolder.get()) co_await holder->Initialize();
    SetMainPlayerControls();
    co_await engine::NextFrame{};
}

// Used both at start-up and on every return from a vehicle, so each step must tolerate being
// repeated.
void MyCharacterController::SetMainPlayerControls() {
    MiniMapHandler* minimap = MiniMapHandler::Instance();
    if (minimap) {
        minimap->SetMiniMap(true, minimapCamera.get());
        minimap->AddHighlightItem(minimapItem.get());
    }
    if (auto* item = minimapItem.get()) item->SetEnabled(true);
    if (auto* cam = minimapCamera.get()) cam->SetEnabled(true);
    // One subscription however often control is taken, so the pace never doubles.
    if (CharacterAnimationHandler* a = characterAnimationHandler.get(); a && !rootMotionSubscribed_) {
        // The callback holds a Ref and checks it on each call, so root motion arriving after the
        // controller is gone does nothing.
        engine::Ref<MyCharacterController> self(this);
        a->onRootMotionPositionUpdate = [self](engine::Vec3 delta) {
            if (MyCharacterController* c = self.get()) c->OnRootMotionPositionChange(delta);
        };
        rootMotionSubscribed_ = true;
    }
    stopMovement = false;
    stopRotation = false;
    if (auto* mover = characterController.get()) mover->SetEnabled(true);
    if (auto* scan = playerInteractionHandler.get()) scan->SetEnabled(true);
    // Control comes back in third person, even if the first-person behaviour was current when it
    // was taken away.
    SwitchToThirdPerson();
    // This counts as a camera switch towards the next interstitial: with that ad setting on, a
    // count from 0 and no other switches, three calls raise the count to 3 and the fourth requests
    // the ad.
    if (CameraSwitcher* s = CameraSwitcher::Instance()) s->SwitchCamera(transform(), s->ThirPersonCamera());
    isPlayerActive = true;
}

void MyCharacterController::RemoveMainPlayerControls() {
    isPlayerActive = false;
    if (auto* scan = playerInteractionHandler.get()) scan->SetEnabled(false);
    if (auto* mover = characterController.get()) mover->SetEnabled(false);
    // The behaviour is disabled but stays current, so SwitchTo can still find it and turn it off
    // when control returns.
    if (PlayerBehaviourBase* b = currentPlayerBehaviourBase.get()) b->SetEnabled(false);
    if (MiniMapHandler* minimap = MiniMapHandler::Instance()) {
        minimap->SetMiniMap(false, nullptr);
        minimap->RemoveHighItem(minimapItem.get());
    }
    if (auto* item = minimapItem.get()) item->SetEnabled(false);
    if (auto* cam = minimapCamera.get()) cam->SetEnabled(false);
    if (CharacterAnimationHandler* a = characterAnimationHandler.get(); a && rootMotionSubscribed_) {
        // Clearing the callback and the flag together lets the next SetMainPlayerControls
        // subscribe again; with the flag left set, the character would get no root motion after a
        // ride.
        a->onRootMotionPositionUpdate = nullptr;
        rootMotionSubscribed_ = false;
    }
    if (onCloseCurrentBehaviour) {
        // The callback runs once. It is moved out and the member emptied before the call, so it
        // can register a successor or come back into this method without being run twice or wiping
        // the new one.
        auto call = std::move(onCloseCurrentBehaviour);
        onCloseCurrentBehaviour = nullptr;
        call();
    }
}

void MyCharacterController::SwitchTo(PlayerBehaviourBase* behaviour) {
    // The old behaviour goes off before the new one comes on, so the two are not enabled together.
    // Passing the current one turns it off and on again, and passing null leaves no behaviour.
    if (PlayerBehaviourBase* b = currentPlayerBehaviourBase.get()) b->SetEnabled(false);
    currentPlayerBehaviourBase = behaviour;
    if (behaviour) behaviour->SetEnabled(true);
}

void MyCharacterController::SwitchToThirdPerson() {
    SwitchTo(thirdPersonHandler.get());
}
void MyCharacterController::SwitchToFirstPerson() {
    SwitchTo(firstPersonHandler.get());
}

void MyCharacterController::SetPlayerMesh(bool state) {
    if (engine::GameObject* mesh = playerMeshObj.get()) mesh->SetActive(state);
}

void MyCharacterController::OnRootMotionPositionChange(engine::Vec3 deltaPos) {
    if (PlayerBehaviourBase* b = currentPlayerBehaviourBase.get()) b->RootMovement(deltaPos);
}

// --- getting into a vehicle and out of it ----------------------------------------------------------

void MyCharacterController::OnEnterVehicle(EnterVehicleInteractable* point, bool skipTransition,
                                           bool useTransitionPanel) {
    VehicleBase* vehicle = point ? point->GetVehicleBase() : nullptr;
    // One hand-over at a time, and only from on foot: a second one would seat the rider twice.
    if (!vehicle || handOverState != HandOverState::OnFoot) return;
    // The state changes before the coroutine starts, so further requests are refused during the
    // fade as well.
    handOverState = HandOverState::Entering;
    // Entries and exits both take a new ticket: if an entry holds 5, the following exit holds 6,
    // and a late callback from the entry no longer matches.
    ++handOver_;
    vehicle->PlayerTakingThisVehicle();
    StartCoroutine(GetIn(vehicle, skipTransition, useTransitionPanel));
}

// Takes the vehicle as a Ref because it can disappear during the waits; it is tested again after
// the fade and inside the callbacks. The controls are removed only after the first test, which is
// why that early way out need not restore them.
engine::Routine MyCharacterController::GetIn(engine::Ref<VehicleBase> vehicleRef, bool skipTransition,
                                             bool useTransitionPanel) {
    const uint64_t ticket = handOver_;
    if (useTransitionPanel) {
        if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetTransitionPanel(true, 0);
        co_await engine::WaitForSeconds{0.25f};
    }
    if (!vehicleRef) {
        // The vehicle went during the fade: stay on foot with the controls.
        handOverState = HandOverState::OnFoot;
        if (useTransitionPanel)
            if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetTransitionPanel(false, 0);
        co_return;
    }
    if (auto* scan = playerInteractionHandler.get()) scan->SetEnabled(false);
    // From here _MoveInput returns the stored value instead of the player's live input, until the
    // player is seated or back on foot.
    overrideUserInput = true;
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetCharacterControls(false);
    MyCustomLogs::Log("ReachedAtGate");
    if (CharacterAnimationHandler* a = characterAnimationHandler.get()) a->SetMovementAnimation(engine::Vec2(0));
    RemoveMainPlayerControls();

    engine::Vec3 toSeat(0);
    VehicleSeatInfoBase* seat = vehicleRef->GetVehicleSeatInfoBase();
    if (engine::Transform* seatPoint = seat ? seat->VehicleSeatPosTrans() : nullptr)
        toSeat = seatPoint->position() - transform()->position();
    // Dropping the height keeps the body upright while it faces the seat: an offset of (3, 1, 4)
    // becomes (3, 0, 4) and then (0.6, 0, 0.8). The length test avoids dividing by zero when the
    // player stands directly above or below the seat, or when there is no seat point.
    toSeat.y = 0;
    toSeat = glm::length(toSeat) > 0.00001f ? glm::normalize(toSeat) : engine::Vec3(0);
    engine::Ref<MyCharacterController> self(this);
    // The rest of the entry hangs on this zero-length turn completing, so the vehicle is asked to
    // seat the player after the turn has been applied.
    engine::Tweens::Rotate(transform(), engine::math::LookRotation(toSeat), 0)
        .OnComplete([self, vehicleRef, skipTransition, useTransitionPanel, ticket] {
            MyCharacterController* me = self.get();
            if (!me || me->handOver_ != ticket) return;
            VehicleBase* vehicle = vehicleRef.get();
            // By now the controls are already off, so a vehicle that is gone or inactive needs the
            // full return through BackOnFoot, not just a change of state.
            if (!vehicle || !vehicle->gameObject()->activeInHierarchy()) {
                me->BackOnFoot(useTransitionPanel);
                return;
            }
            auto onStart = [self, vehicleRef] {
                MyCharacterController* c = self.get();
                VehicleBase* v = vehicleRef.get();
                if (c && v)
                    if (CharacterAnimationHandler* a = c->characterAnimationHandler.get())
                        a->SetVehicleTypeIndex(static_cast<int>(v->GetVehicleType()));
            };
            // The vehicle calls this once; a second call from a faulty vehicle is ignored.
            auto done = std::make_shared<bool>(false);
            // The flag is shared through a pointer so that copies of this callback see the same
            // value; a plain captured bool would be separate in each copy.
            auto onSeated = [self, vehicleRef, useTransitionPanel, ticket, done] {
                MyCharacterController* c = self.get();
                VehicleBase* v = vehicleRef.get();
                if (*done || !c || !v || c->handOver_ != ticket) return;
                *done = true;
                // Zero local position and identity rotation place the player exactly on its
                // parent, removing any offset left from getting in.
                c->transform()->SetLocalPosition(engine::Vec3(0));
                c->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
                v->TakeVehicleControls(c, c->characterRigHandler.get());
                c->overrideUserInput = false;
                // OnExitVehicle accepts a request only in this state, so leaving becomes possible
                // once the vehicle has been given its controls.
                c->handOverState = HandOverState::Seated;
                if (useTransitionPanel)
                    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetTransitionPanel(false, 0.5f);
            };
            vehicle->EnteringVehicle(me->transform(), onStart, onSeated, skipTransition);
        });
    // The coroutine may end before the player is seated; the callbacks finish the entry, so its
    // end is no sign of completion.
    co_await engine::NextFrame{};
}

void MyCharacterController::OnExitVehicle(EnterVehicleInteractable* point, bool, bool useTransitionPanel) {
    // A request made while still getting in is dropped, not queued. The unnamed bool parameter is
    // ignored.
    if (handOverState != HandOverState::Seated) return;
    handOverState = HandOverState::Exiting;
    ++handOver_;
    StartCoroutine(GetOut(point, useTransitionPanel));
}

engine::Routine MyCharacterController::GetOut(engine::Ref<EnterVehicleInteractable> pointRef, bool useTransitionPanel) {
    const uint64_t ticket = handOver_;
    if (useTransitionPanel) {
        if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetTransitionPanel(true, 0);
        co_await engine::WaitForSeconds{0.25f};
    }
    overrideUserInput = true;
    // The point is resolved after the fade, so one destroyed during the wait is noticed here and
    // the player goes straight back on foot.
    EnterVehicleInteractable* point = pointRef.get();
    VehicleBase* vehicle = point ? point->GetVehicleBase() : nullptr;
    if (!vehicle) {
        BackOnFoot(useTransitionPanel);
        co_return;
    }
    engine::Ref<MyCharacterController> self(this);
    auto done = std::make_shared<bool>(false);
    vehicle->ExitingVehicle(
        transform(), [] {},
        [self, useTransitionPanel, ticket, done] {
            MyCharacterController* c = self.get();
            // A repeated call, or one arriving after a newer hand-over has begun, must not pull
            // the player out of the next vehicle.
            if (*done || !c || c->handOver_ != ticket) return;
            *done = true;
            c->BackOnFoot(useTransitionPanel);
        },
        true);
    co_await engine::NextFrame{};
}

// The common ending for exits and for entries that fail after the controls were removed. It undoes
// what GetIn changed: parent, controls, on-screen buttons, vehicle type and input override.
void MyCharacterController::BackOnFoot(bool useTransitionPanel) {
    GameplayManager* gameplay = GameplayManager::Instance();
    // Leaves the vehicle's hierarchy first, so the player no longer moves with it when the mover
    // is switched on; without a gameplay manager the player gets no parent.
    transform()->SetParent(gameplay ? gameplay->SpawnPosTrans() : nullptr, true);
    SetMainPlayerControls();
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetCharacterControls(true);
    if (CharacterAnimationHandler* a = characterAnimationHandler.get()) a->SetVehicleTypeIndex(0);
    overrideUserInput = false;
    // Set last, so a new entry is accepted only after the on-foot controls have been restored.
    handOverState = HandOverState::OnFoot;
    if (useTransitionPanel)
        if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetTransitionPanel(false, 1);
}
