/*
 * Teaches the game step by step from a saved step number, so a later run can resume. ShowTutorial
 * reads the number and StartStep runs a coroutine that shows the step's hints and subscribes to
 * the event that proves it. That listener calls Prove, which clears the listeners, hides the hints
 * and lets StepCompleted save and start the next step, until CompletionStep is reached and the
 * rating panel is requested. A failed order goes through Rewind instead. listeners_ belongs to the
 * running step, so StartStep clears it before another begins.
 */
#include "Scripts/TutorialHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PlayerInteractionHandler.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/tween_animation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_format.h"

namespace {

// Both limits are compared strictly against a vector's length: (0.1, 0.1), about 0.14 long,
// counts, while a zero vector does not.
constexpr float kMinSwipe = 0.1f;
constexpr float kMinMove = 0.1f;

// The saved number, the hint table and the name table share this numbering. Reordering the
// enumerators means reordering both tables, and it changes what already saved numbers stand for.
constexpr int Step(TutorialStepType s) {
    return static_cast<int>(s);
}

using Hint = engine::Ref<engine::GameObject> TutorialHandler::*;
constexpr InteractableBtnType kInPlace = InteractableBtnType::JoyStick;  // no button: shown where it stands

// Each step's hints: a hint on a button is attached to it, the others are shown in place.
struct StepHint {
    Hint hint;
    bool onButton;
    InteractableBtnType button;
};
struct StepHints {
    StepHint hints[2];
    // Slots from count on hold a null member pointer, which must not be dereferenced, so loops
    // over hints stop at count.
    int count;
};
const StepHints& HintsOf(int step) {
    // Rows are found by position, one for each step in enumerator order. The exitVehicleObj hint
    // serves two steps.
    static const StepHints kTable[kTutorialStepCount] = {
        {{{&TutorialHandler::swipeObj, false, kInPlace}}, 1},
        {{{&TutorialHandler::moveObj, false, kInPlace}}, 1},
        {{{&TutorialHandler::enterVehicleObj, true, InteractableBtnType::EnterVehicle}}, 1},
        {{{&TutorialHandler::checkOrderObj, true, InteractableBtnType::CheckNewOrder}}, 1},
        {{{&TutorialHandler::switchCameraObj, true, InteractableBtnType::CameraSwitch}}, 1},
        {{{&TutorialHandler::exitVehicleObj, true, InteractableBtnType::ExitVehicle}}, 1},
        {{{&TutorialHandler::walkToVendorObj, false, kInPlace},
          {&TutorialHandler::pickUpOrderObj, true, InteractableBtnType::PickNDrop}},
         2},
        {{{&TutorialHandler::storeOrderInTheBagObj, false, kInPlace},
          {&TutorialHandler::pressPickBtnToStoreOrderObj, true, InteractableBtnType::PickNDrop}},
         2},
        {{{&TutorialHandler::rideVehicleObj, false, kInPlace},
          {&TutorialHandler::tapToEnterVehicleObj, true, InteractableBtnType::EnterVehicle}},
         2},
        {{{&TutorialHandler::exitVehicleObj, true, InteractableBtnType::ExitVehicle}}, 1},
        {{{&TutorialHandler::takeOrderFromBagObj, false, kInPlace},
          {&TutorialHandler::tapToTaleOrderFromTheBagObj, true, InteractableBtnType::PickNDrop}},
         2},
        {{{&TutorialHandler::deliverPackageToCustomerObj, true, InteractableBtnType::PickNDrop}}, 1},
        {{{&TutorialHandler::openGarageObj, true, InteractableBtnType::VehicleSelection}}, 1},
    };
    // A step outside the table gets the nearest row, so callers can pass a number without a test
    // of their own.
    return kTable[std::clamp(step, 0, kTutorialStepCount - 1)];
}

// Resting pose under a new parent: the world pose is kept through the move, then the hint sits at
// the parent's centre, unscaled and unturned.
void Reparent(engine::Transform* hint, engine::Transform* parent) {
    hint->SetParent(parent, true);
    hint->SetLocalScale(engine::Vec3(1));
    hint->SetLocalPosition(engine::Vec3(0));
    hint->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    // A UI element is placed by its anchored position, so that is zeroed too.
    if (auto* rt = hint->gameObject()->GetComponent<engine::RectTransform>()) rt->anchoredPosition = engine::Vec2(0);
}

}  // namespace

