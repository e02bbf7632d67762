/*
 * Captures the framebuffer as top-down RGB and writes PNG files on a worker thread.
 * ReadFramebuffer needs the current GL context, while WritePng touches no GL, so the worker can
 * run it. Queue hands jobs to Work through a deque, and each outcome waits in a result list until
 * TakeResults collects it. One mutex guards the jobs, the results and the busy and stop flags.
 */
#include "engine/render/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/render/gl.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::render {

void ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgb) {
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    // GL pads rows to 4 bytes by default. At width 5 a row is 15 bytes here but 16 in GL, which
    // would skew the image and overrun raw.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    rgb.resize(raw.size());
    // GL puts the bottom row first, so with height 3 output row 0 comes from raw row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(height - 1 - y) * row,
                    row);
}

namespace {
void WriteToFile(void* context, void* data, int size) {
    auto* f = static_cast<std::FILE*>(context);
    if (std::fwrite(data, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) std::clearerr(f);
}
}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "no pixels";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const int ok = stbi_write_png_to_func(WriteToFile, f, width, height, 3, rgb.data(), width * 3);
    const bool writeFailed = std::ferror(f) != 0;
    const bool closeFailed = std::fclose(f) != 0;
    if (!ok || writeFailed || closeFailed) {
        error = "write failed";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// thread_ is declared last in the class, so the mutex, queue and flags exist before Work starts
// using them.
ScreenshotWriter::ScreenshotWriter() : thread_([this] { Work(); }) {}

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ScreenshotWriter::Queue(std::string path, int width, int height, std::vector<uint8_t> rgb) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{std::move(path), width, height, std::move(rgb)});
    }
    wake_.notify_one();
}

void ScreenshotWriter::TakeResults(std::vector<std::pair<std::string, std::string>>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& r : results_) out.push_back(std::move(r));
    results_.clear();
}

void ScreenshotWriter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the worker pops a job before writing it, and busy_ covers that
    // gap.
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void ScreenshotWriter::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        // Stopping ends the loop only once the queue has drained, so files queued before
        // destruction are still written.
        if (jobs_.empty()) {
            if (stop_) return;
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Encoding runs unlocked so that Queue and TakeResults need not wait for the disk.
        lock.unlock();
        std::string error;
        WritePng(job.path, job.width, job.height, job.rgb, error);
        lock.lock();
        // The result is stored under the same lock that clears busy_, so after Flush returns
        // TakeResults finds it.
        results_.emplace_back(job.path, error);
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace engine::render
