/*
 * Runs the pick-up and drop points of an order from placing to return. A spawn places a customer
 * and, at a pick-up, puts a packet in its hand; Update measures the player's distance and switches
 * the flashing button and the pulsing label. The handover in OnInteract passes the packet on and
 * starts the walk away, whose end sends the point back to its pool, where OnDeSpawn releases what
 * is still tied to it. These steps share currentNPCBase, deliveryPacketTrans and isFlashing, so a
 * step that gives the packet away must clear its field.
 */
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/NPCPathHandler/NavPathQueueManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"

using engine::Vec3;

namespace {
// Takes h from 0 to 1 once round the colour wheel. For h = 0 the three terms clamp to 1, 0, 0
// (red), for 0.5 to 0, 1, 1 (cyan), and for 1 to red again, so the ends join without a jump.
engine::Color Hue(float h) {
    // Fully saturated, full value.
    const float r = std::clamp(std::fabs(h * 6 - 3) - 1, 0.0f, 1.0f);
    const float g = std::clamp(2 - std::fabs(h * 6 - 2), 0.0f, 1.0f);
    const float b = std::clamp(2 - std::fabs(h * 6 - 4), 0.0f, 1.0f);
    return engine::Color(r, g, b, 1);
}
engine::Image* ExitButton() {
    GameplayUIManager* hud = GameplayUIManager::Instance();
    return hud ? hud->ExitButttton.get() : nullptr;
}
// The button's own colour once the flash ends (white when the HUD does not say).
engine::Color ExitButtonRestColor() {
    GameplayUIManager* hud = GameplayUIManager::Instance();
    return hud ? hud->exitButtonRestColor : engine::Color::White();
}
// An order's progression, numbered by the accepted-order count; nothing without the facade.
void SendProgression(ProgressionStatus status, std::string_view state) {
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->ProgressionEventOrdersMode(status, state, a->CurrentOrders);
}
// An item without a pool marker is only deactivated, so it stays in existence.
void ReturnToItsPool(engine::Transform* item) {
    if (auto* marker = item->gameObject()->GetComponent<ObjectToPool>())
        marker->ReturnToPool();
    else
        item->gameObject()->SetActive(false);
}
}  // namespace

NPCBase* CustomerPointBase::CurrentNPCBase() const {
    return currentNPCBase.get();
}

std::optional<GenderType> CustomerPointBase::CustomerGender() const {
    if (NPCBase* c = currentNPCBase.get()) return c->GetGenderType();
    return std::nullopt;
}

engine::Text* PickUpInteractablePoint::Label() const {
    GameplayUIManager* hud = GameplayUIManager::Instance();
    return hud ? hud->Pickup.get() : nullptr;
}
engine::Text* DropInteractablePoint::Label() const {
    GameplayUIManager* hud = GameplayUIManager::Instance();
    return hud ? hud->DropOff.get() : nullptr;
}

// Null outside an interaction, because the base resets the controller when the interaction ends.
PlayerItemHolder* CustomerPointBase::InteractingHolder() const {
    MyCharacterController* c = myCharacterController.get();
    return c ? c->playerItemHolder.get() : nullptr;
}

void CustomerPointBase::OnEnable() {
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    // On this path playerTrans_ is left as it was; while it is empty, DetectPlayerDistance does
    // nothing.
    if (!player) {
        engine::Log::Error("Player NOT found! Check tag.");
        return;
    }
    playerTrans_ = player->transform();
    engine::Log::Info("Player Found on Enable!");
}

void CustomerPointBase::OnDisable() {
    HideCues();
    StopAllCoroutines();
    // A flag left set would make DetectPlayerDistance return early after the next enable, and the
    // cues would not start again.
    isFlashing = false;
    UnsubscribeFromItemHolder();
}

void CustomerPointBase::Start() {
    if (ObjectToPool* pool = objectToPool.get()) {
        pool->onSpawn.AddFor(this, [this] { OnSpawn(); });
        pool->onDeSpawn.AddFor(this, [this] { OnDeSpawn(); });
    }
    // The pool raised this activation's spawn before the hooks existed. An order that fails
    // before the delayed placing still takes the point back (and the placing with it).
    Invoke("OnSpawn", kPlaceDelay, [this] { OnSpawn(); });
    ListenForOrderFailure();
    PickNDropInteractableBase::Start();
}

void CustomerPointBase::ListenForOrderFailure() {
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance()) {
        // Start and each spawn both come through here; removing first keeps a single subscription,
        // so one failed order is handled once.
        orders->onOrderFailed.RemoveOwner(this);
        orders->onOrderFailed.AddFor(this, [this] { OnOrderCompletionTimeOut(); });
    }
}

