/*
 * Forwards messages to the engine log while showLogs is on.
 */
#include "Scripts/MyCustomLogs.h"

#include "engine/core/log.h"

bool MyCustomLogs::showLogs = true;
int MyCustomLogs::drawLineCount = 0;

void MyCustomLogs::Log(std::string_view text) {
    if (showLogs) engine::Log::Info(text);
}
void MyCustomLogs::LogError(std::string_view text) {
    if (showLogs) engine::Log::Error(text);
}
void MyCustomLogs::LogWarning(std::string_view text) {
    if (showLogs) engine::Log::Warning(text);
}
// Draws nothing and ignores its arguments; with showLogs on, each call adds one to drawLineCount.
void MyCustomLogs::DrawLine(const engine::Vec3&, const engine::Vec3&, const engine::Color&, float) {
    if (showLogs) ++drawLineCount;
}
