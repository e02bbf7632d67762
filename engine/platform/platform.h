#pragma once
// The desktop side of the device: links, vibration, screen sleep, network reachability, memory
// figures and the application's pause. Everything here runs on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

// Opens an http or https address in the desktop's browser through SDL (never a shell), with a line
// naming it. Anything else, or text with spaces or control characters, is refused with an error line.
bool OpenLink(std::string_view url);
// The last address handed to the desktop (tests read it instead of opening a browser).
const std::string& lastOpenedLink();
// Tests and headless runs count links without opening them.
void SetLinksOpenBrowser(bool on);
int openedLinkCount();

// The store application's page of an application, by its identifier (letters, digits, '.' and '_'),
// through the store application's link scheme "store://details?id=". A desktop has no store
// application: the answer is false, with a line, unless one is stood in (tests).
bool OpenStoreApp(std::string_view applicationId);
void SetStoreAppInstalled(bool installed);
bool IsApplicationId(std::string_view applicationId);

// Vibration is counted; a connected gamepad rumbles briefly.
void Vibrate();
int vibrationCount();

// Screen sleep: false keeps the screen awake while the game runs.
void SetScreenSleep(bool allowed);
bool screenSleepAllowed();

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
// From the machine's interfaces: any non-loopback interface up and running with an address means
// the local network; an override (settings, tests) wins.
NetworkReachability Reachability();
void OverrideReachability(std::optional<NetworkReachability> r);
// What the interfaces say, ignoring the override.
NetworkReachability InterfaceReachability();

// Memory in bytes, as a phone's runtime reports it: the heap (budget, in use by the allocator,
// free inside it) and the machine's RAM.
struct MemoryFigures {
    int platformLevel = -1;  // the stand-in for the OS API level; -1 when nothing could be read
    int64_t maxHeap = 0, totalHeap = 0, freeHeap = 0;
    int64_t totalRam = 0, availRam = 0;
};

class MemoryProbe {
public:
    virtual ~MemoryProbe() = default;
    // False when the figures could not be read.
    virtual bool Read(MemoryFigures& out) = 0;
};

// /proc/meminfo for RAM, the allocator's statistics for the heap, and a heap budget (capped by the
// process's data limit) for the heap's maximum.
class ProcMemoryProbe : public MemoryProbe {
public:
    explicit ProcMemoryProbe(int64_t heapBudget = int64_t(1) << 30, int platformLevel = 33);
    ~ProcMemoryProbe() override;
    ProcMemoryProbe(const ProcMemoryProbe&) = delete;
    ProcMemoryProbe& operator=(const ProcMemoryProbe&) = delete;
    bool Read(MemoryFigures& out) override;

private:
    int64_t heapBudget_;
    int level_;
    int meminfo_ = -1;  // kept open: every ad check reads it, and opening costs a third of a read
};

// Figures set by hand (tests, the memory setting); reads fail while `readable` is off.
class FixedMemoryProbe : public MemoryProbe {
public:
    explicit FixedMemoryProbe(MemoryFigures f = {}) : figures(f) {}
    bool Read(MemoryFigures& out) override {
        ++reads;
        out = figures;
        return readable;
    }
    MemoryFigures figures;
    bool readable = true;
    int reads = 0;
};

// Named figures for reproducing a case: "ok", "approaching" or "critical"; none for another name.
std::optional<MemoryFigures> MemoryLevelFigures(std::string_view level);

// The probe the game reads; a ProcMemoryProbe until another is installed.
MemoryProbe& Memory();
void InstallMemoryProbe(std::unique_ptr<MemoryProbe> probe);

// Application pause held by several sources (a minimised window, a full-screen ad): the first hold
// pauses the game (time stands still, components hear OnApplicationPause(true)); the last release
// resumes it.
void HoldPause(std::string_view source);
void ReleasePause(std::string_view source);
bool pauseHeld();
// Forgets every hold without resuming (a new runtime in tests).
void ResetPause();

}  // namespace engine::platform