void CustomerPointBase::OnSpawn() {
    StartCoroutine(OnSpawnAsync());
}

// Places the customer in two stages: body, packet and cues at once, then the minimap mark and
// normal physics 0.1 s later.
engine::Routine CustomerPointBase::OnSpawnAsync() {
    ListenForOrderFailure();
    if (IsPickUp())
        if (InventoryManager* inv = InventoryManager::Instance())
            if (engine::GameObject* packet = inv->GetPacket(Vec3(0), engine::Quat(1, 0, 0, 0)))
                deliveryPacketTrans = packet->transform();
    // Without a separate customer spot the customer stands on the point itself.
    engine::Transform* spot = customerSpawnPos ? customerSpawnPos.get() : transform();
    NPCManager* npcs = NPCManager::Instance();
    NPCBase* customer = npcs ? npcs->GetRandomNPC(spot->position(), spot->rotation()) : nullptr;
    currentNPCBase = customer;
    if (!customer) {
        // Without a body the point still stands, but nobody hands anything over.
        MyCustomLogs::LogError("CustomerPoint => OnSpawnAsync() no customer to place");
    } else {
        // Kinematic while it is reparented and moved, so physics does not push it off the spot;
        // released after the wait below.
        if (engine::Rigidbody* rb = customer->RB()) rb->SetKinematic(true);
        customer->transform()->SetParent(spot, false);
        customer->transform()->SetLocalPosition(Vec3(0));
        customer->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        customer->SwitchState(NPCStateType::IdleState);
        if (NPCItemHolder* hand = customer->GetNPCItemHolder()) hand->HoldItem(deliveryPacketTrans.get());
        // From here the packet is found through the customer's hand, where the pick-up's
        // OnInteract reads it back.
        if (IsPickUp()) deliveryPacketTrans.reset();
        // Vehicles pass through customers and cannot hurt them.
        if (engine::Collider* c = customer->Collider()) c->SetExcludeLayers(engine::LayerBit(static_cast<int>(npcCollisionLayer)));
    }
    // The handover switches the collider, glow and arrow off, so a reused point needs them on
    // again.
    if (engine::Collider* own = col.get()) own->SetEnabled(true);
    if (auto* g = glowAreaObj.get()) g->SetActive(true);
    if (auto* a = arrowObj.get()) a->SetActive(true);
    co_await engine::WaitForSeconds{0.1f};
    // Read again from the member, since the customer may be gone after the wait.
    if (NPCBase* c = currentNPCBase.get()) {
        c->HighlightInTheMiniMap();
        if (engine::Rigidbody* rb = c->RB()) rb->SetKinematic(false);
    }
}

void CustomerPointBase::Update() {
    DetectPlayerDistance();
}

// isFlashing works as a latch: the first frame inside detectRadius starts the routines and later
// frames return at once. A distance equal to the radius already counts as outside. Outside, the
// resets repeat every frame, which is harmless because they set fixed values.
void CustomerPointBase::DetectPlayerDistance() {
    engine::Transform* player = playerTrans_.get();
    if (!player) return;
    const float d = glm::length(transform()->position() - player->position());
    if (IsPickUp()) engine::Log::Info("Player Distance = " + std::to_string(d));
    if (d < detectRadius) {
        if (isFlashing) return;
        isFlashing = true;
        flashRoutine_ = StartCoroutine(ColorfulFlashExitButton());
        if (engine::Text* label = Label()) {
            label->gameObject()->SetActive(true);
            textPulseRoutine = StartCoroutine(TextZoomPulse(label->transform()));
        }
        return;
    }
    isFlashing = false;
    // A stopped routine does not reach its own closing lines, so the button colour and label scale
    // are restored here.
    StopCoroutine(flashRoutine_);
    StopCoroutine(textPulseRoutine);
    if (engine::Image* exit = ExitButton()) exit->color = ExitButtonRestColor();
    if (engine::Text* label = Label()) {
        label->gameObject()->SetActive(false);
        label->transform()->SetLocalScale(Vec3(1));
    }
}

engine::Routine CustomerPointBase::ColorfulFlashExitButton() {
    float t = 0;
    while (isFlashing) {
        // The fmod term makes a triangle wave: t = 0 gives hue 0, 0.5 gives 0.5, 1 gives 1, 1.5
        // gives 0.5 and 2 gives 0 again. With t growing by 1.5 per second, one sweep there and
        // back takes about 1.33 s.
        if (engine::Image* exit = ExitButton()) exit->color = Hue(1 - std::fabs(std::fmod(t, 2.0f) - 1));
        t += engine::Time::deltaTime() * 1.5f;
        co_await engine::NextFrame{};
    }
    if (engine::Image* exit = ExitButton()) exit->color = ExitButtonRestColor();
}

