#pragma once
// The memory gate: recomputes the device's memory state on demand and keeps a copy that the ad
// calls read.
#include "Scripts/Services/MemoryMonitor.h"
#include "engine/core/object.h"

class CheckMemoryState : public engine::Component {
public:
    static CheckMemoryState* Instance() { return instance_.get(); }
    engine::Ref<MemoryMonitor> memoryMonitor;

    void CheckMemory();
    bool IsEnoughMemory() const { return _memorystate != MemoryMonitor::MemoryState::Critical; }
    MemoryMonitor::MemoryState state() const { return _memorystate; }
    // What every ad request asks first: recompute, then read Critical. Without a gate the request
    // is held back too, with an error line.
    static bool HoldsAdsBack();

    void Awake() override {
        if (!instance_) instance_ = this;
    }

private:
    static inline engine::Ref<CheckMemoryState> instance_;
    MemoryMonitor::MemoryState _memorystate = MemoryMonitor::MemoryState::OK;
};
