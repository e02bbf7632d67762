#include "Scripts/Character/Controller/MyCharacterController.h"

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/CharacterRigHandler.h"
#include "Scripts/Character/Controller/PlayerBehaviourBase.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/PlayerInteractionHandler.h"
#include "Scripts/PlayerItemHolder.h"

void MyCharacterController::Awake() {
    ClaimInstance();
}

engine::Vec2 MyCharacterController::_MoveInput() {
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
    if (PlayerItemHolder* holder = playerItemHolder.get()) co_await holder->Initialize();
    SetMainPlayerControls();
    co_await engine::NextFrame{};
}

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
    SwitchToThirdPerson();
    if (CameraSwitcher* s = CameraSwitcher::Instance()) s->SwitchCamera(transform(), s->ThirPersonCamera());
    isPlayerActive = true;
}

void MyCharacterController::RemoveMainPlayerControls() {
    isPlayerActive = false;
    if (auto* scan = playerInteractionHandler.get()) scan->SetEnabled(false);
    if (auto* mover = characterController.get()) mover->SetEnabled(false);
    if (PlayerBehaviourBase* b = currentPlayerBehaviourBase.get()) b->SetEnabled(false);
    if (MiniMapHandler* minimap = MiniMapHandler::Instance()) {
        minimap->SetMiniMap(false, nullptr);
        minimap->RemoveHighItem(minimapItem.get());
    }
    if (auto* item = minimapItem.get()) item->SetEnabled(false);
    if (auto* cam = minimapCamera.get()) cam->SetEnabled(false);
    if (CharacterAnimationHandler* a = characterAnimationHandler.get(); a && rootMotionSubscribed_) {
        a->onRootMotionPositionUpdate = nullptr;
        rootMotionSubscribed_ = false;
    }
    if (onCloseCurrentBehaviour) {
        auto call = std::move(onCloseCurrentBehaviour);
        onCloseCurrentBehaviour = nullptr;
        call();
    }
}

void MyCharacterController::SwitchTo(PlayerBehaviourBase* behaviour) {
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
