#include "gameplay/Hud.h"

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
    button->gameObject()->AddComponent<InteractableBtn>()->interactableBtnType = type;
    return button->gameObject();
}

// A control group filling the button root; shown and hidden by its scale.
GameObject* Group(const char* name, GameObject* parent, bool shown) {
    GameObject* go = UiFill(name, parent);
    if (!shown) go->transform()->SetLocalScale(engine::Vec3(0));
    return go;
}

// A vehicle button bound to an action's on-screen control.
engine::Button* ActionButton(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, const char* label,
                             const char* action, InteractableBtnType type, Color color = kButton) {
    engine::Button* b = UiButton(name, parent, anchor, Vec2(130, 130), pos, color, label);
    if (action) b->gameObject()->AddComponent<engine::OnScreenButtonControl>(std::string("OnScreen/") + action);
    Typed(b, type);
    return b;
}

// A popup card in the middle of a dimmed screen, inactive until shown.
GameObject* Popup(const char* name, GameObject* parent, const char* title, Color titleColor) {
    engine::Image* dim = UiImage(name, parent, Vec2(0.5f), Vec2(0), Color(0, 0, 0, 0.45f));
    dim->GetComponent<engine::RectTransform>()->Stretch();
    engine::Image* card = UiImage("Card", dim->gameObject(), Vec2(0.5f), Vec2(720, 380), kPanel);
    GameObject* titleGo = UiChild("Title", card->gameObject(), Vec2(0.5f, 1), Vec2(680, 90), Vec2(0, -80));
    engine::Text* t = UiLabel("Text", titleGo, title, 56, engine::TextAnchor::MiddleCenter, true);
    t->color = titleColor;
    dim->gameObject()->SetActive(false);
    return dim->gameObject();
}

}  // namespace

