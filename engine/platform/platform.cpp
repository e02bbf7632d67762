/*
 * Answers device requests on a desktop through SDL, getifaddrs and /proc, keeping its state in
 * file-level variables without locks. Web links and store pages share one last-link string and one
 * counter, and both are checked before they touch either. Reachability and memory figures can be
 * replaced by set values, so callers go through Reachability() and Memory(). Pause is a list of
 * named holds: going from empty to one entry stops time, and going back to empty restores the
 * scale saved at that point.
 */
#include "engine/platform/platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::platform {

namespace {

std::string g_lastLink;
bool g_linksOpenBrowser = true;
int g_links = 0;
bool g_storeApp = false;
int g_vibrations = 0;
bool g_screenSleep = true;
std::optional<NetworkReachability> g_reachOverride;
std::unique_ptr<MemoryProbe> g_probe;
// Never destroyed: the services installed last let go of their hold while statics are torn down.
std::vector<std::string>& g_pauseHolds = *new std::vector<std::string>();
float g_timeScaleBeforePause = 1.0f;

// Schemes are matched in lower case only, and the length is counted in bytes, with 2048 still
// accepted.
bool SafeLink(std::string_view url) {
    if (url.size() > 2048) return false;
    if (!(url.starts_with("https://") || url.starts_with("http://"))) return false;
    // Read as unsigned, so UTF-8 bytes from 0x80 up pass; as signed chars they would be negative
    // and fail the 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

bool OpenLink(std::string_view url) {
    if (!SafeLink(url)) {
        Log::Error("OpenLink: refused a link that is not a plain web address");
        return false;
    }
    // Recorded before the browser is tried, so a failed open still counts. The copy also supplies
    // the terminating null that a string_view need not have.
    g_lastLink = std::string(url);
    ++g_links;
    Log::Info("OpenLink: " + g_lastLink);
    if (!g_linksOpenBrowser) return true;
    if (SDL_OpenURL(g_lastLink.c_str()) != 0) {
        Log::Error(std::string("OpenLink: the desktop could not open the link: ") + SDL_GetError());
        return false;
    }
    return true;
}

const std::string& lastOpenedLink() { return g_lastLink; }
void SetLinksOpenBrowser(bool on) { g_linksOpenBrowser = on; }
int openedLinkCount() { return g_links; }

bool IsApplicationId(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    return true;
}

bool OpenStoreApp(std::string_view applicationId) {
    if (!IsApplicationId(applicationId)) {
        Log::Error("OpenStoreApp: refused an application identifier that is not letters, digits, '.' and '_'");
        return false;
    }
    if (!g_storeApp) {
        Log::Info("OpenStoreApp: this desktop has no store application");
        return false;
    }
    // The stand-in store application takes the link as it is; it never reaches the desktop.
    g_lastLink = "store://details?id=" + std::string(applicationId);
    ++g_links;
    Log::Info("OpenStoreApp: " + g_lastLink);
    return true;
}

void SetStoreAppInstalled(bool installed) { g_storeApp = installed; }

void Vibrate() {
    ++g_vibrations;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // SDL gives null for a pad that is not open, and this function opens none. Both motors run
        // at about half of 0xffff for 200 ms.
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
            SDL_GameControllerRumble(pad, 0x8000, 0x8000, 200);
    }
}

int vibrationCount() { return g_vibrations; }

void SetScreenSleep(bool allowed) {
    g_screenSleep = allowed;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool screenSleepAllowed() { return g_screenSleep; }

NetworkReachability InterfaceReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability r = NetworkReachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            r = NetworkReachability::ReachableViaLocalAreaNetwork;
            break;
        }
    }
    // The loop leaves by break rather than return, so the list is freed on both outcomes.
    freeifaddrs(list);
    return r;
}

NetworkReachability Reachability() { return g_reachOverride ? *g_reachOverride : InterfaceReachability(); }
void OverrideReachability(std::optional<NetworkReachability> r) { g_reachOverride = r; }

