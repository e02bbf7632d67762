#pragma once
// A private Xvfb display with Mesa's software renderer, for screenshot tests and benchmarks.
#include <string>

namespace engine::render {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();  // stops the server and restores DISPLAY
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // True when an Xvfb binary is on the PATH.
    static bool Available();
    // Starts Xvfb on a free display with a screen of width x height, points DISPLAY at it and asks Mesa for
    // its software renderer. False with a reason if it does not come up within a few seconds.
    bool Start(int width, int height, std::string& error);
    void Stop();
    const std::string& display() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace engine::render
