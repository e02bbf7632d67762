/*
 * Turns a tagged string into a flat list of styled runs in one left-to-right scan, with the colour
 * parsing, escaping and joining that go with it. ParseRichText leaves characters pending until it
 * accepts a tag, flushes them in the style that held before the tag, then rebuilds the style from
 * depth counters and value stacks. A tag it does not accept just stays in the pending text. Text
 * reaches the output through AppendLiteral, which folds line breaks, and then Append, which merges
 * neighbours of equal style.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    // Red, green, blue and alpha from the top byte down; ParseColorValue shifts them out in that
    // order.
    uint32_t rgba;
};
constexpr NamedColor kNamed[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},    {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

// Gives -1 for a character that is no hex digit, which ParseColorValue relies on to refuse a value
// before converting it.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Strips one matching pair of quotes. The length check keeps a lone quote from counting as both
// the opening and the closing one.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct Style {
    bool bold, italic, hasColor;
    Color color;
    float size;
    // Colour is compared only when set, because the parser leaves the old value in place after the
    // last colour closes. Without this, plain text on either side of an empty colour tag would
    // split into two runs.
    bool operator==(const Style& o) const {
        return bold == o.bold && italic == o.italic && hasColor == o.hasColor && size == o.size &&
               (!hasColor || color == o.color);
    }
};

// Extends the last run when the style is unchanged. Empty pieces are dropped, so adjacent tags
// leave no empty runs behind.
void Append(std::vector<TextRun>& out, const Style& st, std::string_view piece) {
    if (piece.empty()) return;
    if (!out.empty()) {
        TextRun& last = out.back();
        Style ls{last.bold, last.italic, last.hasColor, last.color, last.size};
        if (ls == st) {
            last.text.append(piece);
            return;
        }
    }
    TextRun r;
    r.text.assign(piece);
    r.bold = st.bold;
    r.italic = st.italic;
    r.hasColor = st.hasColor;
    r.color = st.color;
    r.size = st.size;
    out.push_back(std::move(r));
}

// Appends literal text with CR LF and lone CR folded into LF.
void AppendLiteral(std::vector<TextRun>& out, const Style& st, std::string_view s) {
    size_t from = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') continue;
        Append(out, st, s.substr(from, i - from));
        Append(out, st, "\n");
        // Skips the LF of a CR LF pair, which would otherwise give a second line break.
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        from = i + 1;
    }
    Append(out, st, s.substr(from));
}

// A percentage is taken of the base size, a signed number is added to the current size, and a bare
// number is absolute. With current 20 and base 30, "+4" gives 24, "-4" gives 16, "50%" gives 15
// and "-50" is clamped to 0.
bool ParseSize(std::string_view v, float current, float base, float& out) {
    v = Unquote(v);
    if (v.empty()) return false;
    bool rel = v.front() == '+' || v.front() == '-';
    bool pct = v.back() == '%';
    // from_chars refuses a leading plus, so it is cut off here; a minus stays and gives the number
    // its sign.
    std::string_view num = v.substr(v.front() == '+' ? 1 : 0);
    if (pct) num.remove_suffix(1);
    float f = 0;
    auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), f);
    // The whole value must be used up, so "12px" fails. from_chars also accepts "inf" and "nan",
    // hence the finite check.
    if (ec != std::errc() || p != num.data() + num.size() || !std::isfinite(f)) return false;
    if (pct) out = base * f / 100.0f;
    else if (rel) out = current + f;
    else out = f;
    if (out < 0) out = 0;
    return true;
}

}  // namespace

bool ParseColorValue(std::string_view v, Color& out) {
    v = Unquote(v);
    if (v.empty()) return false;
    if (v.front() == '#') {
        std::string_view h = v.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
        for (char c : h)
            if (Hex(c) < 0) return false;
        // Alpha starts at 1 and keeps that value for the forms with 3 or 6 digits.
        float ch[4] = {1, 1, 1, 1};
        if (h.size() <= 4) {
            // Multiplying by 17 doubles the digit: 8 becomes 136, the same as 88 in hex, and f
            // becomes 255.
            for (size_t i = 0; i < h.size(); ++i) ch[i] = static_cast<float>(Hex(h[i]) * 17) / 255.0f;
        } else {
            for (size_t i = 0; i < h.size() / 2; ++i)
                ch[i] = static_cast<float>(Hex(h[2 * i]) * 16 + Hex(h[2 * i + 1])) / 255.0f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    for (const auto& n : kNamed) {
        if (EqualsNoCase(n.name, v)) {
            out = Color(static_cast<float>((n.rgba >> 24) & 0xff) / 255.0f,
                        static_cast<float>((n.rgba >> 16) & 0xff) / 255.0f,
                        static_cast<float>((n.rgba >> 8) & 0xff) / 255.0f, static_cast<float>(n.rgba & 0xff) / 255.0f);
            return true;
        }
    }
    return false;
}

void ParseRichText(std::string_view s, float baseSize, bool baseBold, bool rich, std::vector<TextRun>& out) {
    out.clear();
    Style st{baseBold, false, false, Color(), baseSize};
    if (!rich) {
        AppendLiteral(out, st, s);
        return;
    }
    // Bold and italic are on or off, so a depth is enough; colours and sizes need stacks so that a
    // closing tag brings back the enclosing value.
    int boldDepth = 0, italicDepth = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    auto restyle = [&] {
        st.bold = baseBold || boldDepth > 0;
        st.italic = italicDepth > 0;
        st.hasColor = !colors.empty();
        if (st.hasColor) st.color = colors.back();
        st.size = sizes.empty() ? baseSize : sizes.back();
    };
    size_t lit = 0;  // start of pending literal text
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = s.find('>', i + 1);
        const size_t nextOpen = s.find('<', i + 1);
        // Another '<' before the '>' means this one is plain text: in "a < b <i>" only the second
        // can open a tag. More than 63 characters between the brackets also rules a tag out.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close) ||
            close - i > 64) {
            ++i;
            continue;
        }
        std::string_view tag = s.substr(i + 1, close - i - 1);
        std::string_view name = tag, value;
        if (size_t eq = tag.find('='); eq != std::string_view::npos) {
            name = tag.substr(0, eq);
            value = tag.substr(eq + 1);
        }
        // The inside is copied without looking for tags, in the current style. With no closing tag
        // this falls through, matches nothing below and stays as typed.
        if (EqualsNoCase(tag, "noparse")) {
            constexpr std::string_view kEnd = "</noparse>";
            size_t end = std::string_view::npos;
            for (size_t k = close + 1; k + kEnd.size() <= s.size(); ++k)
                if (EqualsNoCase(s.substr(k, kEnd.size()), kEnd)) {
                    end = k;
                    break;
                }
            if (end != std::string_view::npos) {
                AppendLiteral(out, st, s.substr(lit, i - lit));
                AppendLiteral(out, st, s.substr(close + 1, end - close - 1));
                i = end + kEnd.size();
                lit = i;
                continue;
            }
        }
        bool ok = false;
        Color c;
        float sz = 0;
        // Testing for '=' as well keeps "<b=>" from passing as bold. A closing tag counts only
        // while its own kind is open, but kinds may overlap, as in "<b><i>x</b></i>".
        if (value.empty() && tag.find('=') == std::string_view::npos) {
            if (EqualsNoCase(name, "b")) ok = (++boldDepth, true);
            else if (EqualsNoCase(name, "i")) ok = (++italicDepth, true);
            else if (EqualsNoCase(name, "/b") && boldDepth > 0) ok = (--boldDepth, true);
            else if (EqualsNoCase(name, "/i") && italicDepth > 0) ok = (--italicDepth, true);
            else if (EqualsNoCase(name, "/color") && !colors.empty()) ok = (colors.pop_back(), true);
            else if (EqualsNoCase(name, "/size") && !sizes.empty()) ok = (sizes.pop_back(), true);
        } else if (EqualsNoCase(name, "color") && ParseColorValue(value, c)) {
            colors.push_back(c);
            ok = true;
        } else if (EqualsNoCase(name, "size") && ParseSize(value, st.size, baseSize, sz)) {
            // The value was parsed against the size in force, so two nested "+4" tags on a base of
            // 20 give 24, then 28.
            sizes.push_back(sz);
            ok = true;
        }
        if (!ok) {
            ++i;
            continue;
        }
        // The flush must come before restyle, or the text ahead of the tag would take on the new
        // style.
        AppendLiteral(out, st, s.substr(lit, i - lit));
        restyle();
        i = close + 1;
        lit = i;
    }
    // Tags still open here need no closing; their style simply holds to the end.
    AppendLiteral(out, st, s.substr(lit));
}

// Each '<' gets its own noparse block, so even a "</noparse>" typed in the input is broken up and
// cannot end a block early. One '<' grows to 20 characters, so the reserve is only a lower bound.
std::string EscapeRichText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        if (ch == '<') out += "<noparse><</noparse>";
        else out += ch;
    }
    return out;
}

std::string PlainText(const std::vector<TextRun>& runs) {
    std::string s;
    for (const auto& r : runs) s += r.text;
    return s;
}

}  // namespace engine
