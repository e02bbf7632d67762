// Hit testing and pointer routing: draw order, scale 0, raycast targets, groups, masks, canvases.
#include "tests/engine/ui/ui_fixture.h"

namespace uitest {
namespace {

// Back spans x -100..100 and Front 0..200, both y -100..100, so the overlap is x 0..100. Tests
// pick a point by which of the two should answer there.
struct HitTest : UiTest {
    Image* back = nullptr;
    Image* front = nullptr;
    // Two overlapping images: back at centre, front (a later sibling) overlapping its right half.
    HitTest() {
        back = MakeImage("Back", root, {0, 0}, {200, 200});
        front = MakeImage("Front", root, {100, 0}, {200, 200});
    }
};

// x -80 lies in Back alone, 50 in both, 150 in Front alone and 500 in neither, where HitName gives
// "-".
TEST_F(HitTest, LaterSiblingTakesTheOverlap) {
    EXPECT_EQ(HitName(At(-80, 0)), "Back");
    EXPECT_EQ(HitName(At(50, 0)), "Front");
    EXPECT_EQ(HitName(At(150, 0)), "Front");
    EXPECT_EQ(HitName(At(500, 0)), "-");
    front->transform()->SetSiblingIndex(0);  // now drawn first, so under
    EXPECT_EQ(HitName(At(50, 0)), "Back");
}

// Each change takes Front out of the running in a different way, and the point (50, 0), which both
// images cover, must then pass to Back instead of being swallowed.
TEST_F(HitTest, WhatTheTopElementLosesFallsToTheOneBelow) {
    struct Case {
        const char* what;
        std::function<void(Image*)> change;
    };
    const Case cases[] = {
        {"scale 0", [](Image* f) { f->rectTransform()->SetLocalScale({0, 0}); }},
        {"scale 0 on x only", [](Image* f) { f->rectTransform()->SetLocalScale({0, 1}); }},
        {"no raycast target", [](Image* f) { f->raycastTarget = false; }},
        {"graphic disabled", [](Image* f) { f->SetEnabled(false); }},
        {"object inactive", [](Image* f) { f->gameObject()->SetActive(false); }},
        {"group blocks no raycasts", [](Image* f) { f->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
    };
    // The fixture's own pair has the same names and covers the same point. Left active, its Back
    // could answer for a case whose own Back had failed to.
    back->gameObject()->SetActive(false);
    front->gameObject()->SetActive(false);
    for (const auto& c : cases) {
        // A fresh pair on top of the earlier ones for each case.
        RectTransform* panel = Make("Case", root, {0, 0}, {1920, 1080});
        MakeImage("Back", panel, {0, 0}, {200, 200});
        Image* f = MakeImage("Front", panel, {100, 0}, {200, 200});
        // Front must win before the change; otherwise a later "Back" would say nothing about what
        // the change did.
        ASSERT_EQ(HitName(At(50, 0)), "Front") << c.what;
        c.change(f);
        EXPECT_EQ(HitName(At(50, 0)), "Back") << c.what;
        // Hides this case's pair, so that its Back cannot stand in for the next one's.
        panel->gameObject()->SetActive(false);
    }
}

TEST_F(HitTest, ZeroScaleParentHidesAndBlocksItsChildren) {
    RectTransform* panel = Make("Panel", root, {0, 300}, {400, 100});
    Image* inside = MakeImage("Inside", panel, {0, 0}, {100, 100});
    EXPECT_EQ(HitName(At(0, 300)), "Inside");
    // The scale is set on the parent alone; the child keeps its own scale, yet it must lose both
    // its hits and its visibility.
    panel->SetLocalScale({0, 0});
    EXPECT_EQ(HitName(At(0, 300)), "-");
    EXPECT_FALSE(inside->rectTransform()->visible());
    panel->SetLocalScale({0.5f, 0.5f});  // scale shrinks about the pivot
    ui.Layout();
    // The 100-unit square halves to 50 around the panel's centre (0, 300), which puts its
    // lower-left corner at (0 - 25, 300 - 25).
    EXPECT_EQ(inside->rectTransform()->screenRect(), (Rect{At(-25, 275), {50, 50}}));
}

// The popup covers the whole reference area, so the sorting order alone decides who answers at
// (-80, 0), where Back lies too. At -5 the popup is under the fixture's canvas but still takes
// (800, 0), where neither Back nor Front reaches.
TEST_F(HitTest, HigherSortingOrderCanvasIsHitFirst) {
    GameObject* popupGo = GameObject::Create("Popups");
    auto* popupRoot = popupGo->AddComponent<RectTransform>();
    auto* popupCanvas = popupGo->AddComponent<Canvas>();
    MakeImage("Blocker", popupRoot, {0, 0}, {1920, 1080});
    popupCanvas->sortingOrder = 5;
    EXPECT_EQ(HitName(At(-80, 0)), "Blocker");
    popupCanvas->sortingOrder = -5;
    EXPECT_EQ(HitName(At(-80, 0)), "Back");
    EXPECT_EQ(HitName(At(800, 0)), "Blocker");
}

// Wide spans x -200..200 but its parent's mask only -50..50, so x 150 is inside the image and
// still not a hit.
TEST_F(HitTest, MaskClipsHitsToItsRect) {
    RectTransform* view = Make("View", root, {0, -300}, {100, 100});
    view->gameObject()->AddComponent<Mask>();
    MakeImage("Wide", view, {0, 0}, {400, 50});
    EXPECT_EQ(HitName(At(0, -300)), "Wide");
    EXPECT_EQ(HitName(At(150, -300)), "-");
}

TEST_F(HitTest, CanvasScalesToTheScreen) {
    ui.SetScreenSize(960, 540);  // half the reference
    ui.Layout();
    EXPECT_FLOAT_EQ(canvas->scale(), 0.5f);
    // At scale 0.5 Back's 200 units become 100 px around the screen centre (480, 270), so its
    // corner is at (430, 220). Front starts at x 480, which leaves (440, 270) to Back alone.
    EXPECT_EQ(back->rectTransform()->screenRect(), (Rect{{430, 220}, {100, 100}}));
    EXPECT_EQ(HitName({440, 270}), "Back");
}

// ---- pointer events -------------------------------------------------------------------------

struct PointerTest : UiTest {};

// A click needs both the press and the release on the button, and the button must be interactable
// by its own flag and by its group. The count stays at 1 after the first tap, so any later click
// that slipped through would show.
TEST_F(PointerTest, ButtonClicksOnDownAndUpInside) {
    int clicks = 0;
    Button* b = MakeButton("Ok", root, {0, 0}, {200, 100}, &clicks);
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    ui.PointerDown(0, At(0, 0));
    ui.PointerUp(0, At(500, 0));  // released outside
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    // The button's own flag goes back on first, so that the CanvasGroup is all that can refuse the
    // last tap.
    b->interactable = true;
    b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
}

// The label covers the whole button and is what the pointer hits, but it handles no clicks. The
// click has to climb from the hit object to its parent, where the Button is.
TEST_F(PointerTest, ClickOnALabelReachesTheButtonAbove) {
    int clicks = 0;
    Button* b = MakeButton("Ok", root, {0, 0}, {200, 100}, &clicks);
    Text* label = Make("Label", b->GetComponent<RectTransform>(), {0, 0}, {200, 100})->gameObject()->AddComponent<Text>();
    label->SetText("OK");
    EXPECT_EQ(HitName(At(0, 0)), "Label");
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, PopupBlocksTheButtonBeneath) {
    int clicks = 0;
    MakeButton("Under", root, {0, 0}, {200, 100}, &clicks);
    // The popup is made later, so it is on top, and it is a sibling of the button, not a child. A
    // click climbing from it never passes the button.
    Image* popup = MakeImage("Popup", root, {0, 0}, {600, 400});
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 0);
    popup->gameObject()->SetActive(false);
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ScaledToZeroButtonDoesNotClick) {
    int clicks = 0;
    Button* b = MakeButton("Exit", root, {0, 0}, {200, 100}, &clicks);
    b->transform()->SetLocalScale(Vec3(0));
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 0);
    // Click returns the object that took the click, or null when the target could not be clicked,
    // so a caller can tell that nothing happened.
    EXPECT_EQ(ui.Click(b->gameObject()), nullptr);
}

// Where a press began is remembered apart from where the pointer is now. Pointer 1 goes down on
// the pad (x -900..-700) and slides to the centre: it is no longer over the UI, yet it still
// counts as started there until its release.
TEST_F(PointerTest, StartedOverUiHoldsUntilRelease) {
    MakeImage("Pad", root, {-800, 0}, {200, 200});
    ui.PointerDown(1, At(-800, 0));
    ui.PointerMove(1, At(0, 0));  // slides off the UI
    EXPECT_TRUE(ui.PointerStartedOverUI(1));
    EXPECT_FALSE(ui.IsPointerOverUI(1));
    // Pointer 2 goes down on the very spot where pointer 1 now rests and gets the opposite answer,
    // so the record is kept by pointer id.
    ui.PointerDown(2, At(0, 0));
    EXPECT_FALSE(ui.PointerStartedOverUI(2));
    ui.PointerUp(1, At(0, 0));
    EXPECT_FALSE(ui.PointerStartedOverUI(1));
}

TEST_F(PointerTest, ButtonStateFollowsHoverPressAndInteractable) {
    Button* b = MakeButton("B", root, {0, 0}, {200, 100}, nullptr);
    // MakeButton puts the Image on the button's own object; its drawColor carries the tint of the
    // current state.
    Image* img = b->GetComponent<Image>();
    ui.Layout();
    EXPECT_EQ(b->state(), SelectionState::Normal);
    ui.PointerMove(0, At(0, 0));
    EXPECT_EQ(b->state(), SelectionState::Highlighted);
    ui.PointerDown(0, At(0, 0));
    EXPECT_EQ(b->state(), SelectionState::Pressed);
    ui.Layout();
    EXPECT_EQ(img->drawColor(), b->colors.pressedColor);
    ui.PointerUp(0, At(0, 0));
    // The release happened over the button, so the pointer still hovers there; it has to leave the
    // button, which ends at x 100, for the state to fall back to Normal.
    ui.PointerMove(0, At(600, 0));
    EXPECT_EQ(b->state(), SelectionState::Normal);
    b->interactable = false;
    ui.Layout();
    EXPECT_EQ(b->state(), SelectionState::Disabled);
    EXPECT_EQ(img->drawColor(), b->colors.disabledColor);
}

// Ten rows of 100 units make a content 1000 high in a view of 300, which leaves 700 to scroll. The
// view covers y -150..150, and a point's depth in the content is its distance below the view's top
// plus the amount scrolled.
TEST_F(PointerTest, DragInAScrollViewCancelsTheClickAndScrolls) {
    RectTransform* view = Make("Scroll", root, {0, 0}, {400, 300});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<Mask>();
    auto* sr = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Make("Content", view, {0, 0}, {400, 0});
    // Anchors along the top edge with the pivot at the top keep the content's top in place while
    // the fitter sets its height, so it grows downwards. A sizeDelta of 0 across makes it as wide
    // as the view.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    auto* vlg = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    vlg->childForceExpandHeight = false;
    auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    sr->content = content;
    sr->horizontal = false;
    int clicks = 0;
    for (int i = 0; i < 10; ++i) MakeButton("Row" + std::to_string(i), content, {0, 0}, {400, 100}, &clicks);
    ui.Layout();
    // The height comes from the chain of layout group and fitter: the group adds up the rows and
    // the fitter takes the sum as the content's size.
    EXPECT_FLOAT_EQ(content->rect().height(), 1000);
    // At the top: row 0 fills the top of the view.
    EXPECT_EQ(HitName(At(0, 100)), "Row0");
    ui.PointerDown(0, At(0, 100));
    ui.PointerMove(0, At(0, 120));
    ui.PointerMove(0, At(0, 450));  // drag up by 350: content rises
    ui.PointerUp(0, At(0, 450));
    // The press landed on a row's button but the drag was taken by the ScrollRect above it. With
    // the two on different objects, the release does not count as a click.
    EXPECT_EQ(clicks, 0);
    // The position runs from 1 at the top to 0 at the bottom. The full 350 units from the press
    // count, with nothing lost to the drag threshold: 1 - 350 / 700 = 0.5.
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1 - 350.0f / 700, 1e-4f);
    // The point is 50 below the view's top, so its depth is 50 + 350 = 400, the line between rows
    // 3 and 4. The hit goes to the row whose lower edge lies on it, Row3.
    EXPECT_EQ(HitName(At(0, 100)), "Row3");
    EXPECT_EQ(HitName(At(0, 200)), "-");  // outside the view's mask
    // The cancelled click belonged to that one press; a new tap on the scrolled rows works again.
    Tap(At(0, 100));
    EXPECT_EQ(clicks, 1);
    sr->SetVerticalNormalizedPosition(0);
    // Fully scrolled, the depth is 270 + 700 = 970, inside the last row's 900..1000.
    EXPECT_EQ(HitName(At(0, -120)), "Row9");
}

// The slider spans x -100..100 for values 0..10. A press at -50 is 50 / 200 = 0.25 of the way,
// giving 2.5; 50 gives 7.5; 500 is past the end and gives 10.
TEST_F(PointerTest, SliderTakesValueFromThePointer) {
    RectTransform* area = Make("Slider", root, {0, 0}, {200, 20});
    area->gameObject()->AddComponent<Image>();
    auto* s = area->gameObject()->AddComponent<Slider>();
    RectTransform* fill = Make("Fill", area, {0, 0}, {0, 0});
    fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
    s->fillRect = fill;
    s->SetRange(0, 10);
    std::vector<float> seen;
    const Subscription sub = s->onValueChanged.Add([&](float v) { seen.push_back(v); });
    ui.PointerDown(0, At(-50, 0));  // a quarter along
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    ui.PointerMove(0, At(50, 0));   // moves at once, no drag threshold
    ui.PointerMove(0, At(500, 0));  // clamped
    ui.PointerUp(0, At(500, 0));
    // The release at 500 leaves the value at 10 and so sends no fourth event.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10}));
    ui.Layout();
    EXPECT_FLOAT_EQ(fill->screenRect().width(), 200);
    s->SetWholeNumbers(true);
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    // NaN compares false with any bound, so a plain clamp can let it through. Here it ends as 0,
    // the low end of the range.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 0);
}

TEST_F(PointerTest, TogglesFlipAndAGroupKeepsOneOn) {
    auto* group = root->gameObject()->AddComponent<ToggleGroup>();
    Toggle* t[3];
    for (int i = 0; i < 3; ++i) {
        Image* img = MakeImage("T" + std::to_string(i), root, {-300.0f + 300.0f * i, 0}, {100, 100});
        t[i] = img->gameObject()->AddComponent<Toggle>();
        // The first toggle is on before any of them joins the group, so the group starts with
        // exactly one on, and no listener has been added yet to hear of it.
        t[i]->SetIsOnWithoutNotify(i == 0);
        t[i]->SetGroup(group);
    }
    std::vector<std::string> changes;
    std::vector<Subscription> heard;
    for (int i = 0; i < 3; ++i)
        heard.push_back(t[i]->onValueChanged.Add(
            [&, i](bool on) { changes.push_back(std::to_string(i) + (on ? "on" : "off")); }));
    Tap(At(300, 0));
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_FALSE(t[0]->isOn());
    Tap(At(300, 0));  // the last one on stays on
    EXPECT_TRUE(t[2]->isOn());
    // The toggle that loses its place reports before the one that gains it, so "0off" comes ahead
    // of "2on". The second tap on toggle 2 changes nothing and adds nothing to the list.
    EXPECT_EQ(changes, (std::vector<std::string>{"0off", "2on"}));
    EXPECT_EQ(group->ActiveToggle(), t[2]);
}

// Follows one field through an edit: text typed before focus is lost, typing is filtered and cut
// to the limit, and a press on another element ends the edit and reports the final text once.
TEST_F(PointerTest, InputFieldTypesWithinItsLimitAndEndsEditOnPressElsewhere) {
    Image* box = MakeImage("Name", root, {0, 0}, {300, 60});
    auto* field = box->gameObject()->AddComponent<InputField>();
    Text* shown = Make("Text", box->rectTransform(), {0, 0}, {300, 60})->gameObject()->AddComponent<Text>();
    shown->raycastTarget = false;
    field->textComponent = shown;
    field->SetCharacterLimit(5);
    MakeImage("Elsewhere", root, {0, 300}, {100, 100});
    std::vector<std::string> ended;
    const Subscription sub = field->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
    ui.TypeText("ignored");  // not focused
    Tap(At(0, 0));
    ASSERT_TRUE(field->isFocused());
    ui.TypeText("<b>\x01h\xC3\xA9llo world");  // control byte dropped, characters counted not bytes
    // The five characters are "<", "b", ">", "h" and the accented letter, which takes two bytes.
    // The control byte is dropped without using up a place.
    EXPECT_EQ(field->text(), "<b>h\xC3\xA9");
    ui.Backspace();
    // Backspace removes the whole two-byte character; taking a single byte would leave broken
    // UTF-8 behind.
    EXPECT_EQ(field->text(), "<b>h");
    ui.Layout();
    // What a player types must appear as typed. With rich text left on, "<b>" would be read as a
    // tag and vanish from the display.
    EXPECT_FALSE(shown->richText());
    EXPECT_EQ(PlainText(shown->runs()), "<b>h");
    Tap(At(0, 300));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"<b>h"}));
    // The literal is split because a hex escape swallows all hex digits after it, and d, e and f
    // are hex digits. Once the bad bytes are gone, the limit of 5 cuts the "f".
    field->SetText("abc\xFF\xFE" "def");  // invalid bytes dropped
    EXPECT_EQ(field->text(), "abcde");
}

