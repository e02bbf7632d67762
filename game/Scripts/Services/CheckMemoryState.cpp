/*
 * Holds an ad request back when a reading taken at that moment is Critical or no gate exists,
 * while a missing monitor leaves the previous state, OK at first, to decide.
 */
#include "Scripts/Services/CheckMemoryState.h"

#include "engine/core/log.h"

void CheckMemoryState::CheckMemory() {
    MemoryMonitor* monitor = memoryMonitor ? memoryMonitor.get() : MemoryMonitor::sInstance();
    if (!monitor) {
        engine::Log::Error("CheckMemoryState: no memory monitor; the state stays as it was");
        return;
    }
    _memorystate = monitor->GetMemoryState(true);
}

bool CheckMemoryState::HoldsAdsBack() {
    CheckMemoryState* gate = Instance();
    if (!gate) {
        engine::Log::Error("CheckMemoryState: no memory gate; the ad request is dropped");
        return true;
    }
    gate->CheckMemory();
    return gate->_memorystate == MemoryMonitor::MemoryState::Critical;
}