ProcMemoryProbe::ProcMemoryProbe(int64_t heapBudget, int platformLevel)
    : heapBudget_(heapBudget), level_(platformLevel) {
    rlimit lim{};
    // RLIM_INFINITY is left out because, cast to int64_t, it becomes -1, which std::min would then
    // choose as the budget.
    if (getrlimit(RLIMIT_DATA, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
        heapBudget_ = std::min<int64_t>(heapBudget_, static_cast<int64_t>(lim.rlim_cur));
}

ProcMemoryProbe::~ProcMemoryProbe() {
    if (meminfo_ >= 0) close(meminfo_);
}

bool ProcMemoryProbe::Read(MemoryFigures& out) {
    out = {};
    if (meminfo_ < 0) meminfo_ = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (meminfo_ < 0) return false;
    char buf[2048];
    // Reading at offset 0 gets current figures from the kept descriptor without a seek. One byte
    // is left for the terminator that strstr and sscanf rely on.
    const ssize_t n = pread(meminfo_, buf, sizeof buf - 1, 0);
    if (n <= 0) return false;
    buf[n] = '\0';
    // Gives the named value in bytes, or -1 when it is absent: "MemTotal: 2048 kB" yields 2048 *
    // 1024 = 2097152.
    auto field = [&](const char* name) -> int64_t {
        const char* p = std::strstr(buf, name);
        if (!p) return -1;
        long long kb = -1;
        if (std::sscanf(p + std::strlen(name), " %lld", &kb) != 1) return -1;
        return kb * 1024;
    };
    out.totalRam = field("MemTotal:");
    out.availRam = field("MemAvailable:");
    if (out.totalRam < 0 || out.availRam < 0) return false;
    const struct mallinfo2 mi = mallinfo2();
    // Blocks the allocator maps separately lie outside the arena, so the two sizes are added.
    out.totalHeap = static_cast<int64_t>(mi.arena + mi.hblkhd);
    out.freeHeap = static_cast<int64_t>(mi.fordblks);
    // Raised to at least the heap in use, so maxHeap - totalHeap cannot be negative.
    out.maxHeap = std::max(heapBudget_, out.totalHeap);
    out.platformLevel = level_;
    return true;
}

// For "critical", maxHeap becomes min(512, 128 + 300) = 428 MiB, so the 300 MiB of headroom equals
// the RAM left. The other two levels keep 512.
std::optional<MemoryFigures> MemoryLevelFigures(std::string_view level) {
    constexpr int64_t MiB = 1024 * 1024;
    MemoryFigures f;
    f.platformLevel = 33;
    f.maxHeap = 512 * MiB;
    f.totalHeap = 128 * MiB;
    f.freeHeap = 0;
    f.totalRam = 8192 * MiB;
    if (level == "ok") {
        f.availRam = 4096 * MiB;
    } else if (level == "approaching") {
        f.availRam = 450 * MiB;
    } else if (level == "critical") {
        f.availRam = 300 * MiB;
    } else {
        return std::nullopt;
    }
    // Heap headroom must stay within the RAM left, or the figures read critical by that rule.
    f.maxHeap = std::min(f.maxHeap, f.totalHeap + f.availRam);
    return f;
}

// The reference lasts until the next InstallMemoryProbe, which destroys the old probe. After a
// null is installed, the next call makes a fresh ProcMemoryProbe.
MemoryProbe& Memory() {
    if (!g_probe) g_probe = std::make_unique<ProcMemoryProbe>();
    return *g_probe;
}

void InstallMemoryProbe(std::unique_ptr<MemoryProbe> probe) { g_probe = std::move(probe); }

void HoldPause(std::string_view source) {
    if (std::find(g_pauseHolds.begin(), g_pauseHolds.end(), source) != g_pauseHolds.end()) return;
    g_pauseHolds.emplace_back(source);
    if (g_pauseHolds.size() != 1 || !Runtime::HasCurrent()) return;
    // Saved before the zero is written, and for the first hold only: a later hold would save 0,
    // and time would stay stopped after the last release.
    g_timeScaleBeforePause = Time::timeScale();
    Time::SetTimeScale(0);
    Runtime::Current().SetApplicationPaused(true);
}

void ReleasePause(std::string_view source) {
    auto it = std::find(g_pauseHolds.begin(), g_pauseHolds.end(), source);
    if (it == g_pauseHolds.end()) return;
    g_pauseHolds.erase(it);
    if (!g_pauseHolds.empty() || !Runtime::HasCurrent()) return;
    Time::SetTimeScale(g_timeScaleBeforePause);
    Runtime::Current().SetApplicationPaused(false);
}

bool pauseHeld() { return !g_pauseHolds.empty(); }

void ResetPause() {
    g_pauseHolds.clear();
    g_timeScaleBeforePause = 1.0f;
}

}  // namespace engine::platform