const char* TutorialStepTypeName(int step) {
    static constexpr const char* kNames[kTutorialStepCount] = {
        "Swipe",       "Move",           "EnterVehicle",       "CheckOrder",
        "SwitchCamera", "ExitVehicle",   "PickUpOrder",        "PutOrderInTheBag",
        "RideToDeliverOrder", "ExitVehicleToDeliverOrder", "TakeOrderFromBag", "DeliverToCustomer",
        "OpenGarage"};
    return step >= 0 && step < kTutorialStepCount ? kNames[step] : "Unknown";
}

// ---- the saved step ------------------------------------------------------------------------------

int TutorialHandler::CompletionStep() const {
    // A count from the scene beyond the steps there are would leave a last step that nothing proves.
    return std::clamp(totalSteps - 1, 0, kTutorialStepCount);
}

// Reads the store afresh and refreshes both cached fields. The number is returned unclamped,
// because a finished tutorial may be saved as one past the last step; only the enum is clamped,
// and then it names the last step.
int TutorialHandler::CurrentTutorialStep() {
    cachedStep_ = SaveSystem::CurrentTutorialStep();
    currentTutorialStepType = static_cast<TutorialStepType>(std::clamp(cachedStep_, 0, kTutorialStepCount - 1));
    return cachedStep_;
}

// Stores the number as given, without a range check, and keeps the cache, the enum and the store
// equal.
void TutorialHandler::SetCurrentTutorialStep(int step) {
    cachedStep_ = step;
    currentTutorialStepType = static_cast<TutorialStepType>(std::clamp(step, 0, kTutorialStepCount - 1));
    SaveSystem::SetCurrentTutorialStep(step);
}

bool TutorialHandler::IsTutorialCompleted() {
    return CurrentTutorialStep() >= CompletionStep();
}

// The static counterpart of IsTutorialCompleted for callers without a handler; its clamp has to
// stay the same as in CompletionStep. With a total of 5 the tutorial is complete at saved step 4,
// so steps 0 to 3 are taught, and a total of 0 is complete at once.
bool TutorialHandler::SavedCompleted(int total) {
    return SaveSystem::CurrentTutorialStep() >= std::clamp(total - 1, 0, kTutorialStepCount);
}

// ---- enable, start-up, showing and completing ----------------------------------------------------------

void TutorialHandler::OnEnable() {
    ApplyResumeRule();
}

void TutorialHandler::OnDisable() {
    // The saved step is left alone, so the next OnEnable picks it up again.
    EndListeners();
    runningStep_ = -1;
}

// Decides where a returning player continues. Steps in the middle of an order go back to the
// arrival step before them, which looks for a customer point anew: a saved PutOrderInTheBag
// becomes ExitVehicle, and DeliverToCustomer becomes ExitVehicleToDeliverOrder. Other steps in
// range stay as saved.
void TutorialHandler::ApplyResumeRule() {
    const int saved = CurrentTutorialStep();
    if (saved >= CompletionStep()) {
        // The bike's food box needs "tut" whatever ended the tutorial.
        if (!engine::Prefs::HasKey(SaveKeys::tut)) engine::Prefs::SetInt(SaveKeys::tut, 1);
        return;
    }
    int step = saved;
    if (step < 0) step = 0;  // the store is the user's to edit
    else if (step >= Step(TutorialStepType::PickUpOrder) && step <= Step(TutorialStepType::RideToDeliverOrder))
        step = Step(TutorialStepType::ExitVehicle);
    else if (step == Step(TutorialStepType::TakeOrderFromBag) || step == Step(TutorialStepType::DeliverToCustomer))
        step = Step(TutorialStepType::ExitVehicleToDeliverOrder);
    // Written only on a change, so an ordinary resume does not touch the saved step.
    if (step != saved) SetCurrentTutorialStep(step);
    // A run that ended inside the 5 s before "tut" was written would leave the food box unseen for good.
    if (step > Step(TutorialStepType::EnterVehicle) && !engine::Prefs::HasKey(SaveKeys::tut))
        engine::Prefs::SetInt(SaveKeys::tut, 1);
}

