// Anchor maths, canvas scaling and the rich-text parser, without a runtime.
#include <gtest/gtest.h>

#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"

using namespace engine;

namespace {

struct PlaceCase {
    const char* what;
    // sizeDelta is added to the span between the anchors: with both anchors on one point it is the
    // whole size, while on a stretched axis a negative value insets.
    Vec2 aMin, aMax, pivot, pos, sizeDelta;
    Rect expected;  // in parent-local units
};

TEST(RectMath, PlaceInParentFollowsAnchorsPivotAndOffsets) {
    const Rect parent{{10, 20}, {400, 200}};
    // Traced for "offset point": the anchor is 10 + 0.5 * 400 = 210 and 20 + 0.5 * 200 = 120, pos
    // moves the pivot to (240, 110), and taking off half the size gives (190, 85). For "stretch
    // with insets" the size is 400 - 20 by 200 - 40. An anchor y of 1 is the edge with the larger
    // y, so y grows upwards.
    const PlaceCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{160, 95}, {100, 50}}},
        {"offset point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -10}, {100, 50}, {{190, 85}, {100, 50}}},
        {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {{20, 40}, {380, 160}}},
        {"top-left pivot top-left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 30}, {{15, 185}, {50, 30}}},
        // A left point anchor with pivot x 0.5 and x = w/2 puts the left edge on the parent's left.
        {"badge", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {40, 0}, {80, 20}, {{10, 110}, {80, 20}}},
        {"horizontal stretch bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 40}, {{10, 30}, {400, 40}}},
    };
    for (const auto& c : cases) {
        const AnchorResult r = PlaceInParent(parent, c.aMin, c.aMax, c.pivot, c.pos, c.sizeDelta);
        // localRect is measured from the pivot, so the pivot's position has to be added before
        // comparing with a rectangle in the parent's units.
        const Rect got{r.pivotPosition + r.localRect.min, r.size};
        EXPECT_EQ(got, c.expected) << c.what << ": got " << got.min.x << "," << got.min.y << " " << got.size.x << "x"
                                   << got.size.y;
    }
}

TEST(RectMath, CanvasScaleMatchesWidthHeightOrBlend) {
    struct {
        Vec2 screen, ref;
        // A match of 0 takes the width ratio and 1 the height ratio. For 3840x1080 against
        // 1920x1080 the ratios are 2 and 1, and halfway between is the square root of 2, a blend
        // of logarithms, where a straight average would give 1.5.
        float match, expected;
    } cases[] = {
        {{1920, 1080}, {1920, 1080}, 0, 1},   {{960, 540}, {1920, 1080}, 0.5f, 0.5f},
        {{3840, 1080}, {1920, 1080}, 0, 2},   {{3840, 1080}, {1920, 1080}, 1, 1},
        {{3840, 1080}, {1920, 1080}, 0.5f, std::sqrt(2.0f)},
        {{1920, 1080}, {0, 1080}, 0, 1},  // a broken reference falls back to 1
    };
    for (const auto& c : cases) EXPECT_NEAR(CanvasScaleFor(c.screen, c.ref, c.match), c.expected, 1e-5f);
}

struct RunWant {
    const char* text;
    bool bold;
    bool hasColor;
    // Compared only when hasColor is set, so uncoloured runs can leave it as {}.
    Color color;
    float size;
};

void ExpectRuns(const std::vector<TextRun>& got, std::initializer_list<RunWant> want, const char* what) {
    // Stops this helper before got[i] could run past the end. It returns only from ExpectRuns, so
    // a caller's loop goes on to its next case.
    ASSERT_EQ(got.size(), want.size()) << what << ": " << PlainText(got);
    size_t i = 0;
    for (const auto& w : want) {
        const TextRun& r = got[i];
        EXPECT_EQ(r.text, w.text) << what << " run " << i;
        EXPECT_EQ(r.bold, w.bold) << what << " run " << i;
        EXPECT_EQ(r.hasColor, w.hasColor) << what << " run " << i;
        if (w.hasColor) {
            EXPECT_NEAR(r.color.r, w.color.r, 1e-3f) << what << " run " << i;
            EXPECT_NEAR(r.color.g, w.color.g, 1e-3f) << what << " run " << i;
            EXPECT_NEAR(r.color.b, w.color.b, 1e-3f) << what << " run " << i;
            EXPECT_NEAR(r.color.a, w.color.a, 1e-3f) << what << " run " << i;
        }
        EXPECT_EQ(r.size, w.size) << what << " run " << i;
        ++i;
    }
}

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

TEST(RichText, NestedColourSizeAndBoldMakeStyledRuns) {
    std::vector<TextRun> runs;
    // Each closing tag brings back the style that was in force before its opening tag. After E the
    // three closers in a row have no text between them and must not leave empty runs, so F comes
    // next, still bold but back to size 20 and no colour.
    ParseRichText("A<b>B<color=#FF0000>C<size=30>D<color=#00FF00>E</color></size></color>F</b>G", 20, false, true, runs);
    ExpectRuns(runs,
               {{"A", false, false, {}, 20},
                {"B", true, false, {}, 20},
                {"C", true, true, kRed, 20},
                {"D", true, true, kRed, 30},
                {"E", true, true, kGreen, 30},
                {"F", true, false, {}, 20},
                {"G", false, false, {}, 20}},
               "nested");
}

TEST(RichText, SwitchedOffKeepsTagsAsTyped) {
    std::vector<TextRun> runs;
    // The fourth argument switches tag parsing; when false, the whole string comes back as one run
    // in the base style.
    ParseRichText("<b>hi</b> <color=red>x", 20, false, false, runs);
    ExpectRuns(runs, {{"<b>hi</b> <color=red>x", false, false, {}, 20}}, "rich off");
}

TEST(RichText, EscapedPlayerStringShowsAsTyped) {
    // These names try to set a size, to close the escape early and to nest the escape's own tag;
    // the last has nothing to escape.
    const char* names[] = {"<size=500>Big", "a</noparse><b>x", "<<noparse>>", "plain"};
    for (const char* name : names) {
        std::vector<TextRun> runs;
        ParseRichText("<color=yellow>" + EscapeRichText(name) + "</color>", 20, false, true, runs);
        // PlainText joins the runs, so the escape may split a name into several pieces as long as
        // the visible text is unchanged.
        EXPECT_EQ(PlainText(runs), name);
        // A run without colour would mean that the name had broken out of the colour tag around
        // it.
        for (const auto& r : runs) EXPECT_TRUE(r.hasColor) << name;
    }
}

TEST(RichText, TagFormsAndMalformedInput) {
    struct Case {
        const char* what;
        const char* in;
        // Refers to a list it does not own. The list lives as long as the cases array because the
        // braces there initialise the struct directly; a Case built in a helper and returned would
        // be left dangling.
        std::initializer_list<RunWant> want;
    };
    // A tag that can't be read stays in the text as typed, while a valid opening tag without a
    // closer styles the rest. Sizes with a sign are relative, so +4 on the base of 20 gives 24,
    // and the hex alpha 80 is 128 of 255. Inside noparse, tags are plain text, but the bold set
    // outside still applies.
    const Case cases[] = {
        {"named colour", "<color=red>r</color>", {{"r", false, true, kRed, 20}}},
        {"quoted name", "<color=\"red\">r</color>", {{"r", false, true, kRed, 20}}},
        {"alpha hex", "<color=#00FF0080>g</color>", {{"g", false, true, {0, 1, 0, 128.0f / 255}, 20}}},
        {"relative size", "<size=+4>s</size>", {{"s", false, false, {}, 24}}},
        {"unknown tag stays", "<u>x</u>", {{"<u>x</u>", false, false, {}, 20}}},
        {"bad colour stays", "<color=#GG0000>x", {{"<color=#GG0000>x", false, false, {}, 20}}},
        {"unclosed open tag", "a<b", {{"a<b", false, false, {}, 20}}},
        {"stray close stays", "x</b>", {{"x</b>", false, false, {}, 20}}},
        {"unbalanced open applies to end", "<b>x", {{"x", true, false, {}, 20}}},
        {"bad size stays", "<size=big>x", {{"<size=big>x", false, false, {}, 20}}},
        {"line endings fold", "a\r\nb\rc\nd", {{"a\nb\nc\nd", false, false, {}, 20}}},
        {"less-than in text", "1 < 2 <b>y</b>", {{"1 < 2 ", false, false, {}, 20}, {"y", true, false, {}, 20}}},
        {"empty", "", {}},
        {"noparse", "<b><noparse><size=500></noparse></b>", {{"<size=500>", true, false, {}, 20}}},
        {"unclosed noparse stays", "<noparse>x", {{"<noparse>x", false, false, {}, 20}}},
    };
    for (const auto& c : cases) {
        std::vector<TextRun> runs;
        ParseRichText(c.in, 20, false, true, runs);
        ExpectRuns(runs, c.want, c.what);
    }
}

}  // namespace

