/*
 * Counts buffer storage allocations and reuses one growing GL buffer for streamed data.
 */
#include "engine/render/gl_buffer.h"

#include <algorithm>
#include <atomic>

#include "engine/render/gl.h"

namespace engine::render {

namespace {
std::atomic<uint64_t> g_storages{0};
}

void BufferStorage(uint32_t target, size_t bytes, const void* data, uint32_t usage) {
    g_storages.fetch_add(1, std::memory_order_relaxed);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
}

// Relaxed order is enough, as the counter guards no other data.
uint64_t BufferStoragesMade() { return g_storages.load(std::memory_order_relaxed); }

void StreamBuffer::Create() {
    if (!id_) glGenBuffers(1, &id_);
}

void StreamBuffer::Free() {
    if (id_) glDeleteBuffers(1, &id_);
    id_ = 0;
    // Zeroed with the name, or a recreated buffer would seem to have room and Reserve would skip
    // its storage.
    capacity_ = 0;
}

void StreamBuffer::Reserve(uint32_t target, size_t bytes) {
    Create();
    glBindBuffer(target, id_);
    if (bytes <= capacity_) return;
    // From 4096, asking for 5000 gives 8192, and 20000 gives 20000. New storage drops the old
    // contents, so reserve before writing parts.
    capacity_ = std::max({bytes, capacity_ * 2, size_t{4096}});
    BufferStorage(target, capacity_, nullptr, GL_STREAM_DRAW);
}

void StreamBuffer::WriteAt(uint32_t target, size_t offset, const void* data, size_t bytes) {
    // Needs the buffer still bound by Reserve; a write past the capacity is dropped whole.
    if (bytes > 0 && offset + bytes <= capacity_)
        glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void StreamBuffer::Write(uint32_t target, const void* data, size_t bytes) {
    Reserve(target, bytes);
    WriteAt(target, 0, data, bytes);
}

}  // namespace engine::render
