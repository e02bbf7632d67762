#pragma once
// The memory gate: recomputes the device's memory state on demand and keeps a copy that the ad
// calls read.
#include "Scripts/Services/MemoryMonitor.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"

class CheckMemoryState : public engine::Component, public engine::Singleton<CheckMemoryState> {
public:
    engine::Ref<MemoryMonitor> memoryMonitor;

    void CheckMemory();
    bool IsEnoughMemory() const { return _memorystate != MemoryMonitor::MemoryState::Critical; }
    MemoryMonitor::MemoryState state() const { return _memorystate; }
    // What every ad request asks first: recompute, then read Critical. Without a gate the request
    // is held back too, with an error line.
    static bool HoldsAdsBack();

    void Awake() override { ClaimInstance(); }

private:
    MemoryMonitor::MemoryState _memorystate = MemoryMonitor::MemoryState::OK;
};