#include <climits>
#include <cmath>

#include "engine/ui/text_format.h"

namespace {

TEST(TextFormat, PaddingFlagsAndFloats) {
    // The sign comes before the padding and doesn't count towards the two digits, so -5 gives
    // "-05". LLONG_MIN is included because its magnitude does not fit in a long long, so simply
    // negating it would overflow.
    const std::pair<long long, const char*> pads[] = {{0, "00"}, {5, "05"}, {42, "42"}, {123, "123"}, {-5, "-05"},
                                                      {-42, "-42"}, {LLONG_MIN, "-9223372036854775808"}};
    for (auto [v, want] : pads) EXPECT_EQ(engine::Pad2(v), want) << v;
    EXPECT_EQ(engine::PadPair(3, 7), "03:07");
    EXPECT_STREQ(engine::BoolText(true), "True");
    EXPECT_STREQ(engine::BoolText(false), "False");
    // Up to seven significant digits are kept and trailing zeros dropped, which is why 0.1f reads
    // "0.1" and a third ends after seven threes. Negative zero loses its sign, and 1e7 is already
    // written with an exponent.
    const std::pair<float, const char*> floats[] = {{50, "50"},          {50.5f, "50.5"},       {0.1f, "0.1"},
                                                    {-0.0f, "0"},        {1.0f / 3, "0.3333333"}, {1e7f, "1E+07"},
                                                    {NAN, "NaN"},        {-INFINITY, "-Infinity"}};
    for (auto [v, want] : floats) EXPECT_EQ(engine::FloatText(v), want) << v;
}

}  // namespace