GameplayUIManager* BuildHud() {
    BuildScope scope;
    GameObject* root = GameObject::Create(kHudName);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->matchWidthOrHeight = 0.5f;  // usable from 4:3 to 21:9
    canvas->sortingOrder = 10;
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* hud = root->AddComponent<GameplayUIManager>();

    // Header: cash and experience, top left, below the frame-rate overlay's corner.
    GameObject* header = UiChild("Header", root, Vec2(0, 1), Vec2(560, 80), Vec2(310, -175));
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
    hud->interactiveBtnsParentTrans = controls->transform();
    GameObject* onFoot = BuildOnFootControls(controls->transform());
    hud->playerControlsTrans = onFoot->transform();

    GameObject* vehicle = Group("VehicleControls", controls, false);
    hud->vehicleControlsTrans = vehicle->transform();
    engine::Button* exit = ActionButton("ExitVehicle", vehicle, Vec2(1, 0), Vec2(-300, 330), "Exit", "ExitVehicle",
                                        InteractableBtnType::ExitVehicle, Color(0.85f, 0.25f, 0.2f, 0.8f));
    hud->ExitButttton = exit->GetComponent<engine::Image>();
    hud->exitButtonRestColor = hud->ExitButttton->color;
    ActionButton("Handbrake", vehicle, Vec2(1, 0), Vec2(-450, 180), "Brake", "Brake", InteractableBtnType::Handbrake);
    ActionButton("LeftBtn", vehicle, Vec2(0, 0), Vec2(120, 180), "<", nullptr, InteractableBtnType::LeftBtn);
    ActionButton("RightBtn", vehicle, Vec2(0, 0), Vec2(290, 180), ">", nullptr, InteractableBtnType::RightBtn);
    engine::Button* reset = ActionButton("ResetVehicle", vehicle, Vec2(1, 1), Vec2(-450, -265), "Reset", nullptr,
                                         InteractableBtnType::ResetVehicle);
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
    ActionButton("CarGas", car, Vec2(1, 0), Vec2(-150, 180), "Gas", nullptr, InteractableBtnType::CarGas,
                 Color(0.2f, 0.7f, 0.3f, 0.8f));
    ActionButton("CarReverse", car, Vec2(1, 0), Vec2(-300, 180), "Back", nullptr, InteractableBtnType::CarReverse);

    // The phone button on the left with its new-order badge growing out of it to the right.
    engine::Button* phone = UiButton("CheckNewOrder", controls, Vec2(0, 0.5f), Vec2(140, 140), Vec2(110, 150),
                                     Color(0.2f, 0.45f, 0.85f, 0.9f), "Orders", 28);
    Typed(phone, InteractableBtnType::CheckNewOrder);
    phone->onClick.AddFor(hud, [hud] { hud->CheckNewOrder(); });
    GameObject* badgeHolder = UiChild("NewOrderBadge", controls, Vec2(0, 0.5f), Vec2(0, 90), Vec2(190, 150));
    engine::Image* badge = UiImage("Badge", badgeHolder, Vec2(0, 0.5f), Vec2(0, 90), kAccent);
    hud->newOrderTimerBGRectTrans = badge->GetComponent<engine::RectTransform>();
    engine::Button* badgeBtn = badge->gameObject()->AddComponent<engine::Button>();
    badgeBtn->interactable = false;
    badgeBtn->onClick.AddFor(hud, [hud] { hud->CheckNewOrder(); });
    hud->newOrderBtn = badgeBtn;
    hud->newOrderTimerText = UiLabel("NewOrderTimerText", badge->gameObject(), "00:00", 40,
                                     engine::TextAnchor::MiddleCenter, true);
    hud->newOrderTimerText->color = Color(0.08f, 0.1f, 0.14f, 1);

    // Left of the minimap, top right.
    engine::Button* garage = UiButton("VehicleSelection", controls, Vec2(1, 1), Vec2(150, 80), Vec2(-450, -60),
                                      kButton, "Menu", 26);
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
    prompt->raycastTarget = false;
    hud->textPromptObj = prompt->gameObject();
    hud->prompText = UiLabel("PromptText", prompt->gameObject(), "", 36, engine::TextAnchor::MiddleCenter, true);
    prompt->gameObject()->SetActive(false);

    // Result popups, drawn over the controls.
    GameObject* completed = Popup("OrderCompletePanel", root, "Order Completed", Color(0.55f, 0.95f, 0.45f, 1));
    hud->orderCompletePanelObj = completed;
    GameObject* cashLine =
        UiChild("Cash", completed->transform()->Find("Card")->gameObject(), Vec2(0.5f), Vec2(680, 120), Vec2(0, -30));
    hud->orderCompletePanelCashTxt = UiLabel("OrderCompleteCashText", cashLine, "+ $00", 80,
                                             engine::TextAnchor::MiddleCenter, true);
    // Confetti thrown up from behind the price each time the popup opens.
    GameObject* confetti = UiChild("Confetti", completed->transform()->Find("Card")->gameObject(), Vec2(0.5f),
                                   Vec2(10, 10), Vec2(0, -30));
    confetti->AddComponent<engine::UIParticles>();
    hud->orderFailedPanelObj = Popup("OrderFailedPanel", root, "Order Failed", Color(0.95f, 0.35f, 0.3f, 1));
    hud->settingsPanel = BuildSettingsPopup(root);
    hud->rateUsHandler = BuildRateUsPopup(root);

    // The order's countdown ran out: one popup per customer's gender, the same two choices.
    auto timeOut = [&](const char* name, const char* message, engine::Ref<GameObject>& panel,
                       engine::Ref<GameObject>& caution) {
        GameObject* p = Popup(name, root, "Time Is Up", kAccent);
        GameObject* card = p->transform()->Find("Card")->gameObject();
        GameObject* line = UiChild("Message", card, Vec2(0.5f), Vec2(680, 60), Vec2(0, 30));
        UiLabel("MessageText", line, message, 34);
        GameObject* warn = UiChild("Caution", card, Vec2(0.5f), Vec2(680, 50), Vec2(0, -25));
        UiLabel("CautionText", warn, "Giving up also returns the borrowed vehicle", 26)->color =
            Color(0.95f, 0.55f, 0.4f, 1);
        warn->SetActive(false);
        engine::Button* more = UiButton("RewardedAdBtn", card, Vec2(0.5f, 0), Vec2(300, 90), Vec2(-170, 80),
                                        Color(0.2f, 0.7f, 0.3f, 1), "+60 s (Ad)", 32);
        more->onClick.AddFor(hud, [hud] { hud->OrderTimeOutPanelRewardedAdBtn(); });
        engine::Button* giveUp = UiButton("OrderFailBtn", card, Vec2(0.5f, 0), Vec2(300, 90), Vec2(170, 80),
                                          Color(0.85f, 0.25f, 0.2f, 1), "Give Up", 32);
        giveUp->onClick.AddFor(hud, [hud] { hud->OrderTimeOutPanelOrderFailBtn(); });
        panel = p;
        caution = warn;
    };
    timeOut("MaleTimeOutPanel", "He is still waiting for his order", hud->maleTimeOutPanelObj,
            hud->maleTimeOutCautionTxtObj);
    timeOut("FemaleTimeOutPanel", "She is still waiting for her order", hud->femaleTimeOutPanelObj,
            hud->femaleTimeOutCautionTxtObj);

    // The fade covers everything; it takes touches only while it shows.
    engine::Image* fade = UiImage("TransitionPanel", root, Vec2(0.5f), Vec2(0), Color(0, 0, 0, 0));
    fade->GetComponent<engine::RectTransform>()->Stretch();
    hud->transitionPanelIMG = fade;
    fade->gameObject()->SetActive(false);
    return hud;
}

}  // namespace content
