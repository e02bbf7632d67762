#pragma once
// Heap allocations made by the process so far (global operator new is counted).
long AllocCount();
// While on, each counted allocation writes its call stack to standard error (addresses to feed
// addr2line), to find what a loop that should allocate nothing still allocates. Benchmarks turn it
// on for their measured loop when COURIER_ALLOC_TRACE is set.
void SetAllocTrace(bool on);
bool AllocTraceWanted();
