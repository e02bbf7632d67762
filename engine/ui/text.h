#pragma once
// Text with the rich-text subset, and outlines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_anchor.h"

namespace engine {

enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class Overflow : uint8_t { Wrap, Overflow };

class Text : public Graphic {
public:
    TextAnchor alignment = TextAnchor::UpperLeft;
    Overflow horizontalOverflow = Overflow::Wrap;
    Overflow verticalOverflow = Overflow::Overflow;
    float lineSpacing = 1;

    const std::string& text() const { return text_; }
    void SetText(std::string_view s);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    // Off for strings the player typed, so their '<' stays literal.
    bool richText() const { return richText_; }
    void SetRichText(bool on);
    // Text the player typed, shown as typed: rich text off.
    void SetPlainText(std::string_view s) {
        SetRichText(false);
        SetText(s);
    }
    // Style runs for the painter (parsed on first read after a change).
    const std::vector<TextRun>& runs() const;
    // Unwrapped size of the text in canvas units, from the UI system's text measure (cached).
    Vec2 preferredSize() const;

private:
    std::string text_;
    float fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    bool richText_ = true;
    mutable bool dirty_ = true;
    mutable std::vector<TextRun> runs_;
    mutable Vec2 preferred_{0};
    mutable uint64_t measuredWith_ = 0;  // measure generation; 0: not measured since the last change
    mutable float measuredSpacing_ = 0;
};

// An outline drawn around the element's graphic (the flag is the component's enabled state).
class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

}  // namespace engine
