/*
 * Builds the settings and rate-us popups under the HUD root and wires their widgets to the script
 * components that run them. Card makes the shared frame, a full-screen dim holding a titled card,
 * and hands back both because the panel component goes on the dim and the contents on the card.
 * LevelSlider, Switch and Row supply the settings lines, whose changes travel through listeners
 * into SettingsPanel, while PanelsHandler on the same card serves the link buttons and the quit
 * question. Each builder returns its component with the popup still inactive.
 */
#include "gameplay/HudPopups.h"

#include <string>

#include "MenuKit/PanelsHandler.h"
#include "Scripts/CustomToggle.h"
#include "Scripts/InAppReviewManager.h"
#include "Scripts/RateUsHandler.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SettingsPanel.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "gameplay/Sounds.h"
#include "ui/UiParts.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kCard(0.08f, 0.1f, 0.14f, 0.95f);
const Color kButton(0.15f, 0.18f, 0.24f, 1.0f);
const Color kAccent(0.98f, 0.62f, 0.12f, 1.0f);
const Color kTrack(0.22f, 0.25f, 0.32f, 1.0f);
const Color kOff(0.55f, 0.58f, 0.64f, 1.0f);

// A dimmed screen that takes every touch under it, with a titled card in the middle; inactive.
GameObject* Card(const char* name, GameObject* hudRoot, Vec2 size, const char* title, GameObject*& dimOut) {
    engine::Image* dim = UiImage(name, hudRoot, Vec2(0.5f), Vec2(0), Color(0, 0, 0, 0.55f));
    dim->GetComponent<engine::RectTransform>()->Stretch();
    dim->gameObject()->SetActive(false);
    // Callers need both objects: switching the dim on or off takes the card and the touch block
    // with it, so it is the one to store as panelObj.
    dimOut = dim->gameObject();
    engine::Image* card = UiImage("Card", dim->gameObject(), Vec2(0.5f), size, kCard);
    GameObject* titleGo = UiChild("Title", card->gameObject(), Vec2(0.5f, 1), Vec2(size.x - 40, 80), Vec2(0, -60));
    UiLabel("Text", titleGo, title, 52, engine::TextAnchor::MiddleCenter, true)->color = kAccent;
    return card->gameObject();
}

// A level slider: the fill and the handle follow the value across the whole track.
engine::Slider* LevelSlider(GameObject* row) {
    // In an 840-wide row the track's centre is at 420 + 20 = 440, so it runs from 250 to 630. The
    // label ends at 210 and the switch starts at 665; a much wider track would run into them.
    engine::Image* track = UiImage("Slider", row, Vec2(0.5f), Vec2(380, 34), kTrack, Vec2(20, 0));
    auto* slider = track->gameObject()->AddComponent<engine::Slider>();
    slider->transition = engine::Transition::None;
    engine::Image* fill = UiImage("Fill", track->gameObject(), Vec2(0), Vec2(0), kAccent);
    // Fill and handle lie over the track and let touches through, so a drag reaches the slider on
    // the track object.
    fill->raycastTarget = false;
    slider->fillRect = fill->GetComponent<engine::RectTransform>();
    engine::Image* handle = UiImage("Handle", track->gameObject(), Vec2(0), Vec2(26, 22), Color::White());
    handle->raycastTarget = false;
    slider->handleRect = handle->GetComponent<engine::RectTransform>();
    return slider;
}

// An on/off switch: the knob slides between the two ends, the label on the free side says the state.
CustomToggle* Switch(GameObject* row, SoundTypeEnum type, SettingsPanel* panel) {
    engine::Button* press = UiButton("Toggle", row, Vec2(1, 0.5f), Vec2(150, 64), Vec2(-100, 0), Color(0, 0.75f, 0.3f, 1), "");
    // The switch paints this same image in its own on and off colours, so the button's press tint
    // is turned off to keep the two from mixing.
    press->transition = engine::Transition::None;
    GameObject* on = UiChild("On", press->gameObject(), Vec2(0, 0.5f), Vec2(75, 64), Vec2(40, 0));
    UiLabel("Text", on, "ON", 26, engine::TextAnchor::MiddleCenter, true);
    GameObject* off = UiChild("Off", press->gameObject(), Vec2(1, 0.5f), Vec2(75, 64), Vec2(-40, 0));
    UiLabel("Text", off, "OFF", 26, engine::TextAnchor::MiddleCenter, true);
    off->SetActive(false);
    // The parts start in the on state: green ground, OFF hidden, knob 38 right of centre. On the
    // 150-wide switch the knob then spans 82 to 144, over the hidden OFF label and clear of ON,
    // which ends near 78.
    engine::Image* knob = UiImage("Knob", press->gameObject(), Vec2(0.5f), Vec2(62, 54), Color::White(), Vec2(38, 0));
    knob->raycastTarget = false;
    auto* toggle = press->gameObject()->AddComponent<CustomToggle>();
    toggle->toggleBGIMG = press->GetComponent<engine::Image>();
    toggle->toggleIMG = knob;
    toggle->toggleBtn = press;
    toggle->onTextObj = on;
    toggle->offTextObj = off;
    toggle->soundToggleType = type;
    toggle->bgOnColor = Color(0, 0.75f, 0.3f, 1);
    toggle->bgOffColor = Color(0.8f, 0.2f, 0.18f, 1);
    toggle->toggleOnColor = Color::White();
    toggle->toggleOffColor = Color(0.85f, 0.85f, 0.85f, 1);
    toggle->onTogglePressed.AddFor(panel, [panel](SoundTypeEnum t, bool v) { panel->SetToggleValue(t, v); });
    return toggle;
}

