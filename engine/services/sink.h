#pragma once
// Event records written as JSON lines: appended to a buffer on the calling frame, written to the
// file about once a second, the file rotated to "<name>.1" at its size cap.
#include <cstddef>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::services {

class JsonLinesSink {
public:
    // An empty path keeps the records in memory only.
    JsonLinesSink(std::string path, size_t maxBytes);
    ~JsonLinesSink();
    JsonLinesSink(const JsonLinesSink&) = delete;
    JsonLinesSink& operator=(const JsonLinesSink&) = delete;

    void Write(const nlohmann::json& record);
    void Flush();
    // The last records written (oldest first), also when the file cannot be written.
    const std::deque<std::string>& recent() const { return recent_; }
    const std::string& path() const { return path_; }
    bool failed() const { return failed_; }

    static constexpr size_t kRecent = 512;

private:
    std::string path_;
    size_t maxBytes_;
    size_t fileBytes_ = 0;
    std::string buffer_;
    std::deque<std::string> recent_;
    double lastFlush_ = 0;
    bool failed_ = false;
};

}  // namespace engine::services
