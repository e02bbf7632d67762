#include "gameplay/Tutorial.h"

#include "Scripts/GameplayUIManager.h"
#include "Scripts/TutorialHandler.h"
#include "engine/core/tween_animation.h"
#include "engine/ui/ui.h"
#include "ui/UiParts.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kBubble(0.08f, 0.1f, 0.14f, 0.92f);
const Color kAccent(0.98f, 0.62f, 0.12f, 1.0f);
constexpr Vec2 kBubbleSize(560, 72);
constexpr float kGap = 30;  // between a button's frame and its bubble
constexpr float kFrameMargin = 12;
constexpr float kFrameThickness = 8;

// Where a button hint's bubble stands: beside the button, or above it flush with its right edge.
enum class Side { Left, Right, AboveLeft };

engine::Image* Plain(const char* name, GameObject* parent, Vec2 anchor, Vec2 size, Color color, Vec2 pos = {0, 0}) {
    engine::Image* image = UiImage(name, parent, anchor, size, color, pos);
    image->raycastTarget = false;  // hints never take a press meant for what they point at
    return image;
}

// The words of a hint on a dark card with an accent bar at its left.
GameObject* Bubble(GameObject* parent, const char* text, Vec2 anchor, Vec2 pivot, Vec2 pos) {
    engine::Image* card = Plain("Bubble", parent, anchor, kBubbleSize, kBubble, pos);
    card->GetComponent<engine::RectTransform>()->pivot = pivot;
    Plain("Bar", card->gameObject(), Vec2(0, 0.5f), Vec2(10, kBubbleSize.y), kAccent, Vec2(5, 0));
    UiLabel("Text", card->gameObject(), text, 32, engine::TextAnchor::MiddleCenter, true);
    return card->gameObject();
}

// A hint for a HUD button: a frame round the button that pulses, and the bubble. Parked under the
// canvas until the tutorial attaches it to its button, whose rect it then fills with a margin.
GameObject* ButtonHint(const char* name, GameObject* canvas, const char* text, Side side) {
    GameObject* hint = UiFill(name, canvas);
    hint->GetComponent<engine::RectTransform>()->sizeDelta = Vec2(2 * kFrameMargin);
    GameObject* frame = UiFill("Frame", hint);
    const float t = kFrameThickness;
    Plain("Top", frame, Vec2(0.5f, 1), Vec2(0, t), kAccent)->GetComponent<engine::RectTransform>()->SetAnchors(
        Vec2(0, 1), Vec2(1, 1));
    Plain("Bottom", frame, Vec2(0.5f, 0), Vec2(0, t), kAccent)->GetComponent<engine::RectTransform>()->SetAnchors(
        Vec2(0, 0), Vec2(1, 0));
    Plain("Left", frame, Vec2(0, 0.5f), Vec2(t, 0), kAccent)->GetComponent<engine::RectTransform>()->SetAnchors(
        Vec2(0, 0), Vec2(0, 1));
    Plain("Right", frame, Vec2(1, 0.5f), Vec2(t, 0), kAccent)->GetComponent<engine::RectTransform>()->SetAnchors(
        Vec2(1, 0), Vec2(1, 1));
    auto* pulse = hint->AddComponent<engine::TweenAnimation>();
    pulse->target = frame->transform();
    pulse->peakScale = engine::Vec3(1.12f, 1.12f, 1);
    pulse->playOnEnable = true;
    switch (side) {
        case Side::Left: Bubble(hint, text, Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(-kGap, 0)); break;
        case Side::Right: Bubble(hint, text, Vec2(1, 0.5f), Vec2(0, 0.5f), Vec2(kGap, 0)); break;
        case Side::AboveLeft: Bubble(hint, text, Vec2(1, 1), Vec2(1, 0), Vec2(0, kGap)); break;
    }
    hint->SetActive(false);
    return hint;
}

// A hint that stays on the tutorial's canvas where it is placed.
GameObject* PlaceHint(const char* name, GameObject* canvas, const char* text, Vec2 anchor, Vec2 pivot, Vec2 pos) {
    GameObject* hint = UiChild(name, canvas, anchor, kBubbleSize, pos);
    hint->GetComponent<engine::RectTransform>()->pivot = pivot;
    Bubble(hint, text, Vec2(0.5f), Vec2(0.5f), Vec2(0));
    hint->SetActive(false);
    return hint;
}

}  // namespace

