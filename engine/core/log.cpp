#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/runtime.h"

namespace engine {

namespace {
struct LogState {
    bool enabled = true;
    bool console = true;
    std::unique_ptr<std::ofstream> file;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};
LogState& S() {
    static LogState s;
    return s;
}
}  // namespace

const char* Log::LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = S();
    if (!s.enabled) return;
    const double t = Runtime::HasCurrent() ? Runtime::Current().gameTime() : 0.0;
    if (s.console) {
        FILE* out = level == LogLevel::Error ? stderr : stdout;
        std::fprintf(out, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file && *s.file) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f", t);
        *s.file << stamp << ' ' << LevelName(level) << ' ' << text << '\n';
        s.file->flush();
    }
    if (!s.sinks.empty()) {
        LogLine line{level, t, std::string(text)};
        auto sinks = s.sinks;  // a sink may remove itself
        for (auto& [id, sink] : sinks) sink(line);
    }
}

void Log::SetEnabled(bool on) { S().enabled = on; }
bool Log::enabled() { return S().enabled; }
void Log::SetConsole(bool on) { S().console = on; }

int Log::AddSink(Sink sink) {
    const int id = S().nextId++;
    S().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(S().sinks, [id](const auto& p) { return p.first == id; });
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = S();
    s.file.reset();
    if (path.empty()) return true;
    auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*f) return false;
    s.file = std::move(f);
    return true;
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
