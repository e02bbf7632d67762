#pragma once
// Classifies the device's memory as OK, ApproachingLimit or Critical from the heap and RAM figures
// of the platform's memory probe. One monitor for the whole run; a later one removes itself.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/platform/platform.h"

class MemoryMonitor : public engine::Component, public engine::Singleton<MemoryMonitor> {
public:
    enum class MemoryState { OK = 0, ApproachingLimit = 1, Critical = 2 };

    static constexpr double CRITICAL_HEAP = 0.2;
    static constexpr int CRITICAL_RAM_MB = 400;
    static constexpr double NEAR_CRITICAL_HEAP = 0.3;
    static constexpr int NEAR_CRITICAL_RAM_MB = 500;
    static constexpr int64_t kCriticalRamBytes = int64_t(CRITICAL_RAM_MB) * 1048576;
    static constexpr int64_t kNearCriticalRamBytes = int64_t(NEAR_CRITICAL_RAM_MB) * 1048576;
    // The platform levels on which the monitor measures.
    static constexpr int _advisorSDKs[12] = {33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22};

    static MemoryMonitor* sInstance() { return Instance(); }
    // The new state and the available RAM in bytes (-1 when nothing was measured).
    using MemoryStateChanged = engine::Event<MemoryState, int64_t>;
    static MemoryStateChanged& onMemoryStateChanged() { return onMemoryStateChanged_; }

    MemoryState GetMemoryState(bool recalculate);
    void CalculateMemoryState() { calculateForAndroid(); }
    void OnRemoteConfigLoad() { calculateForAndroid(); }
    void calculateForAndroid();
    static bool isSDKMatched(int sdkVer);
    // The rules, first match wins, all strict; the heap fractions are compared exactly in integers.
    static MemoryState Classify(int64_t maxHeap, int64_t usedHeap, int64_t availRam);

    MemoryState memoryState() const { return memoryState_; }
    int sdkVer() const { return _sdkVer; }
    double availableHeapPercentage() const { return _availableHeapPercentage; }

    void Awake() override;
    void Start() override { calculateForAndroid(); }

private:
    void SetUnmeasured();

    static inline MemoryStateChanged onMemoryStateChanged_;
    MemoryState memoryState_ = MemoryState::OK;
    bool isAwakeDone = false;
    bool probeFailed_ = false;
    int _sdkVer = -1;
    int64_t _maxHeap = 0, _totalMemory = 0, _freeMemory = 0, _usedMemory = 0;
    double _availableHeapPercentage = 0;
    int64_t _maxRam = 0, _avlRam = 0;
};