engine::Routine TutorialHandler::Initialize() {
    SetCanvas(false);
    ShowTutorial();
    co_await engine::NextFrame{};
}

void TutorialHandler::ShowTutorial() {
    const int step = CurrentTutorialStep();
    // Tests the table's range and not CompletionStep, so a caller that must not show a finished
    // tutorial again has to ask IsTutorialCompleted first.
    if (step < 0 || step >= kTutorialStepCount) {
        MyCustomLogs::LogError("TutorialHandler => ShowTutorial() no step " + std::to_string(step));
        return;
    }
    SetCanvas(true);
    engine::Log::Info(std::string("currentTutorialStepType == ") + TutorialStepTypeName(step));
    StartStep(step);
}

// Advances from the saved step, not from runningStep_. The new number is saved before its step is
// shown, so a run that ends in between resumes at the new step. The canvas goes off here and
// ShowTutorial turns it on again; after the last step it stays off.
void TutorialHandler::StepCompleted() {
    SetCanvas(false);
    const int next = SaveSystem::SaturatingAdd(CurrentTutorialStep(), 1);
    SetCurrentTutorialStep(next);
    if (next < CompletionStep()) {
        ShowTutorial();
        return;
    }
    runningStep_ = -1;
    RequestRateUs();
}

void TutorialHandler::RequestRateUs() {
    GameplayUIManager* hud = GameplayUIManager::Instance();
    if (!hud) {
        MyCustomLogs::LogError("TutorialHandler => StepCompleted() GameplayUIManager is missing");
        return;
    }
    hud->ShowRateUsPanel(kRateUsDelay);
}

void TutorialHandler::SetCanvas(bool state) {
    if (engine::Transform* c = canvasTrans.get()) c->gameObject()->SetActive(state);
}

// The old listeners and routine must end before the new routine starts, otherwise an event meant
// for the previous step could prove this one. The two exit steps wait for the player to arrive and
// get the polling routine; the others are set up in one go.
void TutorialHandler::StartStep(int step) {
    EndListeners();
    if (stepRoutine_.valid()) StopCoroutine(stepRoutine_);
    runningStep_ = step;
    stepRoutine_ = StartCoroutine(step == Step(TutorialStepType::ExitVehicle) ||
                                          step == Step(TutorialStepType::ExitVehicleToDeliverOrder)
                                      ? ArrivalRoutine(step)
                                      : StepRoutine(step));
}

engine::Routine TutorialHandler::StepRoutine(int step) {
    SetUpStep(step);
    co_await engine::NextFrame{};
}

void TutorialHandler::EndListeners() {
    listeners_.clear();
}

// The listeners go first, so nothing that follows can prove the step a second time. The hints go
// before StepCompleted because that call already starts the next step. The argument only selects
// the hints to hide; it has to be the running step, since StepCompleted advances the saved one.
void TutorialHandler::Prove(int step) {
    EndListeners();
    HideStepHints(step);
    StepCompleted();
}

// Goes back to an earlier step, or starts the same one again when to equals step, as the arrival
// steps ask for.
void TutorialHandler::Rewind(int step, int to) {
    EndListeners();
    HideStepHints(step);
    // ArrivalRoutine may have switched the exit button off while it waited; without this the
    // player could be left on the vehicle.
    SetExitButton(true);
    SetCurrentTutorialStep(to);
    StartStep(to);
}

// ---- hints ---------------------------------------------------------------------------------------------

void TutorialHandler::ShowHint(engine::GameObject* hint) {
    if (hint) hint->SetActive(true);
}

