/*
 * Builds the menu that covers the HUD: a header with cash and experience, a column of tabs and a
 * stack of panels in one shared area. BuildMenu makes the frame, calls the panel builders in
 * drawing order, then hands the pieces to one MainMenuManager and links it to the
 * GameplayUIManager. PanelRoot gives the panels built here their ground and a MainMenuPanelType,
 * the value that ties a tab to its panel. Lists stay empty at this stage: their panels receive a
 * row template, a parent and pointers into Data(). Pictures are made first, and the overlay is
 * switched off last.
 */
#include "gameplay/Menu.h"

#include <string>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/MainMenu/LeaderBoard.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MainMenu/MenuPanels.h"
#include "Scripts/MainMenu/MenuTabBtn.h"
#include "Scripts/MainMenu/MenuTabHandler.h"
#include "Scripts/MainMenu/UserPanel.h"
#include "Scripts/MainMenu/WeatherSelection.h"
#include "Scripts/VehicleSelection/VehicleSelection.h"
#include "engine/core/template.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_particles.h"
#include "gameplay/DataAssets.h"
#include "gameplay/MenuLook.h"
#include "gameplay/Garage.h"
#include "ui/Pictures.h"
#include "ui/UiParts.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace menu_look;

const Color kDim(0, 0, 0, 0.6f);
const Color kCard(0.08f, 0.1f, 0.14f, 0.97f);
const Color kButton(0.22f, 0.26f, 0.34f, 1.0f);
const Color kNightButton(0.1f, 0.12f, 0.22f, 1.0f);  // the moon icon's shadow is this colour
const Color kDayButton(0.45f, 0.7f, 0.95f, 1.0f);

// A panel filling the panels' parent, hidden until the menu opens it; its opaque ground keeps a panel
// left open beneath it (the main menu under the store) out of sight and out of reach.
template <class Panel>
Panel* PanelRoot(const char* name, GameObject* panels, MainMenuPanelType type, const char* title) {
    // Panel must have panelObj and mainMenuPanelType members, which lets one function serve the
    // different screens. A null title leaves the heading out, as the profile and leaderboard
    // panels do to use the room at the top. The returned component's own object is the parent for
    // the rest of the contents.
    GameObject* go = UiFill(name, panels);
    go->AddComponent<engine::Image>()->color = kPanel;
    auto* panel = go->AddComponent<Panel>();
    panel->panelObj = go;
    panel->mainMenuPanelType = type;
    if (title) PlacedText("Title", go, Vec2(0.5f, 1), Vec2(1000, 70), Vec2(0, -50), title, 44, TextAnchor::MiddleCenter, true);
    return panel;
}

// ---- templates -----------------------------------------------------------------------------------

const engine::Template& AchievementCardTemplate() {
    // As a function-local static the template is constructed once, on the first call, and keeps
    // one address for the rest of the run. The user panel stores that address as its prefab
    // pointer, so this must not become a local or a copy.
    static const engine::Template t("AchievementCard", [](GameObject* root) {
        auto* rt = root->AddComponent<engine::RectTransform>();
        rt->sizeDelta = Vec2(740, 110);
        root->AddComponent<engine::Image>()->color = kRow;
        auto* card = root->AddComponent<AchievementCard>();
        card->achievementIMG = UiImage("Icon", root, Vec2(0, 0.5f), Vec2(90, 90), Color::White(), Vec2(60, 0));
        card->achievementIMG->preserveAspect = true;
        card->achievementIMG->raycastTarget = false;
        // Across the 740-wide card the icon takes 15 to 105, the name and the progress bar 125 to
        // 525, and the state mark 530 to 720. With just 5 units between name and mark, widening
        // one means moving the other.
        card->achievementNametxt =
            PlacedText("Name", root, Vec2(0, 0.5f), Vec2(400, 44), Vec2(325, 20), "", 30, TextAnchor::MiddleLeft, true);
        engine::Image* back = UiImage("Progress", root, Vec2(0, 0.5f), Vec2(400, 18), Color(0.08f, 0.09f, 0.12f, 1),
                                      Vec2(325, -24));
        back->raycastTarget = false;
        engine::Image* fill = UiImage("Fill", back->gameObject(), Vec2(0.5f), Vec2(0), kGreen);
        fill->GetComponent<engine::RectTransform>()->Stretch();
        // A Filled image shows a share of itself instead of changing size, so the bar can stay
        // stretched over its track. A share of 0.25 covers 100 of the 400 units.
        fill->type = engine::ImageType::Filled;
        fill->fillMethod = engine::FillMethod::Horizontal;
        fill->raycastTarget = false;
        card->progressFillImg = fill;

        // The three state marks share one spot at the right edge, so they make sense one at a
        // time; the card gets a pointer to each.
        GameObject* locked = UiChild("Locked", root, Vec2(1, 0.5f), Vec2(190, 70), Vec2(-115, 0));
        UiLabel("Label", locked, "Locked", 28, TextAnchor::MiddleCenter, true)->color = kMuted;
        card->lockedStateObj = locked;
        // The claim button lives in the unlocked mark: it can only be pressed while there is a reward.
        GameObject* unlocked = UiChild("Unlocked", root, Vec2(1, 0.5f), Vec2(190, 70), Vec2(-115, 0));
        card->claimBtn = UiButton("Claim", unlocked, Vec2(0.5f), Vec2(190, 70), Vec2(0), kGreen, "Claim", 30);
        card->unlockedStateObj = unlocked;
        GameObject* claimed = UiChild("Claimed", root, Vec2(1, 0.5f), Vec2(190, 70), Vec2(-115, 0));
        UiLabel("Label", claimed, "Claimed", 28, TextAnchor::MiddleCenter, true)->color = kAccent;
        card->claimedStateObj = claimed;
    });
    return t;
}

