#pragma once
// Number and flag texts as the game's labels show them.
#include <string>

namespace engine {

// Two digits at least, the sign in front: 5 -> "05", -5 -> "-05", 123 -> "123".
std::string Pad2(long long v);
// "MM:SS"-style pair, each padded to two digits: (3, 7) -> "03:07".
std::string PadPair(long long a, long long b);
// "True" / "False".
const char* BoolText(bool b);
// A float with up to 7 significant digits and no trailing zeros: 50 -> "50", 50.5 -> "50.5",
// 1e7 -> "1E+07"; NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
std::string FloatText(float v);

}  // namespace engine
