/*
 * Turns one reading of the platform's memory figures into a state and tells listeners when that
 * state changes. Start, the remote configuration callback and GetMemoryState(true) lead to
 * calculateForAndroid, which reads the probe and passes the figures to Classify. A reading that
 * cannot be used goes through SetUnmeasured, which falls back to OK.
 */
#include "Scripts/Services/MemoryMonitor.h"

#include "engine/core/log.h"

void MemoryMonitor::Awake() {
    if (!ClaimInstanceOrDestroy()) return;
    if (isAwakeDone) return;
    isAwakeDone = true;
    engine::GameObject::DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
}

bool MemoryMonitor::isSDKMatched(int sdkVer) {
    for (int level : _advisorSDKs)
        if (level == sdkVer) return true;
    return false;
}

// With maxHeap 100 and usedHeap 75 the headroom is 25: 250 is not below 200 but is below 300, so
// ample RAM gives ApproachingLimit. Headroom larger than the available RAM is Critical, as the
// heap could not grow that far.
MemoryMonitor::MemoryState MemoryMonitor::Classify(int64_t maxHeap, int64_t usedHeap, int64_t availRam) {
    const int64_t headroom = maxHeap - usedHeap;
    // headroom / maxHeap < 0.2, without the rounding of a double division.
    if (availRam < kCriticalRamBytes || headroom * 10 < 2 * maxHeap || headroom > availRam)
        return MemoryState::Critical;
    if (availRam < kNearCriticalRamBytes || headroom * 10 < 3 * maxHeap) return MemoryState::ApproachingLimit;
    return MemoryState::OK;
}

void MemoryMonitor::SetUnmeasured() {
    if (memoryState_ != MemoryState::OK) onMemoryStateChanged_.Invoke(MemoryState::OK, -1);
    memoryState_ = MemoryState::OK;
}

void MemoryMonitor::calculateForAndroid() {
    engine::platform::MemoryFigures f;
    if (!engine::platform::Memory().Read(f)) {
        // Ads are not held back on a guess: an unreadable probe counts as enough memory.
        if (!probeFailed_) engine::Log::Warning("MemoryMonitor: the memory figures cannot be read; treating memory as OK");
        probeFailed_ = true;
        _sdkVer = -1;
        SetUnmeasured();
        return;
    }
    probeFailed_ = false;
    _sdkVer = f.platformLevel;
    // A maxHeap of zero must stop here, because it is the divisor below.
    if (!isSDKMatched(_sdkVer) || f.maxHeap <= 0) {
        SetUnmeasured();
        return;
    }
    _maxHeap = f.maxHeap;
    _totalMemory = f.totalHeap;
    _freeMemory = f.freeHeap;
    _usedMemory = _totalMemory - _freeMemory;
    _availableHeapPercentage = 1.0 - static_cast<double>(_usedMemory) / static_cast<double>(_maxHeap);
    _maxRam = f.totalRam;
    _avlRam = f.availRam;
    const MemoryState next = Classify(_maxHeap, _usedMemory, _avlRam);
    // Listeners run before memoryState_ is stored, so a handler that asks memoryState() still sees
    // the old state.
    if (next != memoryState_) onMemoryStateChanged_.Invoke(next, _avlRam);
    memoryState_ = next;
}

MemoryMonitor::MemoryState MemoryMonitor::GetMemoryState(bool recalculate) {
    if (recalculate) calculateForAndroid();
    return memoryState_;
}