// Lays out one settings line and returns it for the controls. y is the line's centre measured from
// the top of the page, so it is negative; steps of 100 leave 20 units between the 80-high rows.
GameObject* Row(const char* name, GameObject* page, float y, const char* label) {
    GameObject* row = UiChild(name, page, Vec2(0.5f, 1), Vec2(840, 80), Vec2(0, y));
    GameObject* text = UiChild("Label", row, Vec2(0, 0.5f), Vec2(200, 80), Vec2(110, 0));
    UiLabel("Text", text, label, 34, engine::TextAnchor::MiddleLeft, true);
    return row;
}

}  // namespace

SettingsPanel* BuildSettingsPopup(GameObject* hudRoot) {
    GameObject* dim = nullptr;
    GameObject* card = Card("SettingsPanel", hudRoot, Vec2(900, 700), "Settings", dim);
    auto* panel = dim->AddComponent<SettingsPanel>();
    panel->panelObj = dim;

    // The controls go on a page of their own and not straight on the card, so they can be hidden
    // as one while the quit question is up.
    GameObject* page = UiFill("Page", card);
    GameObject* sound = Row("Sound", page, -170, "Sound");
    panel->soundSlider = LevelSlider(sound);
    panel->soundSlider->onValueChanged.AddFor(panel, [panel](float v) { panel->OnSoundValueChange(v); });
    Switch(sound, SoundTypeEnum::Sound, panel);
    GameObject* music = Row("Music", page, -270, "Music");
    panel->musicSlider = LevelSlider(music);
    panel->musicSlider->onValueChanged.AddFor(panel, [panel](float v) { panel->OnMusicValueChange(v); });
    Switch(music, SoundTypeEnum::Music, panel);
    Switch(Row("Vibration", page, -370, "Vibration"), SoundTypeEnum::Vibration, panel);

    // The menu kit's links and the way out of the game, with a question before quitting.
    auto* links = card->AddComponent<PanelsHandler>();
    auto* source = card->AddComponent<engine::AudioSource>();
    source->outputAudioMixerGroup = GameMixer()->FindGroup("Sound");
    links->Source = source;
    links->BtnSfx = SoundClipFor("BtnClickSFX");
    links->BackSfx = SoundClipFor("backOrCancelBtnSFX");
    links->applicationId = kApplicationId;
    links->privacyPolicyLink = kPrivacyPolicyLink;
    links->developerPageLink = kDeveloperPageLink;
    GameObject* row = UiChild("Links", page, Vec2(0.5f, 0), Vec2(840, 70), Vec2(0, 180));
    struct Link {
        const char* name;
        const char* label;
        void (PanelsHandler::*handler)();
    };
    const Link kLinks[] = {{"RateUs", "Rate Us", &PanelsHandler::RateUs},
                           {"Privacy", "Privacy", &PanelsHandler::Privacy},
                           {"MoreGames", "More Games", &PanelsHandler::MoreGames}};
    // Centres are 210 apart: the table's three buttons take -315, -105 and 105, and the loop
    // leaves x at 315 for Quit, added further down. The outer edges reach 410 of the row's 420 on
    // each side, so there is no room for a fifth.
    float x = -315;
    for (const Link& l : kLinks) {
        engine::Button* b = UiButton(l.name, row, Vec2(0.5f), Vec2(190, 64), Vec2(x, 0), kButton, l.label, 26);
        // The method pointer is copied into the lambda, because l refers to an entry of a local
        // array that is gone once this function returns.
        b->onClick.AddFor(links, [links, h = l.handler] { (links->*h)(); });
        x += 210;
    }
    // A child of the card and not of the page, so it can show while the page is hidden. Being
    // created after the page, it is drawn on top.
    GameObject* confirm = UiImage("QuitConfirm", card, Vec2(0.5f), Vec2(0), kCard)->gameObject();
    confirm->GetComponent<engine::RectTransform>()->Stretch();
    GameObject* question = UiChild("Question", confirm, Vec2(0.5f), Vec2(800, 100), Vec2(0, 60));
    UiLabel("Text", question, "Quit the game?", 44, engine::TextAnchor::MiddleCenter, true);
    engine::Button* yes = UiButton("Yes", confirm, Vec2(0.5f), Vec2(220, 80), Vec2(-130, -90), Color(0.8f, 0.2f, 0.18f, 1), "Quit", 30);
    yes->onClick.AddFor(links, [links] { links->ExitYes(); });
    engine::Button* no = UiButton("No", confirm, Vec2(0.5f), Vec2(220, 80), Vec2(130, -90), kButton, "Stay", 30);
    no->onClick.AddFor(links, [links] { links->BackToMainMenu(); });
    confirm->SetActive(false);
    engine::Button* quit = UiButton("Quit", row, Vec2(0.5f), Vec2(190, 64), Vec2(x, 0), Color(0.55f, 0.16f, 0.14f, 1), "Quit", 26);
    quit->onClick.AddFor(links, [links, confirm] { links->OpenPanel(confirm); });
    links->FirstPanel = page;
    links->AllPanels = {page, confirm};

    engine::Button* close = UiButton("Close", page, Vec2(0.5f, 0), Vec2(260, 76), Vec2(0, 70), kAccent, "Close", 32);
    close->onClick.AddFor(panel, [panel] { panel->SettingsPanelCloseBtn(); });
    return panel;
}