const engine::Template& AvatarButtonTemplate() {
    static const engine::Template t("AvatarSelectionBtn", [](GameObject* root) {
        auto* rt = root->AddComponent<engine::RectTransform>();
        rt->sizeDelta = Vec2(150, 150);
        root->AddComponent<engine::Image>()->color = kRow;
        auto* button = root->AddComponent<AvatarSelectionBtn>();
        button->btn = root->AddComponent<engine::Button>();
        // The highlight is a frame behind the picture.
        engine::Image* frame = UiImage("Highlight", root, Vec2(0.5f), Vec2(0), Color(0.95f, 0.95f, 0.97f, 1));
        frame->GetComponent<engine::RectTransform>()->Stretch();
        frame->raycastTarget = false;
        button->highlightedObj = frame->gameObject();
        // A 128 picture centred on the 150 frame leaves a border of 11 units on each side, which
        // is the part of the highlight that shows.
        button->avatarIMG = UiImage("Avatar", root, Vec2(0.5f), Vec2(128, 128), Color::White());
        button->avatarIMG->raycastTarget = false;
    });
    return t;
}

const engine::Template& LeaderBoardRowTemplate() {
    static const engine::Template t("LeaderBoardCard", [](GameObject* root) {
        auto* rt = root->AddComponent<engine::RectTransform>();
        rt->sizeDelta = Vec2(1100, 80);
        root->AddComponent<engine::Image>()->color = kRow;
        auto* card = root->AddComponent<LeaderBoardCard>();
        // Child order matters: the sixth child marks second place.
        card->rankNoBG = UiImage("RankBadge", root, Vec2(0, 0.5f), Vec2(68, 68), Color::White(), Vec2(50, 0));
        card->rankNoBG->raycastTarget = false;
        card->rankNoTxt = PlacedText("RankNo", root, Vec2(0, 0.5f), Vec2(68, 68), Vec2(50, 0), "", 30,
                                     TextAnchor::MiddleCenter, true);
        card->avatarIMG = UiImage("Avatar", root, Vec2(0, 0.5f), Vec2(68, 68), Color::White(), Vec2(140, 0));
        card->avatarIMG->raycastTarget = false;
        card->playerNameTxt =
            PlacedText("Name", root, Vec2(0, 0.5f), Vec2(520, 60), Vec2(450, 0), "", 32, TextAnchor::MiddleLeft);
        // Right-aligned, so the number grows to the left and its end stays at 1010 on the
        // 1100-wide row, just before the XP caption that starts at 1015.
        card->xpTxt = PlacedText("XP", root, Vec2(1, 0.5f), Vec2(200, 60), Vec2(-190, 0), "", 34,
                                 TextAnchor::MiddleRight, true);
        // Counting from zero this is child 5, after badge, rank number, avatar, name and XP. New
        // children belong after it, or the mark would no longer be the sixth. Its faint tint lies
        // over those earlier children, while the flag and the caption are drawn above it.
        engine::Image* second = UiImage("SecondPlace", root, Vec2(0.5f), Vec2(0), Color(0.85f, 0.88f, 0.95f, 0.14f));
        second->GetComponent<engine::RectTransform>()->Stretch();
        second->raycastTarget = false;
        second->gameObject()->SetActive(false);
        card->countryIMG = UiImage("Flag", root, Vec2(0, 0.5f), Vec2(72, 48), Color::White(), Vec2(775, 0));
        card->countryIMG->raycastTarget = false;
        PlacedText("XPLabel", root, Vec2(1, 0.5f), Vec2(70, 60), Vec2(-50, 0), "XP", 26, TextAnchor::MiddleLeft)
            ->color = kAccent;
    });
    return t;
}

