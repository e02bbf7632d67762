#pragma once
// GL buffer storage that lasts across frames. Every storage made goes through BufferStorage and is
// counted, so a benchmark can show that a steady frame makes none.
#include <cstddef>
#include <cstdint>

namespace engine::render {

// glBufferData on the buffer bound to target, counted.
void BufferStorage(uint32_t target, size_t bytes, const void* data, uint32_t usage);
// Buffer storages made by the renderers in this process so far.
uint64_t BufferStoragesMade();

// One GL buffer written each frame: its storage is made once and grows (doubling) only when a frame's
// data outgrows it, so steady frames only copy into it. Write it once per frame, before the draws that
// read it: a second write in the frame would wait for those draws.
class StreamBuffer {
public:
    StreamBuffer() = default;
    ~StreamBuffer() = default;  // Free() needs the context; the owner calls it
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Makes the buffer name (no storage yet).
    void Create();
    void Free();
    uint32_t id() const { return id_; }
    size_t capacity() const { return capacity_; }
    // Binds the buffer to target and copies bytes from data to its start.
    void Write(uint32_t target, const void* data, size_t bytes);
    // Binds the buffer to target with room for bytes; then WriteAt fills parts of it (one frame's writes,
    // all before its draws).
    void Reserve(uint32_t target, size_t bytes);
    void WriteAt(uint32_t target, size_t offset, const void* data, size_t bytes);

private:
    uint32_t id_ = 0;
    size_t capacity_ = 0;
};

}  // namespace engine::render