TEST_F(PointerTest, InputFieldsKeepOnlyWellFormedPrintableCharacters) {
    Image* box = MakeImage("Name", root, {0, 0}, {300, 60});
    auto* field = box->gameObject()->AddComponent<InputField>();
    // Dropped characters must not take their neighbours with them, so most cases put plain letters
    // beside the bad bytes. A sequence may also stop at the end of the string, as in the "cut
    // characters" case, so reading must not run past it.
    struct Case {
        const char* what;
        std::string in, kept;
    } cases[] = {
        {"C0 controls, tab, newline, escape and DEL", "a\x01\tb\nc\x1B\x7F" "d", "abcd"},
        {"C1 controls", "x\xC2\x80y\xC2\x9F" "z\xC2\xA0", "xyz\xC2\xA0"},
        {"line and paragraph separators", "p\xE2\x80\xA8q\xE2\x80\xA9r", "pqr"},
        {"bidi overrides and isolates", "\xE2\x80\xAE" "abc\xE2\x81\xA6" "d\xE2\x80\xAA", "abcd"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF" "ok", "ok"},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBFs", "s"},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80" "e", "e"},
        {"cut characters", "\xE2\x82" "a\xF0\x9F\x98", "a"},
        {"kept: accents, CJK, emoji", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
    };
    // SetText replaces the whole content, so one field can serve all cases without one leaking
    // into the next.
    for (const Case& c : cases) {
        field->SetText(c.in);
        EXPECT_EQ(field->text(), c.kept) << c.what;
    }
    // A multi-line field keeps its newlines and nothing else of the controls.
    field->lineType = LineType::MultiLine;
    field->SetText("one\ntwo\r\x01");
    EXPECT_EQ(field->text(), "one\ntwo");
}

// Recorder notes each callback it gets, so the test fixes both which events arrive and their
// order. All six interfaces sit on one component, and thus on one object.
TEST_F(PointerTest, HandlersReceiveDownUpClickAndDragInOrder) {
    struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler,
                      IDragHandler, IEndDragHandler {
        // Null until the test sets it, and every handler writes through it, so it must be set
        // before the first pointer event.
        std::vector<std::string>* log = nullptr;
        void OnPointerDown(const PointerEventData&) override { log->push_back("down"); }
        void OnPointerUp(const PointerEventData&) override { log->push_back("up"); }
        void OnPointerClick(const PointerEventData&) override { log->push_back("click"); }
        void OnBeginDrag(const PointerEventData&) override { log->push_back("begin"); }
        void OnDrag(const PointerEventData& e) override { log->push_back("drag " + std::to_string(int(e.delta.x))); }
        void OnEndDrag(const PointerEventData&) override { log->push_back("end"); }
    };
    std::vector<std::string> log;
    Image* img = MakeImage("Pad", root, {0, 0}, {400, 400});
    img->gameObject()->AddComponent<Recorder>()->log = &log;
    ui.PointerDown(0, At(0, 0));
    ui.PointerMove(0, At(4, 0));  // under the threshold
    // This one move sends both "begin" and the first "drag". The delta is measured from the
    // previous pointer position, not from the press: 40 - 4 = 36.
    ui.PointerMove(0, At(40, 0));
    ui.PointerUp(0, At(40, 0));
    // The same object takes press and drag, so the click still counts.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "begin", "drag 36", "up", "click", "end"}));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The painter walks one flat draw list in which each root canvas owns the entries from drawBegin
// up to, but not including, drawEnd. The canvases come in rising sorting order, here phone (-1),
// the fixture's canvas, then Top (10).
TEST_F(UiTest, DrawListGroupsCanvasesBottomToTopForThePainter) {
    Image* hudImg = MakeImage("HudImg", root);
    GameObject* topGo = GameObject::Create("Top");
    topGo->AddComponent<RectTransform>();
    auto* top = topGo->AddComponent<Canvas>();
    top->sortingOrder = 10;
    Image* topImg = MakeImage("TopImg", topGo->GetComponent<RectTransform>());
    GameObject* phoneGo = GameObject::Create("Phone");
    auto* phoneRt = phoneGo->AddComponent<RectTransform>();
    phoneRt->sizeDelta = {300, 600};
    auto* phone = phoneGo->AddComponent<Canvas>();
    phone->renderMode = RenderMode::WorldSpace;
    phone->sortingOrder = -1;
    MakeImage("PhoneImg", phoneRt, {0, 0}, {300, 600});
    // A canvas inside another is laid out as part of it, not as a root.
    GameObject* nestedGo = GameObject::Create("Nested", root->transform());
    nestedGo->AddComponent<RectTransform>()->Stretch();
    nestedGo->AddComponent<Canvas>()->sortingOrder = 99;
    ui.Layout();
    // Four canvases exist, but the nested one is not a root. Its sorting order of 99 therefore
    // does not put it last in the list.
    ASSERT_EQ(ui.canvases().size(), 3u);
    EXPECT_EQ(ui.canvases()[0], phone);
    EXPECT_EQ(ui.canvases()[1], canvas);
    EXPECT_EQ(ui.canvases()[2], top);
    const auto& list = ui.drawList();
    EXPECT_EQ(list[canvas->drawBegin()], root);
    EXPECT_LT(hudImg->rectTransform()->drawIndex(), canvas->drawEnd());
    EXPECT_EQ(top->drawEnd(), static_cast<int>(list.size()));
    EXPECT_GE(topImg->rectTransform()->drawIndex(), top->drawBegin());
    // The world-space phone is laid out in its own units and takes no screen hits.
    EXPECT_EQ(phoneRt->screenRect(), (Rect{{-150, -300}, {300, 600}}));
    // A raw screen point at the corner. It also falls inside the phone's rect of -150..150 by
    // -300..300, so a hit here would mean the phone's own units had been taken for pixels.
    EXPECT_EQ(HitName({0, 0}), "-");
    EXPECT_EQ(HitName(At(0, 0)), "TopImg");
}

// The colour's own alpha is multiplied by that of each group above it: 0.8 * 0.5 * 0.5 = 0.2. Once
// the inner group ignores its parents, the outer factor drops out and 0.4 remains.
TEST_F(UiTest, GroupAlphaMultipliesDownUnlessIgnored) {
    RectTransform* outer = Make("Outer", root);
    outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = Make("Inner", outer);
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Image* img = inner->gameObject()->AddComponent<Image>();
    img->color = Color(1, 0, 0, 0.8f);
    ui.Layout();
    EXPECT_FLOAT_EQ(img->drawColor().a, 0.8f * 0.25f);
    innerGroup->ignoreParentGroups = true;
    ui.Layout();
    EXPECT_FLOAT_EQ(img->drawColor().a, 0.8f * 0.5f);
}

}  // namespace
}  // namespace uitest