// ---- panels --------------------------------------------------------------------------------------

// A vertical list inside a clipped view that scrolls when it runs over.
engine::RectTransform* ScrollList(GameObject* parent, Vec2 size, Vec2 pos, float spacing) {
    // The view is the visible window, and its image gives the mask its clipping shape. The
    // function returns the content's rect and not the view's, because rows must be parented to the
    // content to be laid out and scrolled.
    engine::Image* view = UiImage("View", parent, Vec2(0.5f), size, Color(0, 0, 0, 0.15f), pos);
    view->gameObject()->AddComponent<engine::Mask>();
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = Child("Content", view->gameObject());
    auto* crt = content->AddComponent<engine::RectTransform>();
    // Anchored to the view's top edge across its full width, with the pivot also at the top, so
    // added rows make the content grow downwards. The zero sizeDelta below means the view's width;
    // the height comes from the size fitter.
    crt->SetAnchors(Vec2(0, 1), Vec2(1, 1));
    crt->pivot = Vec2(0.5f, 1);
    crt->sizeDelta = Vec2(0);
    auto* list = content->AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = spacing;
    list->padding = {10, 10, 10, 10};
    list->childForceExpandHeight = false;
    list->childForceExpandWidth = false;
    list->childAlignment = TextAnchor::UpperCenter;
    // Takes the content's height from its rows, which decides when there is something to scroll.
    // With 110-high cards, spacing 12 and padding 10, five cards need 550 + 48 + 20 = 618 and fit
    // a 630-high view, while six need 740 and scroll.
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = crt;
    return crt;
}

// The editor is a child of the user panel, not of the shared panels' parent, and gets no panel
// type here; the user panel holds it through profilePanel. Its ground covers the profile beneath
// while it is open.
void BuildProfileEditor(UserPanel* user, GameObject* panelGo) {
    GameObject* editor = UiFill("ProfileEditor", panelGo);
    editor->AddComponent<engine::Image>()->color = kPanel;
    auto* profile = editor->AddComponent<ProfilePanel>();
    profile->panelObj = editor;
    profile->avatarSelectionBtnPrefab = &AvatarButtonTemplate();
    PlacedText("Title", editor, Vec2(0.5f, 1), Vec2(1000, 70), Vec2(0, -50), "Edit Profile", 44, TextAnchor::MiddleCenter,
               true);
    engine::Image* preview = UiImage("Preview", editor, Vec2(0, 1), Vec2(260, 260), Color::White(), Vec2(230, -260));
    preview->preserveAspect = true;
    preview->raycastTarget = false;
    profile->selectedAvatarIMG = preview;

    // Four columns need 4 * 150 + 3 * 24 = 672 of the 700 units, and two rows need 324 of the 340.
    // Eight avatars fit; a ninth would start a third row below the grid's area, as nothing here
    // scrolls or clips it.
    GameObject* grid = UiChild("Avatars", editor, Vec2(1, 1), Vec2(700, 340), Vec2(-410, -290));
    auto* g = grid->AddComponent<engine::GridLayoutGroup>();
    g->cellSize = Vec2(150, 150);
    g->spacing = Vec2(24, 24);
    g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 4;
    g->childAlignment = TextAnchor::UpperCenter;
    profile->avatarSelectionContentTrans = grid->transform();

    PlacedText("NameLabel", editor, Vec2(0, 0), Vec2(200, 60), Vec2(200, 250), "Name", 32, TextAnchor::MiddleRight, true)
        ->color = kMuted;
    engine::Image* box = UiImage("NameField", editor, Vec2(0, 0), Vec2(640, 80), Color(0.05f, 0.06f, 0.08f, 1),
                                 Vec2(650, 250));
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    GameObject* typed = UiChild("Text", box->gameObject(), Vec2(0.5f), Vec2(600, 70));
    field->textComponent = UiLabel("Label", typed, "", 36, TextAnchor::MiddleLeft);
    GameObject* hint = UiChild("Placeholder", box->gameObject(), Vec2(0.5f), Vec2(600, 70));
    engine::Text* hintText = UiLabel("Label", hint, "Type a name", 36, TextAnchor::MiddleLeft);
    hintText->color = Color(0.5f, 0.52f, 0.58f, 1);
    field->placeholder = hintText;
    // The same constant limits the field and feeds the hint below, so the two cannot disagree.
    field->SetCharacterLimit(kPlayerNameCharacterLimit);
    profile->tmpInputField = field;
    PlacedText("Limit", editor, Vec2(0, 0), Vec2(640, 40), Vec2(650, 185),
               "Up to " + std::to_string(kPlayerNameCharacterLimit) + " characters", 24, TextAnchor::MiddleLeft)
        ->color = kMuted;

    engine::Button* done = UiButton("Done", editor, Vec2(1, 0), Vec2(240, 80), Vec2(-180, 90), kGreen, "Done", 32);
    done->onClick.AddFor(profile, [profile] { profile->Close(); });
    user->profilePanel = profile;
    editor->SetActive(false);
}