void TutorialHandler::AttachHint(engine::GameObject* hint, InteractableBtnType type) {
    if (!hint) return;
    GameplayUIManager* hud = GameplayUIManager::Instance();
    engine::Transform* button = hud ? hud->GetInteractableBtnTrans(type) : nullptr;
    if (!button) return;  // the HUD has logged the missing button
    // Placed under the button, the hint moves and hides with it. It is activated after the move,
    // so it does not appear at its old place.
    Reparent(hint->transform(), button);
    hint->SetActive(true);
}

// Brings a hint attached to a HUD button back under the tutorial canvas before hiding it, so it no
// longer depends on that button.
void TutorialHandler::HideHint(engine::GameObject* hint) {
    if (!hint) return;
    // A hint already under the canvas is not moved, because Reparent would reset its position to
    // the centre and lose the place the scene gave it.
    if (engine::Transform* c = canvasTrans.get(); c && hint->transform()->parent() != c)
        Reparent(hint->transform(), c);
    hint->SetActive(false);
}

void TutorialHandler::HideStepHints(int step) {
    const StepHints& hs = HintsOf(step);
    for (int i = 0; i < hs.count; ++i) HideHint((this->*hs.hints[i].hint).get());
}

// ---- what the steps read -------------------------------------------------------------------------------

void TutorialHandler::SetExitButton(bool state) {
    if (GameplayUIManager* hud = GameplayUIManager::Instance())
        hud->SetInteractableBtn(InteractableBtnType::ExitVehicle, state, false);
}

// Gives the current drop-off or pick-up point, or null when there is no order system or no such
// point. Steps use null as the sign that this leg of the order is not open.
CustomerPointBase* TutorialHandler::LivePoint(bool drop) const {
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    if (!orders) return nullptr;
    if (drop) return orders->CurrentDropInteractablePoint();
    return orders->CurrentPickUpInteractablePoint();
}

// Entering counts as seated, so a player who is just getting on is still taught to get off.
bool TutorialHandler::PlayerSeated() const {
    MyCharacterController* player = MyCharacterController::Instance();
    using State = MyCharacterController::HandOverState;
    return player && (player->handOverState == State::Seated || player->handOverState == State::Entering);
}

// Every link may be missing; without a player or holder the answer is no.
bool TutorialHandler::PlayerHoldsPacket() const {
    MyCharacterController* player = MyCharacterController::Instance();
    PlayerItemHolder* holder = player ? player->playerItemHolder.get() : nullptr;
    return holder && holder->HasItem();
}

bool TutorialHandler::FoodBoxInReach() const {
    MyCharacterController* player = MyCharacterController::Instance();
    PlayerInteractionHandler* scan = player ? player->playerInteractionHandler.get() : nullptr;
    if (!scan) return false;
    // dynamic_cast of a null pointer gives null, so an entry that holds nothing is passed over.
    for (const auto& ref : scan->interactableBaseList)
        if (dynamic_cast<FoodDeliveryBox*>(ref.get())) return true;
    return false;
}

// ---- the steps ---------------------------------------------------------------------------------------------

void TutorialHandler::SetUpStep(int step) {
    switch (static_cast<TutorialStepType>(step)) {
        case TutorialStepType::Swipe: return SetUpSwipe();
        case TutorialStepType::Move: return SetUpMove();
        case TutorialStepType::EnterVehicle: return SetUpEnterVehicle();
        case TutorialStepType::CheckOrder: return SetUpCheckOrder();
        case TutorialStepType::SwitchCamera: return SetUpSwitchCamera();
        case TutorialStepType::PickUpOrder: return SetUpPickUpOrder();
        case TutorialStepType::PutOrderInTheBag: return SetUpPutOrderInTheBag();
        case TutorialStepType::RideToDeliverOrder: return SetUpRideToDeliverOrder();
        case TutorialStepType::TakeOrderFromBag: return SetUpTakeOrderFromBag();
        case TutorialStepType::DeliverToCustomer: return SetUpDeliverToCustomer();
        case TutorialStepType::OpenGarage: return SetUpOpenGarage();
        case TutorialStepType::ExitVehicle:
        case TutorialStepType::ExitVehicleToDeliverOrder: return;  // the arrival routines
    }
}