// Swings the scale between 0.85 and 1.15 at 0.5 per second, about 0.6 s each way; the first rise
// from 1 takes 0.3 s. The label is tested again after each frame because it can be destroyed while
// the routine waits.
engine::Routine CustomerPointBase::TextZoomPulse(engine::Ref<engine::Transform> label) {
    while (isFlashing) {
        while (isFlashing && label && label->localScale().x < 1.15f) {
            label->SetLocalScale(label->localScale() + Vec3(1) * 0.5f * engine::Time::deltaTime());
            co_await engine::NextFrame{};
        }
        while (isFlashing && label && label->localScale().x > 0.85f) {
            label->SetLocalScale(label->localScale() - Vec3(1) * 0.5f * engine::Time::deltaTime());
            co_await engine::NextFrame{};
        }
        if (!label) break;
    }
    if (label) label->SetLocalScale(Vec3(1));
}

// Hides the label only; the glow and arrow are switched off in LeaveWaiting or by the pick-up's
// handover.
void CustomerPointBase::HideCues() {
    if (engine::Text* label = Label()) label->gameObject()->SetActive(false);
}

void CustomerPointBase::LeaveWaiting() {
    if (auto* g = glowAreaObj.get()) g->SetActive(false);
    if (auto* a = arrowObj.get()) a->SetActive(false);
    if (NPCBase* c = currentNPCBase.get()) c->RemoveHighlightInTheMiniMap();
}

void CustomerPointBase::StartWalkAway() {
    StartCoroutine(MoveNPCInsideHouse());
}

// Plays the thanks, waits, then steers the customer each frame for kWalkAwaySeconds. Time ends the
// walk, not arrival, so the point goes back to its pool even if the customer stands still or is
// gone.
engine::Routine CustomerPointBase::MoveNPCInsideHouse() {
    if (IsPickUp()) {
        engine::Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
        // The outline is looked for on the second child of the point's first child; each level is
        // checked, so a point built otherwise skips this step.
        engine::Transform* second = first && first->childCount() > 1 ? first->GetChild(1) : nullptr;
        if (OutlineEffect* outline = second ? second->gameObject()->GetComponent<OutlineEffect>() : nullptr)
            outline->SetEnabled(false);
    }
    if (NPCBase* c = currentNPCBase.get())
        if (NPCAnimationHandler* anim = c->GetNPCAnimationHandler()) anim->PlayHappyAnimation(c->GetGenderType());
    co_await engine::WaitForSeconds{kThankSeconds};
    const Vec3 away = -transform()->forward();
    // The house behind the spot has walls: the customer takes the mesh's way off, as near to
    // straight away from the point as it lets, for the walk's length at its own pace.
    std::vector<Vec3> path;
    // Aiming starts at the path's second entry; a path with a single entry leaves the customer
    // standing.
    size_t corner = 1;
    bool onMesh = false;
    if (NPCBase* c = currentNPCBase.get()) {
        const BasicMovement* mover = c->GetBasicMovement();
        // Speed times time: at the fallback speed of 3, each second of walking adds 3 units to the
        // requested length.
        const float length = (mover ? mover->movementSpeed : 3.0f) * kWalkAwaySeconds;
        onMesh = NavPathQueueManager::RequestWalkAwayPath(c->transform()->position(), away, length, path);
    }
    for (float t = 0; t < kWalkAwaySeconds; t += engine::Time::deltaTime()) {
        if (NPCBase* c = currentNPCBase.get()) {
            // Without a mesh path the customer simply heads opposite to the point's forward
            // direction.
            Vec3 dir = away;
            if (onMesh) {
                // Corners within half a metre are passed; past the last one it stands.
                dir = Vec3(0);
                float d = 0;
                // corner lives outside the frame loop, so a passed corner is not aimed at again.
                // If corner 1 is 0.3 away and corner 2 is 2 away, the loop steps to 2 and stops
                // with the direction towards it.
                for (; corner < path.size(); ++corner) {
                    dir = NavPathQueueManager::FlatDirection(c->transform()->position(), path[corner], d);
                    if (d >= 0.5f) break;
                }
                // When the loop runs out, dir still points to the last corner; without this the
                // customer would walk on past it.
                if (corner >= path.size()) dir = Vec3(0);
            }
            c->SetMovement(dir);
            c->SetRotation(dir);
        }
        co_await engine::NextFrame{};
    }
    ReturnToPool();
}