// Splits the 1240-wide panel area in two: the profile column from 20 to 440 and the achievements
// from 440 to 1220. They meet without a gap, so neither can grow unless the other shrinks.
void BuildUserPanel(GameObject* panels) {
    auto* user = PanelRoot<UserPanel>("UserPanel", panels, MainMenuPanelType::UserPanel, nullptr);
    GameObject* go = user->gameObject();

    GameObject* me = UiImage("Profile", go, Vec2(0, 0.5f), Vec2(420, 700), kRow, Vec2(230, 0))->gameObject();
    user->playerIMG = UiImage("Avatar", me, Vec2(0.5f, 1), Vec2(200, 200), Color::White(), Vec2(0, -130));
    user->playerIMG->preserveAspect = true;
    user->playerIMG->raycastTarget = false;
    user->playerNameTxt = PlacedText("Name", me, Vec2(0.5f, 1), Vec2(400, 60), Vec2(0, -270), "", 40,
                                     TextAnchor::MiddleCenter, true);
    engine::Button* edit = UiButton("EditProfile", me, Vec2(0.5f, 1), Vec2(280, 70), Vec2(0, -350), kButton,
                                    "Edit Profile", 30);
    edit->onClick.AddFor(user, [user] { user->OpenProFilePanel(); });
    PlacedText("CashEarnedLabel", me, Vec2(0.5f, 1), Vec2(400, 40), Vec2(0, -440), "Cash Earned", 28)->color = kMuted;
    user->totalCashEarnTxt = PlacedText("CashEarned", me, Vec2(0.5f, 1), Vec2(400, 60), Vec2(0, -485), "00$", 46,
                                        TextAnchor::MiddleCenter, true);
    user->totalCashEarnTxt->color = Color(0.55f, 0.95f, 0.45f, 1);
    PlacedText("XPLabel", me, Vec2(0.5f, 1), Vec2(400, 40), Vec2(0, -560), "Experience", 28)->color = kMuted;
    user->totalXpTxt = PlacedText("XP", me, Vec2(0.5f, 1), Vec2(400, 60), Vec2(0, -605), "00", 46,
                                  TextAnchor::MiddleCenter, true);
    // The reward's confetti bursts from the earnings it adds to, only on a claim.
    GameObject* burst = UiChild("ClaimBurst", me, Vec2(0.5f, 1), Vec2(10, 10), Vec2(0, -485));
    // Sits at the same spot as the cash figure, 485 below the column's top, so the two have to be
    // moved together.
    auto* confetti = burst->AddComponent<engine::UIParticles>();
    confetti->burstOnEnable = false;
    confetti->burstCount = 24;
    confetti->speed = 500;
    confetti->lifetime = 1.0f;
    user->particleIMG = confetti;

    GameObject* list = UiChild("Achievements", go, Vec2(1, 0.5f), Vec2(780, 700), Vec2(-410, 0));
    auto* area = list->AddComponent<AchievementPanel>();
    area->panelObj = list;
    PlacedText("Title", list, Vec2(0.5f, 1), Vec2(780, 60), Vec2(0, -30), "Achievements", 38, TextAnchor::MiddleLeft, true);
    // The 630-high view is shifted down by 35, so it rests on the bottom edge of the 700-high area
    // and leaves the top 70 for the title.
    user->achievementCardContentTrans = ScrollList(list, Vec2(780, 630), Vec2(0, -35), 12)->transform();
    user->achievementCardPrefab = &AchievementCardTemplate();
    // These are borrowed pointers: Data() keeps ownership, so its assets must outlive the panel
    // that lists them.
    for (const auto& a : Data().achievements) user->achievementTypeBaseSOList.push_back(a.get());

    BuildProfileEditor(user, go);
}

