#pragma once
// Heap allocations made by the process so far (global operator new is counted).
long AllocCount();
