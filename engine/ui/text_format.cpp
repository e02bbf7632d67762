#include "engine/ui/text_format.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string Pad2(long long v) {
    const bool neg = v < 0;
    // Through unsigned so the most negative value has a magnitude too.
    const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(mag);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return neg ? "-" + digits : digits;
}

std::string PadPair(long long a, long long b) { return Pad2(a) + ":" + Pad2(b); }

const char* BoolText(bool b) { return b ? "True" : "False"; }

std::string FloatText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s(buf);
    // C-style "1e+07" reads "1E+07" on the labels.
    if (size_t e = s.find('e'); e != std::string::npos) s[e] = 'E';
    if (s == "-0") s = "0";
    return s;
}

}  // namespace engine