void BuildLeaderBoard(GameObject* panels) {
    auto* board = PanelRoot<LeaderBoard>("LeaderBoard", panels, MainMenuPanelType::LeaderBoard, nullptr);
    GameObject* go = board->gameObject();
    // The podium: first in the middle and highest, second on the left, third on the right.
    GameObject* podium = UiChild("Podium", go, Vec2(0.5f, 1), Vec2(1100, 270), Vec2(0, -150));
    struct Step {
        const char* name;
        float x, height;
        Color color;
        const char* number;
    } steps[] = {{"First", 0, 110, Color(0.95f, 0.75f, 0.15f, 1), "1"},
                 {"Second", -300, 70, Color(0.72f, 0.75f, 0.8f, 1), "2"},
                 {"Third", 300, 45, Color(0.75f, 0.45f, 0.22f, 1), "3"}};
    // Table order is place order, not left to right: displayedTopAvatarIMGList gets first, second
    // and third at indices 0, 1 and 2, while x puts second on the left. Sorting the table by
    // position would change which picture stands for which place.
    for (const Step& s : steps) {
        GameObject* slot = UiChild(s.name, podium, Vec2(0.5f, 0), Vec2(240, 270), Vec2(s.x, 135));
        engine::Image* base = UiImage("Base", slot, Vec2(0.5f, 0), Vec2(220, s.height), s.color, Vec2(0, s.height * 0.5f));
        base->raycastTarget = false;
        PlacedText("Number", base->gameObject(), Vec2(0.5f), Vec2(200, s.height), Vec2(0), s.number, 40,
                   TextAnchor::MiddleCenter, true)
            ->color = Color(0.08f, 0.1f, 0.14f, 1);
        // Half of the avatar's 140 plus a gap of 10 gives the 80 above the step. For first place
        // the base runs from 0 to 110 and the picture from 120 to 260, inside the 270-high slot; a
        // step higher than 120 would push the picture out of it.
        engine::Image* avatar = UiImage("Avatar", slot, Vec2(0.5f, 0), Vec2(140, 140), Color::White(),
                                        Vec2(0, s.height + 80));
        avatar->raycastTarget = false;
        board->displayedTopAvatarIMGList.emplace_back(avatar);
    }
    // A plain column without scrolling: five rows of 80 with gaps of 8 take 432 of the 440 units,
    // and a sixth would need 520.
    GameObject* rows = UiChild("Rows", go, Vec2(0.5f, 0), Vec2(1120, 440), Vec2(0, 240));
    auto* list = rows->AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = 8;
    list->childForceExpandHeight = false;
    list->childForceExpandWidth = false;
    list->childAlignment = TextAnchor::UpperCenter;
    board->leaderBoardContentTrans = rows->transform();
    board->leaderBoardCardPrefab = &LeaderBoardRowTemplate();
    board->rankNumIMGList = {"rank_1", "rank_2", "rank_3"};
    for (const auto& p : Data().profiles) board->playerInfoSOList.push_back(p.get());
}

