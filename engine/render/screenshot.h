#pragma once
// Frame captures: pixels are read on the main thread, encoded and written on a worker so the loop never
// waits on the disk.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::render {

// Reads the current framebuffer (width x height, bottom-up) into top-down RGB rows.
void ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgb);

// Writes top-down RGB pixels as PNG; false with a reason when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error);

class ScreenshotWriter {
public:
    ScreenshotWriter();
    ~ScreenshotWriter();  // finishes the queued files
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    void Queue(std::string path, int width, int height, std::vector<uint8_t> rgb);
    // Results since the last call, for the main thread to log: (path, error or empty when written).
    void TakeResults(std::vector<std::pair<std::string, std::string>>& out);
    // Blocks until the queue is empty (end of run).
    void Flush();

private:
    struct Job {
        std::string path;
        int width, height;
        std::vector<uint8_t> rgb;
    };
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<std::pair<std::string, std::string>> results_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine::render
