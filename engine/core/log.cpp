/*
 * Sends each log line to standard error, an optional file and the registered sinks, in that order,
 * unless logging is switched off. One shared state backs it all, a function-local static built on
 * first use, so logging works from the very first call. A capture is an ordinary sink that keeps
 * copies of the lines until it is destroyed.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "engine/core/runtime.h"

namespace engine {

namespace {
struct LogState {
    bool enabled = true;
    bool console = true;
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, Closer> file;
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
    // Standard output is the program's answer (a value, a listing); the log is commentary.
    if (s.console)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file.get(), "%.3f %s %.*s\n", t, LevelName(level), static_cast<int>(text.size()),
                     text.data());
        std::fflush(s.file.get());
    }
    if (!s.sinks.empty()) {
        LogLine line{level, t, std::string(text)};
        // Because of the copy, a sink removed by an earlier one still gets this line, and one
        // added meanwhile does not.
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
    // The old file closes first, so a failed open leaves no file output at all.
    s.file.reset();
    if (path.empty()) return true;
    // Appended to, never truncated: the path may name a file this run did not make.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    FILE* f = ::fdopen(fd, "a");
    // Until fdopen succeeds the descriptor has no other owner; afterwards fclose closes it too.
    if (!f) {
        ::close(fd);
        return false;
    }
    s.file.reset(f);
    return true;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the class can't be copied and the
    // destructor must remove it.
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences; an empty text matches every line.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