void BuildWeatherPanel(GameObject* panels) {
    auto* weather = PanelRoot<WeatherSelection>("WeatherSelection", panels, MainMenuPanelType::WeatherSelection, "Weather");
    GameObject* go = weather->gameObject();
    // name serves both as the object's name and as the caption, so renaming a choice also changes
    // its path in the hierarchy.
    struct Choice {
        const char* name;
        WeatherType type;
        float x;
        Color color;
        const char* icon;
    } choices[] = {{"Day", WeatherType::Day, -260, kDayButton, "weather_day"},
                   {"Night", WeatherType::Night, 260, kNightButton, "weather_night"}};
    for (const Choice& c : choices) {
        engine::Button* b = UiButton(c.name, go, Vec2(0.5f), Vec2(460, 440), Vec2(c.x, 10), c.color, "", 26);
        auto* choice = b->gameObject()->AddComponent<WeatherSelectionBtn>();
        choice->weatherType = c.type;
        choice->btn = b;
        engine::Image* icon = UiImage("Icon", b->gameObject(), Vec2(0.5f, 1), Vec2(200, 200), Color::White(), Vec2(0, -140));
        icon->raycastTarget = false;
        icon->sprite = c.icon;
        PlacedText("Label", b->gameObject(), Vec2(0.5f, 0), Vec2(440, 70), Vec2(0, 140), c.name, 46, TextAnchor::MiddleCenter,
                   true);
        // Fills the bottom 64 units of the button, clear of the caption that starts at 105. It
        // begins hidden on both choices, and WeatherSelectionBtn gets the object so that it can
        // mark the chosen one.
        engine::Image* mark = UiImage("Selected", b->gameObject(), Vec2(0.5f, 0), Vec2(460, 64), kAccent, Vec2(0, 32));
        mark->raycastTarget = false;
        PlacedText("Label", mark->gameObject(), Vec2(0.5f), Vec2(440, 60), Vec2(0), "Selected", 32, TextAnchor::MiddleCenter,
                   true)
            ->color = Color(0.08f, 0.1f, 0.14f, 1);
        mark->gameObject()->SetActive(false);
        choice->selectedIMGObj = mark->gameObject();
        weather->weatherSelectionBtnList.emplace_back(choice);
    }
    PlacedText("Note", go, Vec2(0.5f, 0), Vec2(1100, 50), Vec2(0, 55), "The city takes the new look at your next start.",
               28)
        ->color = kMuted;
}

void BuildMainMenuPanel(GameObject* panels) {
    auto* menu = PanelRoot<MainMenu>("MainMenu", panels, MainMenuPanelType::MainMenu, "More");
    GameObject* go = menu->gameObject();
    // name is the object's name and label is what the player reads, and the two need not agree:
    // the button named Play reads Customise.
    struct Entry {
        const char* name;
        const char* label;
        void (MainMenu::*handler)();
    } entries[] = {{"Play", "Customise", &MainMenu::PlayBtn},
                   {"StoreButton", "Store", &MainMenu::StoreBtn},
                   {"WatchVideo", "Watch a Video", &MainMenu::WatchVideoToGetCoin},
                   {"Exit", "Exit Game", &MainMenu::ShowExit}};
    // The centres fall at 170, 50, -70 and -190, which leaves 24 units between the 96-high
    // buttons.
    float y = 170;
    for (const Entry& e : entries) {
        engine::Button* b = UiButton(e.name, go, Vec2(0.5f), Vec2(520, 96), Vec2(0, y), kButton, e.label, 34);
        // Copies the method pointer, since e refers into a local array that no longer exists when
        // the button is pressed.
        b->onClick.AddFor(menu, [menu, h = e.handler] { (menu->*h)(); });
        y -= 120;
    }
    // Over the buttons while shown.
    engine::Image* exit = UiImage("ExitPanel", go, Vec2(0.5f), Vec2(0), Color(0, 0, 0, 0.7f));
    // Stretched over the whole panel and created after the buttons, so it is drawn above them and
    // takes their touches while the question is open. It covers this panel but not the tabs or the
    // header, which lie outside it.
    exit->GetComponent<engine::RectTransform>()->Stretch();
    engine::Image* ask = UiImage("Card", exit->gameObject(), Vec2(0.5f), Vec2(720, 320), kRow);
    PlacedText("Question", ask->gameObject(), Vec2(0.5f, 1), Vec2(680, 80), Vec2(0, -70), "Quit the game?", 42,
               TextAnchor::MiddleCenter, true);
    UiButton("Quit", ask->gameObject(), Vec2(0.5f, 0), Vec2(260, 90), Vec2(-150, 80), Color(0.85f, 0.25f, 0.2f, 1), "Quit",
             34)
        ->onClick.AddFor(menu, [menu] { menu->QuitApplication(); });
    UiButton("Stay", ask->gameObject(), Vec2(0.5f, 0), Vec2(260, 90), Vec2(150, 80), kGreen, "Stay", 34)
        ->onClick.AddFor(menu, [menu] { menu->HideExit(); });
    exit->gameObject()->SetActive(false);
    menu->exitPanal = exit->gameObject();

    engine::Image* thanks = UiImage("VideoPanel", go, Vec2(0.5f), Vec2(0), Color(0, 0, 0, 0.7f));
    thanks->GetComponent<engine::RectTransform>()->Stretch();
    engine::Image* card = UiImage("Card", thanks->gameObject(), Vec2(0.5f), Vec2(720, 300), kRow);
    PlacedText("Message", card->gameObject(), Vec2(0.5f, 1), Vec2(680, 80), Vec2(0, -80), "Thanks for watching!", 42,
               TextAnchor::MiddleCenter, true);
    UiButton("Ok", card->gameObject(), Vec2(0.5f, 0), Vec2(260, 90), Vec2(0, 70), kGreen, "OK", 34)
        ->onClick.AddFor(menu, [menu] { menu->HideVideoToGetCoins(); });
    thanks->gameObject()->SetActive(false);
    menu->watchVideoToGetCoinPanal = thanks->gameObject();
}