// The mirror of HideStepHints: both read the same table row, so whatever is shown here is hidden
// when the step ends.
void TutorialHandler::ShowStepHints(int step) {
    const StepHints& hs = HintsOf(step);
    for (int i = 0; i < hs.count; ++i) {
        engine::GameObject* hint = (this->*hs.hints[i].hint).get();
        if (hs.hints[i].onButton) AttachHint(hint, hs.hints[i].button);
        else ShowHint(hint);
    }
}

// Makes a press prove the step. The optional counts test is evaluated at the moment of the press,
// not when the listener is added; with null no condition applies.
void TutorialHandler::ProveOnPress(InputEvent& press, int step, bool (TutorialHandler::*counts)() const) {
    listeners_.push_back(press.Add([this, step, counts](const engine::CallbackContext& ctx) {
        // Only the start of a press counts, so letting go of a button pressed in the previous step
        // cannot prove this one.
        if (ctx.started() && (!counts || (this->*counts)())) Prove(step);
    }));
}

// Used by the steps that depend on a running order; to is the step from which the player can try
// again.
void TutorialHandler::RewindOnFailure(int step, int to) {
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance())
        listeners_.push_back(orders->onOrderFailed.Add([this, step, to] { Rewind(step, to); }));
}

void TutorialHandler::SetUpSwipe() {
    ShowStepHints(Step(TutorialStepType::Swipe));
    ControlsInputManager* hub = ControlsInputManager::Instance();
    if (!hub) return;
    listeners_.push_back(hub->onSwipeScreen.Add([this](engine::Vec2 delta) {
        MyCustomLogs::Log("OnSwipeScreen");
        if (glm::length(delta) > kMinSwipe) Prove(Step(TutorialStepType::Swipe));
    }));
}

void TutorialHandler::SetUpMove() {
    ShowStepHints(Step(TutorialStepType::Move));
    ControlsInputManager* hub = ControlsInputManager::Instance();
    if (!hub) return;
    listeners_.push_back(hub->onMoveEvent.Add([this](const engine::CallbackContext& ctx) {
        if (glm::length(ctx.ReadValue()) > kMinMove) Prove(Step(TutorialStepType::Move));
    }));
}

void TutorialHandler::SetUpEnterVehicle() {
    ShowStepHints(Step(TutorialStepType::EnterVehicle));
    // The pick and drop button stays hidden until EnablePicknDrop shows it, some time after the
    // player has got on.
    if (engine::GameObject* b = picknDropButton.get()) b->SetActive(false);
    Tutorial = false;
    engine::TweenAnimation* pulse = EnterBikeBtn ? EnterBikeBtn->GetComponent<engine::TweenAnimation>() : nullptr;
    if (pulse) pulse->Play();
    ControlsInputManager* hub = ControlsInputManager::Instance();
    if (!hub) return;
    listeners_.push_back(hub->onEnterVehicle.Add([this](const engine::CallbackContext& ctx) {
        if (!ctx.started()) return;
        if (EnterBikeBtn)
            if (auto* p = EnterBikeBtn->GetComponent<engine::TweenAnimation>()) p->Stop();
        // The delayed call is not among listeners_, so Prove does not cancel it and it fires while
        // later steps are already running.
        Invoke("EnablePicknDrop", kEnablePicknDropDelay, [this] { EnablePicknDrop(); });
        Prove(Step(TutorialStepType::EnterVehicle));
    }));
}

// Sets the "tut" key that ApplyResumeRule writes in its place when a run ended before this call.
void TutorialHandler::EnablePicknDrop() {
    engine::Prefs::SetInt(SaveKeys::tut, 1);
    if (engine::GameObject* b = picknDropButton.get()) b->SetActive(true);
}