TutorialHandler* BuildTutorial(GameplayUIManager* hud) {
    BuildScope scope;
    GameObject* root = GameObject::Create(kTutorialName);
    auto* tutorial = root->AddComponent<TutorialHandler>();

    GameObject* canvasGo = GameObject::Create("TutorialCanvas", root->transform());
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->matchWidthOrHeight = 0.5f;  // as the HUD, so hints keep their size on its buttons
    canvas->sortingOrder = 9;  // under the HUD, so its popups and fade cover the hints too
    canvasGo->AddComponent<engine::RectTransform>()->Stretch();
    tutorial->canvasTrans = canvasGo->transform();

    // In place: low in the middle, clear of the courier and the buttons; the walking hint over the stick.
    const Vec2 middle(0.5f), low(0, -300);
    tutorial->swipeObj = PlaceHint("SwipeHint", canvasGo, "Drag The Screen To Look Around", middle, middle, low);
    tutorial->moveObj =
        PlaceHint("MoveHint", canvasGo, "Use The Joystick To Walk", Vec2(0, 0), Vec2(0, 0.5f), Vec2(90, 420));
    tutorial->walkToVendorObj = PlaceHint("WalkToVendorHint", canvasGo, "Walk Up To The Customer", middle, middle, low);
    tutorial->storeOrderInTheBagObj =
        PlaceHint("StoreOrderInTheBagHint", canvasGo, "Walk To The Food Box On The Bike", middle, middle, low);
    tutorial->rideVehicleObj =
        PlaceHint("RideVehicleHint", canvasGo, "Ride Along The Blue Line To The Customer", middle, middle, low);
    tutorial->takeOrderFromBagObj =
        PlaceHint("TakeOrderFromBagHint", canvasGo, "Take The Order From The Food Box", middle, middle, low);

    // On the HUD's buttons.
    tutorial->enterVehicleObj = ButtonHint("EnterVehicleHint", canvasGo, "Tap To Get On The Bike", Side::AboveLeft);
    tutorial->checkOrderObj = ButtonHint("CheckOrderHint", canvasGo, "Tap To See The Orders", Side::Right);
    tutorial->switchCameraObj = ButtonHint("SwitchCameraHint", canvasGo, "Tap To Switch The Camera", Side::Left);
    tutorial->exitVehicleObj = ButtonHint("ExitVehicleHint", canvasGo, "Tap To Get Off The Bike", Side::AboveLeft);
    tutorial->pickUpOrderObj = ButtonHint("PickUpOrderHint", canvasGo, "Tap To Take The Order", Side::Left);
    tutorial->pressPickBtnToStoreOrderObj =
        ButtonHint("PressPickBtnToStoreOrderHint", canvasGo, "Tap To Put It In The Food Box", Side::Left);
    tutorial->tapToEnterVehicleObj =
        ButtonHint("TapToEnterVehicleHint", canvasGo, "Tap To Get On The Bike", Side::AboveLeft);
    tutorial->tapToTaleOrderFromTheBagObj =
        ButtonHint("TapToTakeOrderFromTheBagHint", canvasGo, "Tap To Take The Order Out", Side::Left);
    tutorial->deliverPackageToCustomerObj =
        ButtonHint("DeliverPackageToCustomerHint", canvasGo, "Tap To Hand The Order Over", Side::Left);
    tutorial->openGarageObj = ButtonHint("OpenGarageHint", canvasGo, "Tap For The Menu And Garage", Side::Left);
    canvasGo->SetActive(false);

    // The HUD's on-foot buttons the enter step works on.
    if (engine::Transform* onFoot = hud ? hud->playerControlsTrans.get() : nullptr) {
        if (engine::Transform* pick = onFoot->Find("PickNDrop")) tutorial->picknDropButton = pick->gameObject();
        if (engine::Transform* enter = onFoot->Find("EnterVehicle")) {
            tutorial->EnterBikeBtn = enter->gameObject();
            auto* pulse = enter->gameObject()->AddComponent<engine::TweenAnimation>();
            pulse->target = enter->Find("Label");
            pulse->peakScale = engine::Vec3(1.25f, 1.25f, 1);
        }
    }
    return tutorial;
}

}  // namespace content
