#pragma once
// The rich-text subset of UI texts: <b>, <i>, <color=#RRGGBB|#RRGGBBAA|name>, <size=N|+N|-N>.
// <noparse>...</noparse> shows its inside as typed. Unknown or unbalanced tags stay in the text as typed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
    std::string text;  // line breaks are '\n' (CR LF and lone CR are folded into it)
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  // false: the Text's own colour
    Color color;
    float size = 0;  // font size in canvas units
};

// Parses s into runs of one style. With rich off the whole string is one literal run.
void ParseRichText(std::string_view s, float baseSize, bool baseBold, bool rich, std::vector<TextRun>& out);
// Colour of a tag value: #RGB, #RGBA, #RRGGBB, #RRGGBBAA or a colour name; false if none of these.
bool ParseColorValue(std::string_view v, Color& out);
// A player's string made safe to put inside a rich text: every '<' shows as typed.
std::string EscapeRichText(std::string_view s);
// The runs' text joined, i.e. what a reader sees.
std::string PlainText(const std::vector<TextRun>& runs);

}  // namespace engine