void BuildStore(GameObject* panels) {
    auto* store = PanelRoot<Store>("Store", panels, MainMenuPanelType::Store, "Store");
    PlacedText("Empty", store->gameObject(), Vec2(0.5f), Vec2(1000, 60), Vec2(0, 40), "Nothing is for sale.", 34)->color =
        kMuted;
    // None of the tabs carries the Store type, so the panel brings its own way back.
    UiButton("Back", store->gameObject(), Vec2(0.5f, 0), Vec2(260, 90), Vec2(0, 110), kButton, "Back", 34)
        ->onClick.AddFor(store, [store] { store->BackBtn(); });
}

void BuildCustomisationPanel(GameObject* panels) {
    auto* panel = PanelRoot<WeaponSelection>("PlayerCustomisation", panels, MainMenuPanelType::PlayerCustomisation,
                                             "Customise");
    PlacedText("Empty", panel->gameObject(), Vec2(0.5f), Vec2(1000, 60), Vec2(0, 40), "Your courier has one outfit.", 34)
        ->color = kMuted;
}

// One tab of the column. type must equal the MainMenuPanelType of the panel that the tab stands
// for, as it is the link between the two.
struct TabSpec {
    const char* name;
    const char* label;
    MainMenuPanelType type;
};

}  // namespace

