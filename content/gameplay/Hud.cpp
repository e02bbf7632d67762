/*
 * Builds the whole in-game screen as one canvas and stores the parts that change in
 * GameplayUIManager, which also receives the button clicks. Small helpers make the repeated
 * shapes: typed buttons, control groups, popup cards and their lines. BuildHud adds the parts from
 * back to front, since later siblings draw over earlier ones: controls and labels first, then the
 * menu, the prompt, the popups and finally the fade. Moving a call therefore changes what covers
 * what.
 */
#include "gameplay/Hud.h"

#include <string>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/RateUsHandler.h"
#include "Scripts/SettingsPanel.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_input.h"
#include "gameplay/HudPopups.h"
#include "gameplay/Menu.h"
#include "player/Courier.h"
#include "ui/UiParts.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kPanel(0.08f, 0.1f, 0.14f, 0.85f);
const Color kButton(0.15f, 0.18f, 0.24f, 0.8f);
const Color kAccent(0.98f, 0.62f, 0.12f, 1.0f);

GameObject* Typed(engine::Button* button, InteractableBtnType type) {
    // The type travels as a component on the button's own object, so a button can be recognised by
    // its role instead of its name or label.
    button->gameObject()->AddComponent<InteractableBtn>()->interactableBtnType = type;
    return button->gameObject();
}

// A control group filling the button root; shown and hidden by its scale.
GameObject* Group(const char* name, GameObject* parent, bool shown) {
    GameObject* go = UiFill(name, parent);
    // Hidden by a scale of zero and not by SetActive, so the buttons inside stay active objects.
    // Code that shows the group must restore the scale; activating it has no effect.
    if (!shown) go->transform()->SetLocalScale(engine::Vec3(0));
    return go;
}

// A vehicle button bound to an action's on-screen control.
engine::Button* ActionButton(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, const char* label,
                             const char* action, InteractableBtnType type, Color color = kButton) {
    engine::Button* b = UiButton(name, parent, anchor, Vec2(130, 130), pos, color, label);
    // With an action, the button also feeds the input control of that name, for example
    // "OnScreen/Brake". A null action leaves just the button and its type.
    if (action) b->gameObject()->AddComponent<engine::OnScreenButtonControl>(std::string("OnScreen/") + action);
    Typed(b, type);
    return b;
}

// A popup card in the middle of a dimmed screen, inactive until shown.
GameObject* Popup(const char* name, GameObject* parent, const char* title, Color titleColor,
                  Vec2 cardSize = Vec2(720, 380)) {
    engine::Image* dim = UiImage(name, parent, Vec2(0.5f), Vec2(0), Color(0, 0, 0, 0.45f));
    // The backdrop is the popup's root and fills the parent, so activating this one object shows
    // the dimming and the card together.
    dim->GetComponent<engine::RectTransform>()->Stretch();
    engine::Image* card = UiImage("Card", dim->gameObject(), Vec2(0.5f), cardSize, kPanel);
    GameObject* titleGo =
        UiChild("Title", card->gameObject(), Vec2(0.5f, 1), Vec2(cardSize.x - 40, 90), Vec2(0, -70));
    engine::Text* t = UiLabel("Text", titleGo, title, 56, engine::TextAnchor::MiddleCenter, true);
    t->color = titleColor;
    // Hidden before the caller adds its content. That works because children can be attached to an
    // inactive object, and the popup doesn't flash up while it is being built.
    dim->gameObject()->SetActive(false);
    return dim->gameObject();
}

GameObject* CardOf(GameObject* popup) {
    // Depends on the child name used in Popup. The result of Find isn't tested, so this may only
    // be given objects made there.
    return popup->transform()->Find("Card")->gameObject();
}

// A line of text on a popup's card.
engine::Text* CardLine(const char* name, GameObject* card, Vec2 size, Vec2 pos, std::string_view text,
                       float fontSize, Color color = Color::White()) {
    // Makes two objects, a box with the given name and the text inside it, and returns the text.
    // To hide a whole line, go up to the text's parent.
    engine::Text* t = UiLabel("Text", UiChild(name, card, Vec2(0.5f), size, pos), text, fontSize,
                              engine::TextAnchor::MiddleCenter);
    t->color = color;
    return t;
}

const Color kGo(0.2f, 0.65f, 0.3f, 0.95f);      // pay or accept
const Color kVideo(0.2f, 0.45f, 0.85f, 0.95f);  // watch a rewarded video
const Color kBack(0.35f, 0.37f, 0.42f, 0.95f);  // close or give up
const Color kWarn(0.95f, 0.35f, 0.3f, 1);