RateUsHandler* BuildRateUsPopup(GameObject* hudRoot) {
    GameObject* dim = nullptr;
    GameObject* card = Card("RateUsPanel", hudRoot, Vec2(900, 560), "Enjoying Courier?", dim);
    auto* rateUs = dim->AddComponent<RateUsHandler>();
    rateUs->panelObj = dim;
    GameObject* desc = UiChild("Description", card, Vec2(0.5f, 1), Vec2(840, 60), Vec2(0, -150));
    UiLabel("Text", desc, "How many stars would you give us?", 32);
    rateUs->descTxtObj = desc;
    // Takes the same place as the description, so the two must not be visible together; the popup
    // starts with the question shown and the thanks hidden.
    GameObject* thanks = UiChild("Thanks", card, Vec2(0.5f, 1), Vec2(840, 60), Vec2(0, -150));
    UiLabel("Text", thanks, "Thank you for rating us!", 34, engine::TextAnchor::MiddleCenter, true)->color = kAccent;
    thanks->SetActive(false);
    rateUs->thanksTxtObj = thanks;

    GameObject* stars = UiChild("Stars", card, Vec2(0.5f), Vec2(700, 120), Vec2(0, -10));
    rateUs->starsContentTrans = stars->transform();
    // Centres run from -280 to 280 in steps of 140: k = 0 gives -280, k = 2 gives 0, k = 4 gives
    // 280. No click listener is added here; the handler receives the whole row through
    // starsContentTrans.
    for (int k = 0; k < 5; ++k) {
        const std::string name = "Star" + std::to_string(k + 1);
        engine::Button* star =
            UiButton(name.c_str(), stars, Vec2(0.5f), Vec2(110, 110), Vec2(-280.0f + 140.0f * k, 0), kOff, "");
        // The first child is the filled star that pops in.
        UiImage("Filled", star->gameObject(), Vec2(0.5f), Vec2(96, 96), Color(1.0f, 0.8f, 0.15f, 1))->raycastTarget = false;
        // Added after the filled star, which so keeps its place as first child and is drawn
        // beneath the number.
        UiLabel("Number", star->gameObject(), std::to_string(k + 1), 40, engine::TextAnchor::MiddleCenter, true)->color =
            Color(0.08f, 0.1f, 0.14f, 1);
    }

    engine::Button* store =
        UiButton("StorePage", card, Vec2(0.5f, 0), Vec2(300, 70), Vec2(-170, 70), kButton, "Store Page", 28);
    // The review manager is looked up at the moment of the press, so it need not exist when the
    // HUD is built; without one the button does nothing.
    store->onClick.AddFor(rateUs, [] {
        if (InAppReviewManager* review = InAppReviewManager::Instance()) review->OpenPlayStorePage();
    });
    engine::Button* close = UiButton("Close", card, Vec2(0.5f, 0), Vec2(300, 70), Vec2(170, 70), kAccent, "Not Now", 28);
    close->onClick.AddFor(rateUs, [rateUs] { rateUs->Close(); });
    return rateUs;
}

}  // namespace content
