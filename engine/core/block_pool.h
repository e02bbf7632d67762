#pragma once
// Small blocks kept for reuse: coroutine frames and routine records come and go with every routine
// a pooled object starts, and a warm game should start them without the heap. Blocks are sized in
// classes of 64 bytes up to 4 KB (larger ones go to the heap), held per thread and freed when the
// thread ends. Under the address sanitizer every block goes to the heap, so misuse is still caught.
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

namespace engine {

void* BlockAllocate(std::size_t bytes);
void BlockFree(void* p, std::size_t bytes) noexcept;
// False in sanitized builds, where every block comes from the heap.
bool BlockPoolActive();

// A standard allocator over the blocks, for std::allocate_shared and the like.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};

// A hash map whose nodes come from the blocks: keys that come and go (an object gaining and losing
// its routines) stay off the heap once the game is warm.
template <class K, class V, class Hash = std::hash<K>>
using BlockHashMap = std::unordered_map<K, V, Hash, std::equal_to<K>, BlockAllocator<std::pair<const K, V>>>;

}  // namespace engine