#include "engine/core/visual.h"

namespace uitest {
namespace {

TEST_F(UiTest, WorldSpaceCanvasTakesHitsThroughTheCamera) {
    GameObject* camGo = GameObject::Create("Cam");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->fieldOfView = 60;
    GameObject* phoneGo = GameObject::Create("Phone");
    phoneGo->transform()->SetPosition({0, 0, 10});
    // At this scale 100 canvas units make a metre, so the 300 x 600 phone is 3 m by 6 m in the
    // world.
    phoneGo->transform()->SetLocalScale(Vec3(0.01f));
    auto* phoneRt = phoneGo->AddComponent<RectTransform>();
    phoneRt->sizeDelta = {300, 600};
    phoneGo->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    int accepts = 0;
    Button* accept = MakeButton("Accept", phoneRt, {0, -200}, {200, 100}, &accepts);
    ui.Layout();
    // Canvas point (0, -200) is 2 m below the view axis at 10 m.
    Vec2 screen;
    ASSERT_TRUE(ui.CanvasToScreen(phoneGo->GetComponent<Canvas>(), {0, -200}, screen));
    // Half the screen height, 540 px, covers tan(30 degrees) at the camera's 60 degree field of
    // view. The point's slope is 2 / 10, so it lies about 187 px below the centre, at y 353, with
    // y running up.
    const float expectedY = 540 - 540 * (2.0f / 10) / std::tan(30 * math::kDeg2Rad);
    EXPECT_NEAR(screen.x, 960, 0.01f);
    EXPECT_NEAR(screen.y, expectedY, 0.01f);
    Vec2 back;
    // Going back from the screen point must give the canvas point it came from; pointer hits on
    // the phone depend on that inverse.
    ASSERT_TRUE(ui.ScreenToCanvas(phoneGo->GetComponent<Canvas>(), screen, back));
    EXPECT_NEAR(back.x, 0, 0.01f);
    EXPECT_NEAR(back.y, -200, 0.01f);
    EXPECT_EQ(HitName(screen), "Accept");
    EXPECT_EQ(HitName({960, 540}), "-");  // the phone has no graphic of its own
    EXPECT_EQ(ui.Click(accept->gameObject()), accept->gameObject());
    EXPECT_EQ(accepts, 1);
    MakeImage("Overlay", root, {0, 0}, {1920, 1080});  // screen canvases come first
    EXPECT_EQ(HitName(screen), "Overlay");
    camGo->transform()->SetRotation(math::Euler(0, 180, 0));  // looking away
    EXPECT_EQ(ui.Click(accept->gameObject()), nullptr);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The object is already laid out as a plain one when its RectTransform and Image arrive. Adding
// either must mark the layout as out of date, since no Layout call comes between the change and
// the hit test.
TEST_F(UiTest, ComponentsAddedAfterALayoutAreSeen) {
    GameObject* go = GameObject::Create("Late", root->transform());
    ui.Layout();
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};
    EXPECT_EQ(HitName(At(0, 0)), "-");  // no graphic yet
    go->AddComponent<Image>();
    EXPECT_EQ(HitName(At(0, 0)), "Late");
}

// The release goes to the object that took the press, not to what lies under the pointer at that
// moment, so a held control cannot stay stuck down. No click follows, because the release was off
// the button.
TEST_F(UiTest, HoldButtonGetsItsReleaseEvenOffTheButton) {
    Image* img = MakeImage("Gas", root, {0, 0}, {200, 200});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    const Subscription down =
        trigger->onPointerDown.Add([&](const PointerEventData& e) { log.push_back("down " + std::to_string(e.pointerId)); });
    const Subscription up =
        trigger->onPointerUp.Add([&](const PointerEventData& e) { log.push_back("up " + std::to_string(e.pointerId)); });
    const Subscription click = trigger->onPointerClick.Add([&](const PointerEventData&) { log.push_back("click"); });
    ui.PointerDown(3, At(0, 0));
    ui.PointerMove(3, At(400, 0));  // slides off while held
    ui.PointerUp(3, At(400, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"down 3", "up 3"}));
    img->gameObject()->SetActive(false);
    EXPECT_EQ(ui.Click(img->gameObject()), nullptr);
}

// Destroying objects outside the UI keeps the laid-out tree; destroying a UI element, a component
// on one or a plain child under one still changes what is drawn and hit.
class Crate : public Component {};

TEST_F(UiTest, OnlyDestroysInsideTheUIChangeTheDrawList) {
    MakeImage("Back", root, {0, 0}, {400, 400});
    Image* front = MakeImage("Front", root, {0, 0}, {200, 200});
    GameObject* plainChild = GameObject::Create("Plain", front->transform());
    ui.Layout();
    // The count with both images in the list, against which the later checks compare.
    const size_t drawn = ui.drawList().size();
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<Crate>();
    GameObject::Destroy(crate);
    // The destroys are followed by a step before anything is read, and no Layout call is made by
    // hand.
    rt.Step(0.01f);
    EXPECT_EQ(ui.drawList().size(), drawn) << "an unrelated destroy leaves the list";
    EXPECT_EQ(HitName(At(0, 0)), "Front");
    GameObject::Destroy(plainChild);
    rt.Step(0.01f);
    EXPECT_EQ(HitName(At(0, 0)), "Front");
    GameObject::Destroy(front->gameObject());
    rt.Step(0.01f);
    EXPECT_EQ(HitName(At(0, 0)), "Back");
    // Two objects under the UI are gone but the list is shorter by one: Front had an entry, while
    // its plain child, having no RectTransform, had none.
    EXPECT_EQ(ui.drawList().size(), drawn - 1);
}

}  // namespace
}  // namespace uitest
