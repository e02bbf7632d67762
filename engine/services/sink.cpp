/*
 * Turns records into JSON lines and appends them to a file in batches. Write puts each line in a
 * pending buffer and in a bounded list of recent lines, then calls Flush once the buffer is large
 * enough or a second has passed; the destructor flushes the rest. The first failed write ends file
 * output for this sink, and only the recent list goes on.
 */
#include "engine/services/sink.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::services {

namespace fs = std::filesystem;

namespace {
constexpr size_t kFlushBytes = 16 * 1024;
double Now() { return Runtime::HasCurrent() ? Time::unscaledTime() : 0.0; }
}  // namespace

JsonLinesSink::JsonLinesSink(std::string path, size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
    if (path_.empty()) return;
    std::error_code ec;
    const auto size = fs::file_size(path_, ec);
    fileBytes_ = ec ? 0 : static_cast<size_t>(size);
    lastFlush_ = Now();
}

JsonLinesSink::~JsonLinesSink() { Flush(); }

void JsonLinesSink::Write(const nlohmann::json& record) {
    // Invalid UTF-8 is replaced in the output; the default handler would throw.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A file never grows past its cap by more than what was already in it when the cap was reached.
    if (!buffer_.empty() && fileBytes_ + buffer_.size() + line.size() + 1 > maxBytes_) Flush();
    if (!path_.empty() && !failed_) {
        buffer_ += line;
        buffer_ += '\n';
    }
    if (recent_.size() == kRecent) recent_.pop_front();
    recent_.push_back(std::move(line));
    if (buffer_.size() >= kFlushBytes || Now() - lastFlush_ >= 1.0) Flush();
}

void JsonLinesSink::Flush() {
    lastFlush_ = Now();
    if (path_.empty() || failed_ || buffer_.empty()) return;
    // An empty file is not rotated, so a batch larger than the cap is still written whole.
    if (fileBytes_ > 0 && fileBytes_ + buffer_.size() > maxBytes_) {
        std::error_code ec;
        fs::rename(path_, path_ + ".1", ec);
        fileBytes_ = 0;
    }
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    const bool ok = f && std::fwrite(buffer_.data(), 1, buffer_.size(), f) == buffer_.size();
    // fclose writes out what stdio still buffers, so a full disk may show only here.
    if (f && std::fclose(f) != 0) f = nullptr;
    if (!ok || !f) {
        failed_ = true;
        Log::Error("services: cannot write " + path_ + "; its records stay in memory for this run");
        buffer_.clear();
        return;
    }
    fileBytes_ += buffer_.size();
    buffer_.clear();
}

}  // namespace engine::services