void TutorialHandler::SetUpCheckOrder() {
    ShowStepHints(Step(TutorialStepType::CheckOrder));
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    if (!orders) return;
    // First the phone taken out (or any answer of it), then the phone put away.
    listeners_.push_back(orders->onCheckNewOrder.Add([this, orders](bool) {
        HideHint(checkOrderObj.get());
        // The first listener is replaced by the second, so the event that took the phone out
        // cannot also count as putting it away.
        EndListeners();
        listeners_.push_back(orders->onCheckNewOrder.Add([this](bool isMinimize) {
            MyCustomLogs::Log(std::string("isMinimize = ") + engine::BoolText(isMinimize));
            // A true argument leaves this listener waiting; only a later false proves the step.
            if (!isMinimize) Prove(Step(TutorialStepType::CheckOrder));
        }));
    }));
}

void TutorialHandler::SetUpSwitchCamera() {
    ShowStepHints(Step(TutorialStepType::SwitchCamera));
    if (ControlsInputManager* hub = ControlsInputManager::Instance())
        ProveOnPress(hub->OnCameraSwitch(), Step(TutorialStepType::SwitchCamera));
}

// Runs both exit steps: finds the customer point, withholds the exit button, polls the distance
// and, on arrival, asks the player to get off. With no point yet it ends early and leaves a
// listener that starts the step again. Being a coroutine, it must look again at the order and the
// player after each wait, since both can change meanwhile.
engine::Routine TutorialHandler::ArrivalRoutine(int step) {
    const bool drop = step == Step(TutorialStepType::ExitVehicleToDeliverOrder);
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    if (!orders) co_return;
    engine::Ref<CustomerPointBase> point(LivePoint(drop));
    if (!point) {
        // No customer yet: start again when the order system places one.
        auto restart = [this, step] { StartStep(step); };
        // The point in the event is ignored, because the restarted routine reads it through
        // LivePoint.
        if (drop)
            listeners_.push_back(orders->onChooseDropInteractablePoint.Add([restart](DropInteractablePoint*) { restart(); }));
        else
            listeners_.push_back(orders->onChoosePickUpInteractablePoint.Add([restart](PickUpInteractablePoint*) { restart(); }));
        co_return;
    }
    MyCustomLogs::Log(drop ? "Waiting To Arrive at DropInteractablePoint." : "Waiting To Arrive at PickUpInteractablePoint.");
    // Off during the ride, so the player cannot get off by this button before reaching the
    // customer. Each way on from here has to switch it on again: the arrival, the early pass and
    // Rewind.
    SetExitButton(false);
    // A failure on the way restarts this same step, which then waits for the next customer.
    RewindOnFailure(step, step);

    // Infinity makes the loop measure at least once, and keeps it waiting while no player or point
    // can be measured.
    float distance = std::numeric_limits<float>::infinity();
    // The live point is asked for again on every round, so the loop also ends when the order is
    // served or gone. Leaving the loop therefore does not yet mean arrival.
    while (LivePoint(drop) && distance > kArrivalDistance) {
        MyCustomLogs::Log("Remaining Distance = " + engine::FloatText(distance));
        MyCharacterController* player = MyCharacterController::Instance();
        CustomerPointBase* p = point.get();
        if (player && p) distance = glm::length(player->transform()->position() - p->transform()->position());
        co_await engine::WaitForSeconds{kArrivalPollSeconds};
    }
    if (!LivePoint(drop) || !PlayerSeated()) {
        // The customer was reached on foot, or already served: the step's goal is behind the player.
        SetExitButton(true);
        // Prove may start the next step, and StartStep then stops the routine held in
        // stepRoutine_, which is this one. Nothing but the return should follow it.
        Prove(step);
        co_return;
    }
    ShowStepHints(step);
    SetExitButton(true);
    // The exit press is listened for only now, after arrival, so an earlier press proves nothing.
    if (ControlsInputManager* hub = ControlsInputManager::Instance()) ProveOnPress(hub->onExitVehicle, step);
}