// The out-of-fuel popup, its gauge's partner: refill for cash or a video, or close.
void BuildFuelRefillPanel(GameObject* root, GameplayUIManager* hud) {
    GameObject* panel = Popup("FuelRefillPanel", root, "Out Of Fuel", kAccent, Vec2(760, 420));
    GameObject* card = CardOf(panel);
    CardLine("Message", card, Vec2(700, 60), Vec2(0, 40), "Fill the tank to ride on", 34);
    // One constant feeds both the label and the callback, so the amount on the button, "Refill
    // $50", can't drift from the amount passed on.
    constexpr int kRefillPrice = 50;
    engine::Button* pay = UiButton("RefillWithCash", card, Vec2(0.5f, 0), Vec2(300, 100), Vec2(-170, 90), kGo,
                                   "Refill $" + std::to_string(kRefillPrice), 34);
    pay->onClick.AddFor(hud, [hud] { hud->RefillFuelWithCash(kRefillPrice); });
    engine::Button* video =
        UiButton("RefillWithVideo", card, Vec2(0.5f, 0), Vec2(300, 100), Vec2(170, 90), kVideo, "Watch Video", 34);
    video->onClick.AddFor(hud, [hud] { hud->RefillWithRewardedVideo(); });
    engine::Button* close = UiButton("Close", card, Vec2(1, 1), Vec2(80, 80), Vec2(-50, -50), kBack, "X", 36);
    close->onClick.AddFor(hud, [hud] { hud->RefillFuelPanelCloseBtn(); });
    // The manager's handle for showing and hiding the popup; the buttons inside reach it through
    // the callbacks set above.
    hud->fuelRefillPanelObj = panel;
}

// The time-out popup of one gender: the waiting customer, the caution while a vehicle is on loan,
// a video for 60 s more or giving up.
void BuildTimeOutPanel(GameObject* root, GameplayUIManager* hud, bool female) {
    // The two panels differ in name, picture and wording only. Their layout and callbacks are the
    // same, so a change here reaches both.
    GameObject* panel = Popup(female ? "FemaleTimeOutPanel" : "MaleTimeOutPanel", root, "Time Is Up", kWarn,
                              Vec2(820, 480));
    GameObject* card = CardOf(panel);
    engine::Image* face = UiImage("Customer", card, Vec2(0.5f), Vec2(110, 110),
                                  female ? Color(0.85f, 0.45f, 0.6f, 1) : Color(0.35f, 0.55f, 0.85f, 1),
                                  Vec2(-290, 45));
    // The picture and its letter are decoration and leave touches to what lies beneath them.
    face->raycastTarget = false;
    UiLabel("Label", face->gameObject(), female ? "F" : "M", 60, engine::TextAnchor::MiddleCenter, true);
    CardLine("Message", card, Vec2(560, 110), Vec2(70, 45),
             female ? "She is still waiting for her order" : "He is still waiting for his order", 34);
    engine::Text* caution = CardLine("Caution", card, Vec2(760, 50), Vec2(0, -45),
                                     "Giving up also returns the vehicle lent for this order", 28, kWarn);
    // Hides the "Caution" box that CardLine put round the text, not the text itself. The object
    // stored below for the manager is the same box, so activating that brings the line back.
    caution->gameObject()->transform()->parent()->gameObject()->SetActive(false);
    // Centred 185 left of the middle and 340 wide, it ends 15 short of the middle; the other
    // button, 300 wide, begins 35 to the right of it.
    engine::Button* more = UiButton("RewardedAdBtn", card, Vec2(0.5f, 0), Vec2(340, 100), Vec2(-185, 90), kVideo,
                                    "+60 s  Watch Video", 32);
    more->onClick.AddFor(hud, [hud] { hud->OrderTimeOutPanelRewardedAdBtn(); });
    engine::Button* fail =
        UiButton("OrderFailBtn", card, Vec2(0.5f, 0), Vec2(300, 100), Vec2(185, 90), kBack, "Give Up", 34);
    fail->onClick.AddFor(hud, [hud] { hud->OrderTimeOutPanelOrderFailBtn(); });
    // Each gender has its own pair of fields, and the caution must come from the same panel, or
    // the manager would switch a line on the popup that isn't open.
    if (female) {
        hud->femaleTimeOutPanelObj = panel;
        hud->femaleTimeOutCautionTxtObj = caution->transform()->parent()->gameObject();
    } else {
        hud->maleTimeOutPanelObj = panel;
        hud->maleTimeOutCautionTxtObj = caution->transform()->parent()->gameObject();
    }
}

