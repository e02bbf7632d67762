#pragma once
// The first-play tutorial: thirteen saved steps that lead a new player through the first delivery
// (look, walk, get on the bike, the phone, the camera, the pick-up, the food box, the ride, the
// drop-off, the garage). Each step shows its hints and listens for the one event that proves it;
// the proof saves the next step. The saved step also tells the rest of the game whether the
// tutorial is complete.
#include <string>
#include <vector>

#include "Scripts/InteractableBtnType.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/input/input_action.h"

class CustomerPointBase;

enum class TutorialStepType {
    Swipe = 0,
    Move = 1,
    EnterVehicle = 2,
    CheckOrder = 3,
    SwitchCamera = 4,
    ExitVehicle = 5,
    PickUpOrder = 6,
    PutOrderInTheBag = 7,
    RideToDeliverOrder = 8,
    ExitVehicleToDeliverOrder = 9,
    TakeOrderFromBag = 10,
    DeliverToCustomer = 11,
    OpenGarage = 12,
};
inline constexpr int kTutorialStepCount = 13;
// The value's name ("Swipe" ... "OpenGarage"); "Unknown" out of range.
const char* TutorialStepTypeName(int step);

class TutorialHandler : public engine::Component, public engine::Singleton<TutorialHandler> {
public:
    // With this count every one of the thirteen steps shows and the tutorial ends after the garage
    // (saved step 13). A count whose completion step the resume rule rewrites would never end.
    static constexpr int kTotalSteps = 14;
    static constexpr float kArrivalDistance = 15.0f;  // metres from the customer point
    static constexpr float kArrivalPollSeconds = 1.0f;
    static constexpr float kEnablePicknDropDelay = 5.0f;
    static constexpr int kRateUsDelay = 3;

    // Scene references.
    engine::Ref<engine::GameObject> picknDropButton;  // hidden while the player learns to get on
    engine::Ref<engine::GameObject> EnterBikeBtn;     // carries the pulse the enter step plays
    engine::Ref<engine::Transform> canvasTrans;       // the tutorial's canvas; hidden hints park here
    engine::Ref<engine::Transform> handTrans;
    int totalSteps = kTotalSteps;
    engine::Ref<engine::GameObject> swipeObj, moveObj, enterVehicleObj, checkOrderObj, switchCameraObj,
        exitVehicleObj, pickUpOrderObj, walkToVendorObj, storeOrderInTheBagObj, pressPickBtnToStoreOrderObj,
        rideVehicleObj, tapToEnterVehicleObj, tapToTaleOrderFromTheBagObj, takeOrderFromBagObj,
        deliverPackageToCustomerObj, openGarageObj;

    TutorialStepType currentTutorialStepType = TutorialStepType::Swipe;
    bool Tutorial = true;

    // The saved step (read refreshes the cached copy; write caches and saves).
    int CurrentTutorialStep();
    void SetCurrentTutorialStep(int step);
    // The saved step has reached the last one.
    bool IsTutorialCompleted();
    // The saved step read straight from the save, for callers in a scene without the tutorial.
    static bool SavedCompleted(int totalSteps = kTotalSteps);

    // Start-up: the canvas hidden, the saved step shown, one frame.
    engine::Routine Initialize();
    // Shows the saved step: canvas on, the step's log line, its routine.
    void ShowTutorial();
    // The running step is proven: canvas off, the next step saved, then shown or the rate-us asked.
    void StepCompleted();

    // The step whose listeners stand now (none before the first show and once complete).
    bool StepRunning() const { return runningStep_ >= 0; }

    void Awake() override { ClaimInstance(); }
    // The resume rule, before the start-up.
    void OnEnable() override;
    void OnDisable() override;

private:
    // The last saved step, where the tutorial is complete.
    int CompletionStep() const;
    void ApplyResumeRule();
    void SetCanvas(bool state);
    void StartStep(int step);
    engine::Routine StepRoutine(int step);
    engine::Routine ArrivalRoutine(int step);
    void SetUpStep(int step);
    void EndListeners();
    void HideStepHints(int step);
    void Prove(int step);
    // An order failure during a delivery step: back to the step that waits for the customer.
    void Rewind(int step, int to);
    // The step's hints: those of a button on it, the others where they stand.
    void ShowStepHints(int step);
    // A press of the action (its started phase) proves the step, when counts (if given) agrees.
    void ProveOnPress(engine::Event<const engine::CallbackContext&>& press, int step,
                      bool (TutorialHandler::*counts)() const = nullptr);
    void RewindOnFailure(int step, int to);
    void ShowHint(engine::GameObject* hint);
    void AttachHint(engine::GameObject* hint, InteractableBtnType type);
    void HideHint(engine::GameObject* hint);
    void SetExitButton(bool state);
    void EnablePicknDrop();
    void RequestRateUs();
    CustomerPointBase* LivePoint(bool drop) const;
    bool PlayerSeated() const;
    bool PlayerHoldsPacket() const;
    bool FoodBoxInReach() const;

    void SetUpSwipe();
    void SetUpMove();
    void SetUpEnterVehicle();
    void SetUpCheckOrder();
    void SetUpSwitchCamera();
    void SetUpPickUpOrder();
    void SetUpPutOrderInTheBag();
    void SetUpRideToDeliverOrder();
    void SetUpTakeOrderFromBag();
    void SetUpDeliverToCustomer();
    void SetUpOpenGarage();

    int cachedStep_ = 0;
    int runningStep_ = -1;
    // Every listener of the running step, each on the very event it was added to.
    std::vector<engine::Subscription> listeners_;
    engine::RoutineHandle stepRoutine_;
};
