/*
 * Recycles small blocks through free lists so that repeated allocations of similar size skip the
 * heap. BlockAllocate pops the list of the size's class, or asks the heap when that list is empty;
 * BlockFree pushes the block back. The byte count picks the list, so a block must be freed with
 * the size it was allocated with.
 */
#include "engine/core/block_pool.h"

#include <array>
#include <new>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KB

// The link is written into the freed block itself, so a kept block costs no extra memory.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    ~Lists() {
        for (FreeBlock*& head : heads)
            while (head) {
                FreeBlock* b = head;
                head = b->next;
                ::operator delete(b);
            }
    }
};

Lists& ThreadLists() {
    thread_local Lists lists;
    return lists;
}

// 0 for sizes the pool does not keep.
std::size_t ClassOf(std::size_t bytes) {
    if (!kPooled || bytes == 0 || bytes > kGrain * kClasses) return 0;
    // Rounds up: 65 bytes gives (65 + 63) / 64 = 2, the 128-byte class.
    return (bytes + kGrain - 1) / kGrain;
}

}  // namespace

bool BlockPoolActive() { return kPooled; }

void* BlockAllocate(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (c == 0) return ::operator new(bytes);
    FreeBlock*& head = ThreadLists().heads[c - 1];
    if (FreeBlock* b = head) {
        head = b->next;
        return b;
    }
    return ::operator new(c * kGrain);
}

void BlockFree(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    const std::size_t c = ClassOf(bytes);
    if (c == 0) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    FreeBlock*& head = ThreadLists().heads[c - 1];
    b->next = head;
    head = b;
}

}  // namespace engine
