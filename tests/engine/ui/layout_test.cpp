// Layout groups, templates under layout parents, paths and scripted clicks, UI tweens.
#include <cmath>

#include "engine/core/template.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_tween.h"
#include "tests/engine/ui/ui_fixture.h"

namespace uitest {
namespace {

// Checks that layout turns anchors, groups, fitters and text sizes into expected rectangles, and
// that paths, clicks, images and tweens act on the objects laid out. Many tests put children under
// one panel, call ui.Layout() and compare screenRect() values; a change is followed by another
// Layout() before rectangles are read. Screen y grows upward and the panel spans x 100 to 500 and
// y 100 to 400, so a group without top padding starts at y 400 and later rows have smaller y.
struct LayoutTest : UiTest {
    RectTransform* panel = nullptr;
    // A 400x300 panel whose bottom-left is at the screen point (100, 100).
    LayoutTest() {
        panel = Make("Panel", root, {0, 0}, {400, 300});
        // With both anchors and the pivot at the parent's lower left corner, anchoredPosition
        // places the panel's own lower left corner and its size stays independent of the parent.
        panel->anchorMin = panel->anchorMax = panel->pivot = Vec2(0, 0);
        panel->anchoredPosition = {100, 100};
    }
    // Creation order is sibling order, which the groups place by, so v[i] is the i-th child until
    // a test reorders them.
    std::vector<RectTransform*> Children(int n, Vec2 size) {
        std::vector<RectTransform*> v;
        for (int i = 0; i < n; ++i) v.push_back(Make("C" + std::to_string(i), panel, {0, 0}, size));
        return v;
    }
    static Rect R(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }
};

// Compares only as many children as want lists, so kids needs at least that many entries. Equality
// is exact, which suits the whole-number coordinates used here.
void ExpectRects(const std::vector<RectTransform*>& kids, std::initializer_list<Rect> want, const char* what) {
    size_t i = 0;
    for (const Rect& w : want) {
        const Rect& g = kids[i]->screenRect();
        EXPECT_EQ(g, w) << what << " child " << i << ": got " << g.min.x << "," << g.min.y << " " << g.size.x << "x"
                        << g.size.y;
        ++i;
    }
}

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopWithPaddingAndSpacing) {
    auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    // 10 at each side, 20 at the top and none at the bottom: the first child starts at x 100 + 10
    // and its lower edge is at 400 - 20 - 50 = 330. Each next child is 50 + 5 lower.
    g->padding = {10, 10, 20, 0};
    g->spacing = 5;
    g->childForceExpandHeight = false;
    g->childForceExpandWidth = false;
    auto kids = Children(3, {100, 50});
    ui.Layout();
    // Top of the panel is y 400; first child starts 20 below it.
    ExpectRects(kids, {R(110, 330, 100, 50), R(110, 275, 100, 50), R(110, 220, 100, 50)}, "upper left");
    g->childAlignment = TextAnchor::LowerRight;
    ui.Layout();
    // The stack is 3 * 50 + 2 * 5 = 160 tall, so it fills y 100 to 260 with the first child still
    // uppermost. Its right edge is at 500 - 10, which gives x 390.
    ExpectRects(kids, {R(390, 210, 100, 50), R(390, 155, 100, 50), R(390, 100, 100, 50)}, "lower right");
    g->childControlWidth = true;
    g->childForceExpandWidth = true;
    ui.Layout();
    EXPECT_EQ(kids[0]->screenRect().width(), 380);  // stretched across the padded width
}

TEST_F(LayoutTest, HorizontalGroupExpandsOrControlsChildren) {
    auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandHeight = false;
    auto kids = Children(2, {100, 60});
    ui.Layout();
    // Force-expand without control: each child sits at the start of an equal 200-wide slot.
    ExpectRects(kids, {R(100, 340, 100, 60), R(300, 340, 100, 60)}, "expanded slots");
    g->childControlWidth = true;
    g->spacing = 20;
    ui.Layout();
    // Spacing comes off before the split: (400 - 20) / 2 = 190 each, and the second child starts
    // at 100 + 190 + 20 = 310.
    ExpectRects(kids, {R(100, 340, 190, 60), R(310, 340, 190, 60)}, "controlled widths");
    kids[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    kids[1]->sizeDelta = {10, 10};
    ui.Layout();
    // An ignored child takes neither a slot nor a gap, so the other one gets the full 400.
    EXPECT_EQ(kids[0]->screenRect().width(), 400);
}

TEST_F(LayoutTest, GridFillsRowsAndSkipsInactiveChildren) {
    auto* g = panel->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    auto kids = Children(5, {1, 1});
    kids[1]->gameObject()->SetActive(false);
    ui.Layout();
    // 400 wide fits 3 cells of 100 + 10.
    std::vector<RectTransform*> shown{kids[0], kids[2], kids[3], kids[4]};
    // A fourth cell would need 430. The inactive child leaves no hole: kids[2] takes the second
    // cell, and kids[4] wraps to y 300 - 110 = 190.
    ExpectRects(shown, {R(100, 300, 100, 100), R(210, 300, 100, 100), R(320, 300, 100, 100), R(100, 190, 100, 100)},
                "flexible");
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    ui.Layout();
    // Two columns take 210 and the block stays at the panel's left, x 100 to 310. The start corner
    // only reverses the filling within a row, so the first child is at x 210.
    ExpectRects(shown, {R(210, 300, 100, 100), R(100, 300, 100, 100), R(210, 190, 100, 100), R(100, 190, 100, 100)},
                "two columns from the right");
}

TEST_F(LayoutTest, SiblingOrderDrivesPlacementAndTemplatesJoinTheGroup) {
    auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    Template row("Row", [](GameObject* go) {
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = {400, 40};
        go->AddComponent<Image>();
        GameObject* label = GameObject::Create("Label", go->transform());
        label->AddComponent<RectTransform>()->Stretch();
        label->AddComponent<Text>()->SetText("row");
    });
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = row.Instantiate(panel->transform());
        go->SetName("Row" + std::to_string(i));
        rows.push_back(go->GetComponent<RectTransform>());
    }
    ui.Layout();
    ExpectRects(rows, {R(100, 360, 400, 40), R(100, 320, 400, 40), R(100, 280, 400, 40)}, "instantiated");
    // The label stretches over its row.
    EXPECT_EQ(rows[1]->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>()->screenRect(),
              R(100, 320, 400, 40));
    rows[2]->transform()->SetSiblingIndex(0);  // a leaderboard moving a row to the top
    ui.Layout();
    // The vector keeps creation order while the siblings now run 2, 0, 1.
    EXPECT_EQ(rows[2]->screenRect(), R(100, 360, 400, 40));
    EXPECT_EQ(rows[0]->screenRect(), R(100, 320, 400, 40));
    GameObject::Destroy(rows[0]->gameObject());
    rt.Step(1.0f / 60);  // gone at the end of the frame
    ui.Layout();
    // The siblings are now 2, 1, so rows[1] closes the gap and moves up from third place to
    // second.
    EXPECT_EQ(rows[1]->screenRect(), R(100, 320, 400, 40));
}

TEST_F(LayoutTest, ContentSizeFitterSizesToTheGroup) {
    auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    g->spacing = 10;
    g->padding = {0, 0, 5, 5};
    auto* fit = panel->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Children(4, {100, 50});
    ui.Layout();
    // Four children, three gaps and 5 + 5 of padding make 240 in place of the panel's 300. No
    // horizontal fit is set, so the width stays 400.
    EXPECT_FLOAT_EQ(panel->rect().height(), 4 * 50 + 3 * 10 + 10);
    EXPECT_FLOAT_EQ(panel->rect().width(), 400);
}

TEST_F(LayoutTest, SetScreenPositionPutsThePivotOnAPoint) {
    RectTransform* dot = Make("Dot", panel, {0, 0}, {10, 10});
    ui.Layout();
    dot->SetScreenPosition({700, 600});
    ui.Layout();
    // The dot's pivot is at its middle, so the centre lands on the point, even though that point
    // lies outside the parent panel.
    EXPECT_EQ(dot->screenRect().center(), Vec2(700, 600));
}

// ---- paths and scripted clicks --------------------------------------------------------------

TEST_F(LayoutTest, FindByPathAndClickPath) {
    RectTransform* controls = Make("Controls", root, {0, -400}, {800, 200});
    int clicks = 0;
    MakeButton("CheckNewOrder", controls, {0, 0}, {100, 100}, &clicks);
    EXPECT_NE(ui.FindByPath("HUD/Controls/CheckNewOrder"), nullptr);
    EXPECT_EQ(ui.FindByPath("HUD/Controls/Missing"), nullptr);
    EXPECT_EQ(ui.FindByPath(""), nullptr);
    std::string why;
    EXPECT_TRUE(ui.ClickPath("HUD/Controls/CheckNewOrder", &why)) << why;
    EXPECT_EQ(clicks, 1);

    struct Case {
        const char* what;
        std::function<void()> setup;
        const char* path;
        const char* reasonPart;
    } cases[] = {
        {"missing", [] {}, "HUD/Controls/Nope", "no UI object at path \"HUD/Controls/Nope\""},
        {"inactive", [&] { controls->gameObject()->SetActive(false); }, "HUD/Controls/CheckNewOrder", "inactive"},
        {"covered", [&] {
             controls->gameObject()->SetActive(true);
             MakeImage("Popup", root, {0, 0}, {1920, 1080});
         },
         "HUD/Controls/CheckNewOrder", "landed on \"Popup\""},
    };
    // The cases share state and depend on their order: the second hides Controls, the third shows
    // it again and adds a later sibling that covers it. Clearing the reason each time keeps an old
    // message from satisfying the search.
    for (auto& c : cases) {
        c.setup();
        why.clear();
        EXPECT_FALSE(ui.ClickPath(c.path, &why)) << c.what;
        EXPECT_NE(why.find(c.reasonPart), std::string::npos) << c.what << ": " << why;
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(LayoutTest, ClickPathPressesAtAPointOfTheElement) {
    RectTransform* track = Make("Level", panel, {0, 0}, {200, 20});
    track->gameObject()->AddComponent<Image>();
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fill = Make("Fill", track, {0, 0}, {0, 0});
    // The fill lies over the track, so it is kept out of hit testing and the press lands on the
    // object that the path names.
    fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
    slider->fillRect = fill;
    std::string why;
    // Along the track from its left end; the far edge is pressed just inside.
    for (float at : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f}) {
        ASSERT_TRUE(ui.ClickPath("HUD/Panel/Level", &why, Vec2(at, 0.5f))) << at << ": " << why;
        EXPECT_NEAR(slider->value(), std::min(at, 1.0f), 1e-4f) << at;
    }
    ASSERT_TRUE(ui.ClickPath("HUD/Panel/Level", &why)) << why;
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f) << "the centre unless told otherwise";
}

// ---- images, texts and tweens ------------------------------------------------------------------

TEST_F(LayoutTest, FillAmountIsClamped) {
    Image* img = MakeImage("Bar", panel);
    // Inputs and results pair by index. NaN fails every ordered comparison, so whether a clamp
    // catches it depends on how it is written; here it must give 0.
    const float in[] = {-1, 0, 0.25f, 1, 2.5f, std::nanf(""), INFINITY};
    const float out[] = {0, 0, 0.25f, 1, 1, 0, 1};
    for (size_t i = 0; i < std::size(in); ++i) {
        img->SetFillAmount(in[i]);
        EXPECT_EQ(img->fillAmount(), out[i]) << in[i];
    }
}

TEST_F(LayoutTest, TextRunsFollowTheTextAndItsSwitch) {
    Text* t = Make("Label", panel)->gameObject()->AddComponent<Text>();
    t->SetFontSize(24);
    t->SetText("<color=yellow>50</color>CC");
    // The tag splits the text into a coloured "50" and a plain "CC", which takes the font size set
    // above.
    ASSERT_EQ(t->runs().size(), 2u);
    EXPECT_TRUE(t->runs()[0].hasColor);
    EXPECT_EQ(t->runs()[1].size, 24);
    t->SetRichText(false);
    ASSERT_EQ(t->runs().size(), 1u);
    EXPECT_EQ(t->runs()[0].text, "<color=yellow>50</color>CC");
}

TEST_F(LayoutTest, UiTweensStartFromTheValueAfterTheDelayAndDieWithTheirTarget) {
    Image* img = MakeImage("Fill", panel);
    img->SetFillAmount(0);
    UITweens::FillAmount(img, 1, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    img->SetFillAmount(0.5f);  // changed during the delay: the tween starts from here
    rt.Advance(1.0f);          // half-way through
    // Of 1.0 s, 0.5 is delay, so the tween is half done: 0.5 + 0.5 * (1 - 0.5) = 0.75. A start
    // value taken at creation would give 0.5.
    EXPECT_NEAR(img->fillAmount(), 0.75f, 0.02f);
    rt.Advance(0.6f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);

    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    bool done = false;
    UITweens::GroupAlpha(group, 0, 0.5f).OnComplete([&] { done = true; });
    rt.Advance(0.6f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // Layout carries the group's alpha into the draw colours, so it runs before drawColor() is
    // read.
    ui.Layout();
    EXPECT_FLOAT_EQ(img->drawColor().a, 0);  // the group's alpha reaches the painter's colour

    UITweens::AnchoredPositionX(panel, 500, 1.0f);
    UITweens::Alpha(img, 0, 1.0f);
    // Only the alpha tween counts: the fill tween on this image has finished, and the position
    // tween belongs to the panel.
    EXPECT_EQ(Tweens::Kill(img), 1);
    GameObject::Destroy(panel->gameObject());
    rt.Advance(0.5f);
    // The position tween lasts 1 s and only 0.5 s has passed, so it ended with its target and not
    // by completing.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(LayoutTest, TextsSizeControlledRowsAndFitters) {
    // A measure that makes every character 10 wide and a line 20 tall.
    ui.SetTextMeasure([](const std::vector<TextRun>& runs, float) {
        const std::string s = PlainText(runs);
        return Vec2(10.0f * static_cast<float>(s.size()), 20.0f);
    });
    auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->childControlWidth = true;
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    Text* a = Make("A", panel)->gameObject()->AddComponent<Text>();
    Text* b = Make("B", panel)->gameObject()->AddComponent<Text>();
    a->SetText("<b>abc</b>");  // tags do not count
    b->SetText("hello");
    ui.Layout();
    EXPECT_EQ(a->rectTransform()->screenRect().width(), 30);
    // Three characters make the first text 30 wide and there is no spacing, so the second starts
    // at 100 + 30.
    EXPECT_EQ(b->rectTransform()->screenRect().min.x, 130);
    EXPECT_EQ(b->rectTransform()->screenRect().width(), 50);

    Text* badge = Make("Badge", root)->gameObject()->AddComponent<Text>();
    auto* fit = badge->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    badge->SetText("12");
    ui.Layout();
    EXPECT_EQ(badge->rectTransform()->rect().width(), 20);
    // Changing the text alone must widen the rectangle at the next Layout, to 4 * 10 = 40.
    badge->SetText("1234");
    ui.Layout();
    EXPECT_EQ(badge->rectTransform()->rect().width(), 40);
}

// A character is estimated at half its font size wide, a line at 1.2 times its largest size tall,
// and the widest line sets the width. The first line is 2 * 10 = 20 wide and the second 20 + 10 =
// 30; the heights are 24 and 48. The accented letter is two bytes in UTF-8 but counts once, since
// counting bytes would give 40.
TEST(TextEstimate, CountsCharactersAndLines) {
    std::vector<TextRun> runs;
    ParseRichText("ab\n<size=40>c</size>\xC3\xA9", 20, false, true, runs);
    const Vec2 s = UISystem::EstimateTextSize(runs, 1);
    EXPECT_FLOAT_EQ(s.x, 30);                 // "c" at 40 (20) plus "é" at 20 (10)
    EXPECT_FLOAT_EQ(s.y, 20 * 1.2f + 40 * 1.2f);
}

}  // namespace
}  // namespace uitest