// Both pointers must be valid: hudRoot becomes the overlay's parent and also carries the manager,
// and hud is written to without a check. The overlay covers what was added to hudRoot before it,
// so elements created afterwards would lie over the menu.
MainMenuManager* BuildMenu(GameObject* hudRoot, GameplayUIManager* hud) {
    // Tabs and weather buttons refer to their pictures by name, so the pictures are made before
    // the widgets.
    MakeMenuPictures();
    // Blocks the HUD beneath while open.
    engine::Image* dim = UiImage(kMenuName, hudRoot, Vec2(0.5f), Vec2(0), kDim);
    dim->GetComponent<engine::RectTransform>()->Stretch();
    GameObject* overlay = dim->gameObject();
    // Fits a 4:3 screen's width and an ultra-wide screen's height in canvas units.
    GameObject* card = UiImage("Card", overlay, Vec2(0.5f), Vec2(1560, 880), kCard)->gameObject();

    GameObject* header = UiChild("Header", card, Vec2(0.5f, 1), Vec2(1520, 100), Vec2(0, -60));
    PlacedText("Title", header, Vec2(0, 0.5f), Vec2(400, 80), Vec2(220, 0), "Menu", 48, TextAnchor::MiddleLeft, true);
    engine::Image* cash = UiImage("Cash", header, Vec2(1, 0.5f), Vec2(240, 72), kRow, Vec2(-500, 0));
    engine::Text* cashTxt = UiLabel("CashText", cash->gameObject(), "$00", 40, TextAnchor::MiddleCenter, true);
    cashTxt->color = Color(0.55f, 0.95f, 0.45f, 1);
    engine::Image* xp = UiImage("XP", header, Vec2(1, 0.5f), Vec2(240, 72), kRow, Vec2(-240, 0));
    PlacedText("Label", xp->gameObject(), Vec2(0, 0.5f), Vec2(70, 72), Vec2(40, 0), "XP", 30, TextAnchor::MiddleCenter, true)
        ->color = kAccent;
    engine::Text* xpTxt =
        PlacedText("XPText", xp->gameObject(), Vec2(0.5f), Vec2(160, 72), Vec2(30, 0), "00", 40, TextAnchor::MiddleCenter, true);
    engine::Button* close =
        UiButton("Close", header, Vec2(1, 0.5f), Vec2(90, 80), Vec2(-50, 0), Color(0.85f, 0.25f, 0.2f, 1), "X", 40);

    GameObject* tabs = UiChild("Tabs", card, Vec2(0, 0.5f), Vec2(280, 740), Vec2(160, -50));
    auto* tabBar = tabs->AddComponent<MenuTabHandler>();
    const TabSpec tabSpecs[] = {{"ProfileTab", "Profile", MainMenuPanelType::UserPanel},
                                {"LeaderBoardTab", "Leaderboard", MainMenuPanelType::LeaderBoard},
                                {"GarageTab", "Garage", MainMenuPanelType::VehicleSelection},
                                {"WeatherTab", "Weather", MainMenuPanelType::WeatherSelection},
                                {"MoreTab", "More", MainMenuPanelType::MainMenu}};
    // Five 120-high tabs with centres 150 apart run from 300 down to -300, so the outer edges are
    // at 360 of the column's 370. A sixth tab would need a smaller step.
    float y = 300;
    for (const TabSpec& s : tabSpecs) {
        engine::Button* b = UiButton(s.name, tabs, Vec2(0.5f), Vec2(260, 120), Vec2(0, y), Color::White(), s.label, 32);
        auto* tab = b->gameObject()->AddComponent<MenuTabBtn>();
        tab->mainMenuPanelType = s.type;
        tab->btn = b;
        // The button's own image carries the tab's look; it is white so that the sprite keeps its
        // colours.
        tab->btnIMG = b->GetComponent<engine::Image>();
        tab->btnIMG->sprite = kTabUnselectedSprite;
        tab->selectedIMG = kTabSelectedSprite;
        tab->unSelectedIMG = kTabUnselectedSprite;
        y -= 150;
    }

    // Measured from the centre of the 1560 by 880 card, the panels take -480 to 760 across and
    // -420 to 320 in height. The tabs end at -480 and the header's lower edge is at 330, so moving
    // or resizing one of the three means checking the others.
    GameObject* panels = UiChild("Panels", card, Vec2(0.5f), Vec2(1240, 740), Vec2(140, -50));
    // The main-menu panel first: when the store closes over it, it stays open beneath the others.
    BuildMainMenuPanel(panels);
    // Later panels are drawn over earlier ones, so this order decides which covers which when two
    // are open at once.
    BuildUserPanel(panels);
    BuildLeaderBoard(panels);
    BuildWeatherPanel(panels);
    BuildCustomisationPanel(panels);
    BuildStore(panels);
    // The garage hangs under the same parent as the other panels, and its component is stored in
    // hud, so it can be reached from there without going through the menu.
    hud->vehicleSelection = BuildGaragePanel(panels);

    // The manager goes on the HUD root and not on the overlay, because the overlay is inactive
    // while the menu is closed and a component on it would be inactive too.
    auto* menu = hudRoot->AddComponent<MainMenuManager>();
    menu->menuTabHandler = tabBar;
    // The manager is given the panels' common parent and no list of panels, so a new panel has to
    // be added as a child of it.
    menu->mainMenuPanelsContentTrans = panels->transform();
    menu->menuPanelObj = overlay;
    menu->cashTxt = cashTxt;
    menu->xpTxt = xpTxt;
    close->onClick.AddFor(menu, [menu] { menu->CloseMenu(); });
    hud->mainMenuManager = menu;
    // Done last, when the tree is built and linked, so the menu starts closed.
    overlay->SetActive(false);
    return menu;
}

}  // namespace content