// Without a pool marker nothing happens and the point stays active.
void CustomerPointBase::ReturnToPool() {
    if (ObjectToPool* pool = objectToPool.get()) pool->ReturnToPool();
}

void CustomerPointBase::OnDeSpawn() {
    // A pooled point must not react to the failure of a later order; the next spawn subscribes
    // again.
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance()) orders->onOrderFailed.RemoveOwner(this);
    // A point back in the pool before its first placing places nobody.
    CancelInvoke("OnSpawn");
    // Applies only to a packet the point still holds, as both handovers clear the field.
    if (engine::Transform* packet = deliveryPacketTrans.get()) {
        deliveryPacketTrans.reset();
        ReturnToItsPool(packet);
    }
    if (NPCBase* c = currentNPCBase.get()) {
        if (engine::Collider* cc = c->Collider()) {
            // Lifts the exclusion set at placing, so the customer does not carry it to its next
            // use.
            cc->SetExcludeLayers(0);
            cc->SetIncludeLayers(engine::LayerBit(static_cast<int>(npcCollisionLayer)));
        }
        // A body lent once and then taken by another holder is not ours to send back.
        if (c->transform()->IsChildOf(transform()))
            if (ObjectToPool* marker = c->objectToPool.get()) marker->ReturnToPool();
    }
}

// The subscription lasts until OnDeSpawn, so a failure during the thanks or the walk cuts those
// short as well.
void CustomerPointBase::OnOrderCompletionTimeOut() {
    ReturnToPool();
    HideCues();
    StopAllCoroutines();
    SendProgression(ProgressionStatus::Fail, IsPickUp() ? "pick" : "Drop");
}

void PickUpInteractablePoint::OnInteract() {
    NPCBase* customer = currentNPCBase.get();
    if (!customer || !gameObject()->activeInHierarchy()) {
        MyCustomLogs::LogError("currentNPCBase == null");
        return;
    }
    NPCItemHolder* hand = customer->GetNPCItemHolder();
    // A packet in the customer's hand takes precedence over the field, which placing has cleared.
    if (engine::Transform* packet = hand ? hand->GetHoldingItem() : nullptr) deliveryPacketTrans = packet;
    engine::Log::Info("Do it");
    if (engine::Transform* packet = deliveryPacketTrans.get()) {
        // Stays off until the next placing switches it on again.
        if (engine::Collider* own = col.get()) own->SetEnabled(false);
        PlayerItemHolder* holder = InteractingHolder();
        if (holder) holder->HoldPacket(packet);
        // Cleared so that OnDeSpawn, after the walk, does not pull the packet from the player back
        // to its pool.
        deliveryPacketTrans.reset();
        // With no holder to take it the packet goes back to its pool, and the handover still
        // counts as completed.
        if (!holder) ReturnToItsPool(packet);
        if (auto* g = glowAreaObj.get()) g->SetActive(false);
        if (auto* a = arrowObj.get()) a->SetActive(false);
        onInteractionCompleted.Invoke();
        StartWalkAway();
        customer->RemoveHighlightInTheMiniMap();
        // One handover closes the pick stage and opens the drop stage, in that order.
        SendProgression(ProgressionStatus::Complete, "pick");
        SendProgression(ProgressionStatus::Start, "drop");
    }
    PickNDropInteractableBase::OnInteract();
}

void DropInteractablePoint::OnInteract() {
    NPCBase* customer = currentNPCBase.get();
    if (!customer || !gameObject()->activeInHierarchy()) return;
    PlayerItemHolder* holder = InteractingHolder();
    // The packet comes from the player's holder here; without one the branch below prompts the
    // player and the customer keeps waiting.
    if (engine::Transform* packet = holder ? holder->GetPacket() : nullptr) deliveryPacketTrans = packet;
    if (engine::Transform* packet = deliveryPacketTrans.get()) {
        if (NPCItemHolder* hand = customer->GetNPCItemHolder()) hand->HoldItem(packet);
        // The customer's hand has it now, so OnDeSpawn must not find it in this field.
        deliveryPacketTrans.reset();
        if (engine::Collider* own = col.get()) own->SetEnabled(false);
        onInteractionCompleted.Invoke();
        StartWalkAway();
        LeaveWaiting();
    } else if (GameplayUIManager* hud = GameplayUIManager::Instance()) {
        hud->ShowPrompt("Get Item From Delivery Box");
    }
    PickNDropInteractableBase::OnInteract();
    SendProgression(ProgressionStatus::Complete, "Drop");
}
