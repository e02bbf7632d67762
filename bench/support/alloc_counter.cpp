/*
 * Replaces global operator new and delete with malloc and free, counting each allocation in a
 * relaxed atomic shared by all threads. While tracing is on, operator new also sends the call
 * stack to standard error.
 */
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocs{0};
std::atomic<bool> g_trace{false};
thread_local bool t_inTrace = false;

void Trace(std::size_t n) {
    // Tracing may itself allocate; the per-thread flag stops it from recursing, though such
    // allocations still count.
    if (t_inTrace) return;
    t_inTrace = true;
    void* frames[24];
    const int count = backtrace(frames, 24);
    char line[64];
    const int len = std::snprintf(line, sizeof line, "--- alloc %zu bytes\n", n);
    if (write(2, line, static_cast<size_t>(len)) < 0) {}
    backtrace_symbols_fd(frames, count, 2);
    t_inTrace = false;
}
}  // namespace

long AllocCount() { return g_allocs.load(std::memory_order_relaxed); }

void SetAllocTrace(bool on) {
    if (on) {
        // The unwinder loads on first use, allocating: do that before tracing starts.
        void* frames[4];
        backtrace(frames, 4);
    }
    g_trace.store(on, std::memory_order_relaxed);
}

bool AllocTraceWanted() { return std::getenv("COURIER_ALLOC_TRACE") != nullptr; }

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed)) Trace(n);
    // malloc(0) may return null, which would wrongly throw here, so zero bytes become one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
