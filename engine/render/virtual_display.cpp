/*
 * Runs an Xvfb server as a child process and points this process's DISPLAY at it. Start finds the
 * binary, forks, and waits on a pipe for the display number; Stop ends the child and puts the
 * earlier DISPLAY back. Start calls Stop first, so one object holds at most one server. The
 * environment belongs to the whole process, so Start has to run before anything connects to a
 * display.
 */
#include "engine/render/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace engine::render {

namespace {
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string full = dir + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return {};
}
}  // namespace

VirtualDisplay::~VirtualDisplay() { Stop(); }

bool VirtualDisplay::Available() { return !FindOnPath("Xvfb").empty(); }

bool VirtualDisplay::Start(int width, int height, std::string& error) {
    Stop();
    const std::string binary = FindOnPath("Xvfb");
    if (binary.empty()) {
        error = "no Xvfb on the PATH";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    // The child inherits this descriptor under the same number, so the number can be passed as
    // text.
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // Xvfb picks a free display and writes its number to the pipe.
        execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
        // _exit skips the exit handlers copied from the parent. The pipe closes with the child,
        // which the parent reads as end of file.
        _exit(127);
    }
    // While the parent held a write end, a dead child would never show as end of file.
    close(fds[1]);
    pid_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Quiet polls alone count towards the limit: 100 of them at 100 ms make ten seconds.
    for (int waited = 0; waited < 10000;) {
        if (poll(&p, 1, 100) > 0) {
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0) break;
            if (c == '\n') break;
            number += c;
        } else {
            waited += 100;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not start";
        // display_ is still empty here, so this ends the child without touching DISPLAY.
        Stop();
        return false;
    }
    display_ = ":" + number;
    if (const char* d = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = d;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return true;
}

void VirtualDisplay::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (!display_.empty()) {
        if (hadDisplay_) setenv("DISPLAY", previousDisplay_.c_str(), 1);
        else unsetenv("DISPLAY");
        display_.clear();
        hadDisplay_ = false;
    }
}

}  // namespace engine::render