// A vehicle's picture on a popup card.
engine::Image* VehiclePicture(GameObject* card, Vec2 pos) {
    engine::Image* picture = UiImage("Vehicle", card, Vec2(0.5f), Vec2(400, 250), Color::White(), pos);
    picture->preserveAspect = true;
    // Shared by the offer and the unlock popup. The image starts without a sprite, and the size of
    // 400 x 250 matches the 1.6 ratio of the rendered vehicle pictures.
    picture->raycastTarget = false;
    return picture;
}

// The offer of a locked vehicle for the order that starts.
void BuildTryNewVehiclePanel(GameObject* root, GameplayUIManager* hud) {
    GameObject* panel = Popup("TryNewVehicleForNextPanel", root, "Try A New Vehicle", kAccent, Vec2(960, 640));
    GameObject* card = CardOf(panel);
    // The picture and the text start empty; they are stored so that the vehicle on offer can be
    // filled in before the popup opens.
    hud->tryNewVehicleIMG = VehiclePicture(card, Vec2(0, 95));
    hud->tryNewVehicleNameTxt = CardLine("Message", card, Vec2(900, 150), Vec2(0, -115), "", 36);
    engine::Button* video =
        UiButton("WatchVideo", card, Vec2(0.5f, 0), Vec2(320, 100), Vec2(-180, 80), kVideo, "Watch Video", 34);
    video->onClick.AddFor(hud, [hud] { hud->TryNewVehicleRewardedVideoBtn(); });
    engine::Button* close =
        UiButton("NoThanks", card, Vec2(0.5f, 0), Vec2(320, 100), Vec2(180, 80), kBack, "No Thanks", 34);
    close->onClick.AddFor(hud, [hud] { hud->TryNewVehicleCloseBtn(); });
    hud->tryNewVehicleForNextPanelObj = panel;
}

// The garage's news of a vehicle unlocked.
void BuildVehicleUnlockPanel(GameObject* root, GameplayUIManager* hud) {
    GameObject* panel = Popup("VehicleUnlockPanel", root, "Vehicle Unlocked!", Color(0.55f, 0.95f, 0.45f, 1),
                              Vec2(760, 600));
    GameObject* card = CardOf(panel);
    hud->vehicleUnlockPanelVehicleIMG = VehiclePicture(card, Vec2(0, 85));
    hud->vehicleUnlockPanelVehicleNametxt = CardLine("Name", card, Vec2(700, 110), Vec2(0, -110), "", 40);
    engine::Button* close =
        UiButton("Close", card, Vec2(0.5f, 0), Vec2(300, 100), Vec2(0, 80), kGo, "Ride It", 34);
    close->onClick.AddFor(hud, [hud] { hud->CloseVehicleUnlockPanel(); });
    // Stored last, after the picture and name fields that have to be filled in for the vehicle
    // concerned.
    hud->vehicleUnlockPanelObj = panel;
}

}  // namespace