void TutorialHandler::SetUpPickUpOrder() {
    const int step = Step(TutorialStepType::PickUpOrder);
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    PickUpInteractablePoint* point = orders ? orders->CurrentPickUpInteractablePoint() : nullptr;
    if (!point) {
        // Picked up already (the drop-off is placed), or the order is gone.
        if (orders && orders->CurrentDropInteractablePoint()) Prove(step);
        else Rewind(step, Step(TutorialStepType::ExitVehicle));
        return;
    }
    ShowStepHints(step);
    // Starting the interaction hides only the walking hint; the one on the button stays until the
    // pick-up completes and Prove hides both.
    listeners_.push_back(point->onInteractionStartedEvent.Add([this] { HideHint(walkToVendorObj.get()); }));
    listeners_.push_back(point->onInteractionCompleted.Add([this, step] { Prove(step); }));
    RewindOnFailure(step, Step(TutorialStepType::ExitVehicle));
}

// Proved by the start of a pick and drop press. A failed order sends the player back to the
// pick-up leg, because the packet being stored belongs to that order.
void TutorialHandler::SetUpPutOrderInTheBag() {
    const int step = Step(TutorialStepType::PutOrderInTheBag);
    ShowStepHints(step);
    if (ControlsInputManager* hub = ControlsInputManager::Instance()) ProveOnPress(hub->onPickNDrop, step);
    RewindOnFailure(step, Step(TutorialStepType::ExitVehicle));
}

void TutorialHandler::SetUpRideToDeliverOrder() {
    const int step = Step(TutorialStepType::RideToDeliverOrder);
    ShowStepHints(step);
    // The same event proves the earlier EnterVehicle step; listeners_ is cleared between steps, so
    // only the running one hears it.
    if (ControlsInputManager* hub = ControlsInputManager::Instance()) ProveOnPress(hub->onEnterVehicle, step);
    RewindOnFailure(step, Step(TutorialStepType::ExitVehicle));
}

void TutorialHandler::SetUpTakeOrderFromBag() {
    const int step = Step(TutorialStepType::TakeOrderFromBag);
    // Out of the box already, or handed over already.
    if (PlayerHoldsPacket() || !LivePoint(true)) {
        Prove(step);
        return;
    }
    ShowStepHints(step);
    // The press counts only with a food box in the player's reach, so one made elsewhere does not
    // prove the step.
    if (ControlsInputManager* hub = ControlsInputManager::Instance())
        ProveOnPress(hub->onPickNDrop, step, &TutorialHandler::FoodBoxInReach);
    // This and the delivery step go back to the drop-off arrival, not to the pick-up leg.
    RewindOnFailure(step, Step(TutorialStepType::ExitVehicleToDeliverOrder));
}

void TutorialHandler::SetUpDeliverToCustomer() {
    const int step = Step(TutorialStepType::DeliverToCustomer);
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    DropInteractablePoint* point = orders ? orders->CurrentDropInteractablePoint() : nullptr;
    if (!point) {
        Prove(step);  // handed over already
        return;
    }
    ShowStepHints(step);
    // The completed hand-over at the point is the proof here, not the button press, so an
    // interaction that is broken off leaves the step open.
    listeners_.push_back(point->onInteractionCompleted.Add([this, step] { Prove(step); }));
    RewindOnFailure(step, Step(TutorialStepType::ExitVehicleToDeliverOrder));
}

// Needs the menu opened and then closed. The hint goes at the opening, and the step is proved at
// the closing, so the tutorial does not move on while the menu is open.
void TutorialHandler::SetUpOpenGarage() {
    const int step = Step(TutorialStepType::OpenGarage);
    ShowStepHints(step);
    GameplayUIManager* hud = GameplayUIManager::Instance();
    MainMenuManager* menu = hud ? hud->GetMainMenuManager() : nullptr;
    if (!menu) {
        // Nothing could ever prove the step: it must not hold the tutorial (and its ads) for good.
        MyCustomLogs::LogError("TutorialHandler => OpenGarage the scene has no menu; the step is passed");
        Prove(step);
        return;
    }
    // Opened, then closed again.
    listeners_.push_back(menu->OnMenuOpen().Add([this, menu, step] {
        HideHint(openGarageObj.get());
        // The opening listener is dropped before the closing one is added, which leaves one
        // listener at a time and makes the order of the two events count.
        EndListeners();
        listeners_.push_back(menu->OnMenuClose().Add([this, step] { Prove(step); }));
    }));
}
