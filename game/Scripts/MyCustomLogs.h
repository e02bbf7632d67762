#pragma once
// The game's log gate: nothing reaches the engine log while showLogs is off.
#include <string_view>

#include "engine/core/math.h"

class MyCustomLogs {
public:
    static bool showLogs;
    static void Log(std::string_view text);
    static void LogError(std::string_view text);
    static void LogWarning(std::string_view text);
    // Debug line in the scene view; there is no scene view here, so it only honours the switch.
    static void DrawLine(const engine::Vec3& start, const engine::Vec3& end, const engine::Color& color,
                         float duration);
    // Lines drawn since start (tests and the development view read it).
    static int drawLineCount;
};