GameplayUIManager* BuildHud() {
    BuildScope scope;
    GameObject* root = GameObject::Create(kHudName);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->matchWidthOrHeight = 0.5f;  // usable from 4:3 to 21:9
    // The cut-scene's letterbox bars use 11 so as to lie over this canvas; raising this value to
    // 11 or more would break that.
    canvas->sortingOrder = 10;
    root->AddComponent<engine::RectTransform>()->Stretch();
    // Created before the parts because the callbacks below capture this pointer. They are
    // registered with AddFor(hud, ...), naming the manager as their owner.
    auto* hud = root->AddComponent<GameplayUIManager>();

    // Header: cash and experience, top left, below the frame-rate overlay's corner.
    GameObject* header = UiChild("Header", root, Vec2(0, 1), Vec2(560, 80), Vec2(310, -175));
    // Two boxes of 260 centred on 130 and 420 fill the header's 560 with a gap of 30 between them.
    engine::Image* cashBg = UiImage("Cash", header, Vec2(0, 0.5f), Vec2(260, 72), kPanel, Vec2(130, 0));
    hud->headerCashTxt = UiLabel("CashText", cashBg->gameObject(), "$00", 40, engine::TextAnchor::MiddleCenter, true);
    hud->headerCashTxt->color = Color(0.55f, 0.95f, 0.45f, 1);
    engine::Image* xpBg = UiImage("XP", header, Vec2(0, 0.5f), Vec2(260, 72), kPanel, Vec2(420, 0));
    GameObject* xpIcon = UiChild("Icon", xpBg->gameObject(), Vec2(0, 0.5f), Vec2(70, 72), Vec2(40, 0));
    UiLabel("Label", xpIcon, "XP", 30, engine::TextAnchor::MiddleCenter, true)->color = kAccent;
    GameObject* xpValue = UiChild("Value", xpBg->gameObject(), Vec2(0.5f), Vec2(180, 72), Vec2(30, 0));
    hud->headerXPTxt = UiLabel("XPText", xpValue, "00", 40, engine::TextAnchor::MiddleCenter, true);

    // The on-screen buttons and their control groups.
    GameObject* controls = UiFill("Controls", root);
    // The common parent of the typed buttons and the control groups; what is placed outside it,
    // such as the order timer, isn't part of the controls.
    hud->interactiveBtnsParentTrans = controls->transform();
    GameObject* onFoot = BuildOnFootControls(controls->transform());
    hud->playerControlsTrans = onFoot->transform();

    // Holds what bikes and cars share: exit, brake, steering, fuel and reset. Gas and reverse
    // differ by vehicle and sit in the bike and car groups, so riding needs this group plus one of
    // those.
    GameObject* vehicle = Group("VehicleControls", controls, false);
    hud->vehicleControlsTrans = vehicle->transform();
    engine::Button* exit = ActionButton("ExitVehicle", vehicle, Vec2(1, 0), Vec2(-300, 330), "Exit", "ExitVehicle",
                                        InteractableBtnType::ExitVehicle, Color(0.85f, 0.25f, 0.2f, 0.8f));
    hud->ExitButttton = exit->GetComponent<engine::Image>();
    // Taken after the image is assigned and before anything can tint it, so the button's normal
    // colour can be put back later.
    hud->exitButtonRestColor = hud->ExitButttton->color;
    ActionButton("Handbrake", vehicle, Vec2(1, 0), Vec2(-450, 180), "Brake", "Brake", InteractableBtnType::Handbrake);
    // Steering has no action name, so these two buttons are known by their type alone.
    ActionButton("LeftBtn", vehicle, Vec2(0, 0), Vec2(120, 180), "<", nullptr, InteractableBtnType::LeftBtn);
    ActionButton("RightBtn", vehicle, Vec2(0, 0), Vec2(290, 180), ">", nullptr, InteractableBtnType::RightBtn);
    // The fuel gauge above the steering buttons, shown with the vehicle's controls.
    engine::Image* gauge = UiImage("FuelGauge", vehicle, Vec2(0, 0), Vec2(300, 40), kPanel, Vec2(205, 300));
    gauge->raycastTarget = false;
    UiLabel("Label", UiChild("Label", gauge->gameObject(), Vec2(0, 0.5f), Vec2(80, 40), Vec2(40, 0)), "Fuel", 24,
            engine::TextAnchor::MiddleCenter, true)
        ->color = kAccent;
    // The gauge is 300 wide: the label takes the first 80 and the bar runs from 85 to 285, leaving
    // 15 at the right end.
    engine::Image* fill =
        UiImage("Fill", gauge->gameObject(), Vec2(0, 0.5f), Vec2(200, 22), Color(0.95f, 0.7f, 0.15f, 1), Vec2(185, 0));
    // A filled image is cut off according to its fill amount and keeps its size, so the fuel level
    // can change without moving or stretching the bar.
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->raycastTarget = false;
    hud->fuelFillIMG = fill;
    engine::Button* reset = ActionButton("ResetVehicle", vehicle, Vec2(1, 1), Vec2(-450, -265), "Reset", nullptr,
                                         InteractableBtnType::ResetVehicle);
    // Handled as a click on release of the button, with no input action behind it, unlike the exit
    // and brake buttons above.
    reset->onClick.AddFor(hud, [hud] { hud->ResetVehicle(); });

    // On foot and on the motorbike alike (a car hides it), so outside both groups.
    ActionButton("CameraSwitch", controls, Vec2(1, 0), Vec2(-450, 330), "Camera", "CameraSwitch",
                 InteractableBtnType::CameraSwitch, Color(0.3f, 0.5f, 0.9f, 0.7f));

    GameObject* bike = Group("BikeControls", controls, false);
    hud->bikeControlsTrans = bike->transform();
    ActionButton("BikeGas", bike, Vec2(1, 0), Vec2(-150, 180), "Gas", nullptr, InteractableBtnType::BikeGas,
                 Color(0.2f, 0.7f, 0.3f, 0.8f));
    ActionButton("BikeReverse", bike, Vec2(1, 0), Vec2(-300, 180), "Back", nullptr, InteractableBtnType::BikeReverse);
    ActionButton("Wheelie", bike, Vec2(1, 0), Vec2(-150, 330), "Wheelie", "Wheelie", InteractableBtnType::Wheelie);
    GameObject* car = Group("CarControls", controls, false);
    hud->carControlsTrans = car->transform();
    // In the same place as the bike's gas button, as reverse is below, so the thumb finds them
    // there in either vehicle. The bike and car groups must not be shown together.
    ActionButton("CarGas", car, Vec2(1, 0), Vec2(-150, 180), "Gas", nullptr, InteractableBtnType::CarGas,
                 Color(0.2f, 0.7f, 0.3f, 0.8f));
    ActionButton("CarReverse", car, Vec2(1, 0), Vec2(-300, 180), "Back", nullptr, InteractableBtnType::CarReverse);

    // The phone button on the left with its new-order badge growing out of it to the right.
    engine::Button* phone = UiButton("CheckNewOrder", controls, Vec2(0, 0.5f), Vec2(140, 140), Vec2(110, 150),
                                     Color(0.2f, 0.45f, 0.85f, 0.9f), "Orders", 28);
    Typed(phone, InteractableBtnType::CheckNewOrder);
    phone->onClick.AddFor(hud, [hud] { hud->CheckNewOrder(); });
    // A holder without width at x = 190 marks where the badge begins: the phone button is centred
    // on 110 and 140 wide, so it ends at 180 and a gap of 10 remains.
    GameObject* badgeHolder = UiChild("NewOrderBadge", controls, Vec2(0, 0.5f), Vec2(0, 90), Vec2(190, 150));
    engine::Image* badge = UiImage("Badge", badgeHolder, Vec2(0, 0.5f), Vec2(0, 90), kAccent);
    // The badge starts with a width of 0 and is opened by changing this rect, which is why the
    // manager gets the rect and not just the object.
    hud->newOrderTimerBGRectTrans = badge->GetComponent<engine::RectTransform>();
    engine::Button* badgeBtn = badge->gameObject()->AddComponent<engine::Button>();
    // Off at first, when there is no new order to open. Once enabled, a tap on the badge does the
    // same as a tap on the phone button.
    badgeBtn->interactable = false;
    badgeBtn->onClick.AddFor(hud, [hud] { hud->CheckNewOrder(); });
    hud->newOrderBtn = badgeBtn;
    hud->newOrderTimerText = UiLabel("NewOrderTimerText", badge->gameObject(), "00:00", 40,
                                     engine::TextAnchor::MiddleCenter, true);
    hud->newOrderTimerText->color = Color(0.08f, 0.1f, 0.14f, 1);

    // Left of the minimap, top right.
    engine::Button* garage = UiButton("VehicleSelection", controls, Vec2(1, 1), Vec2(150, 80), Vec2(-450, -60),
                                      kButton, "Menu", 26);
    // The object and its type are called VehicleSelection, but the label reads "Menu" and the
    // click opens the menu as a whole.
    Typed(garage, InteractableBtnType::VehicleSelection);
    garage->onClick.AddFor(hud, [hud] { hud->OpenMenu(); });
    engine::Button* settings =
        UiButton("Settings", controls, Vec2(1, 1), Vec2(150, 80), Vec2(-450, -150), kButton, "Settings", 26);
    settings->onClick.AddFor(hud, [hud] { hud->OpenSettingsPanel(); });

    // The running order's countdown, the direction line and the labels of the pick-up and drop-off.
    engine::Image* timer = UiImage("OrderTimer", root, Vec2(0.5f, 1), Vec2(240, 80), kPanel, Vec2(0, -60));
    hud->orderTimerObj = timer->gameObject();
    hud->orderTimerText = UiLabel("OrderTimerText", timer->gameObject(), "00:00", 48,
                                  engine::TextAnchor::MiddleCenter, true);
    // Below the header's row, narrow enough to pass between the header and the buttons beside the map at 4:3.
    engine::Image* direction = UiImage("Direction", root, Vec2(0.5f, 1), Vec2(600, 60), kPanel, Vec2(0, -250));
    hud->directionalTxtObj = direction->gameObject();
    hud->directionalTxt = UiLabel("DirectionText", direction->gameObject(), "", 34);
    direction->gameObject()->SetActive(false);
    // The same place as the drop-off label below, so the two would overlap if both were visible.
    // Their boxes stay active and just the texts inside are switched.
    GameObject* pickup = UiChild("Pickup", root, Vec2(0.5f, 1), Vec2(400, 50), Vec2(0, -320));
    hud->Pickup = UiLabel("Text", pickup, "Pick Up", 34, engine::TextAnchor::MiddleCenter, true);
    hud->Pickup->color = Color(0.3f, 0.9f, 0.4f, 1);
    hud->Pickup->gameObject()->SetActive(false);  // the customer points show and hide the label itself
    GameObject* dropOff = UiChild("DropOff", root, Vec2(0.5f, 1), Vec2(400, 50), Vec2(0, -320));
    hud->DropOff = UiLabel("Text", dropOff, "Drop Off", 34, engine::TextAnchor::MiddleCenter, true);
    hud->DropOff->color = Color(0.95f, 0.75f, 0.15f, 1);
    hud->DropOff->gameObject()->SetActive(false);

    // The in-game menu covers the HUD's controls; prompts and popups draw over it.
    BuildMenu(root, hud);

    // The prompt line in the middle, above the courier.
    engine::Image* prompt = UiImage("Prompt", root, Vec2(0.5f), Vec2(1000, 70), kPanel, Vec2(0, 220));
    // The strip is 1000 wide and lies over the play area, so it must let touches through to the
    // controls and the view behind it.
    prompt->raycastTarget = false;
    hud->textPromptObj = prompt->gameObject();
    hud->prompText = UiLabel("PromptText", prompt->gameObject(), "", 36, engine::TextAnchor::MiddleCenter, true);
    prompt->gameObject()->SetActive(false);

    // Result popups, drawn over the controls.
    GameObject* completed = Popup("OrderCompletePanel", root, "Order Completed", Color(0.55f, 0.95f, 0.45f, 1));
    hud->orderCompletePanelObj = completed;
    // The line's text is a stand-by amount; orderCompletePanelCashTxt is there so that the real
    // sum can be written in before the popup is shown.
    GameObject* cashLine =
        UiChild("Cash", completed->transform()->Find("Card")->gameObject(), Vec2(0.5f), Vec2(680, 120), Vec2(0, -30));
    hud->orderCompletePanelCashTxt = UiLabel("OrderCompleteCashText", cashLine, "+ $00", 80,
                                             engine::TextAnchor::MiddleCenter, true);
    // Confetti thrown up from behind the price each time the popup opens.
    GameObject* confetti = UiChild("Confetti", completed->transform()->Find("Card")->gameObject(), Vec2(0.5f),
                                   Vec2(10, 10), Vec2(0, -30));
    confetti->AddComponent<engine::UIParticles>();
    hud->orderFailedPanelObj = Popup("OrderFailedPanel", root, "Order Failed", Color(0.95f, 0.35f, 0.3f, 1));
    // The settings and rating popups are built elsewhere, but must be created at this point to lie
    // over the controls and the menu and still under the fade.
    hud->settingsPanel = BuildSettingsPopup(root);
    hud->rateUsHandler = BuildRateUsPopup(root);

    // The offers paid by rewarded videos and the garage's popup, over everything but the fade.
    BuildFuelRefillPanel(root, hud);
    // Called once per gender, filling the male fields first and then the female ones; leaving out
    // a call would leave that pair of fields unset.
    BuildTimeOutPanel(root, hud, false);
    BuildTimeOutPanel(root, hud, true);
    BuildTryNewVehiclePanel(root, hud);
    BuildVehicleUnlockPanel(root, hud);

    // The fade covers everything; it takes touches only while it shows.
    engine::Image* fade = UiImage("TransitionPanel", root, Vec2(0.5f), Vec2(0), Color(0, 0, 0, 0));
    // Stretched over the whole canvas and fully transparent to begin with, so the fade can start
    // from the clear screen by raising the alpha of this one image.
    fade->GetComponent<engine::RectTransform>()->Stretch();
    hud->transitionPanelIMG = fade;
    fade->gameObject()->SetActive(false);
    return hud;
}

}  // namespace content
