#pragma once
// What the game thread hands the audio thread each frame, and the mixing that turns it into sound.
// The mixing touches only the snapshot and immutable clips: no game code, no log, no allocation.
#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

constexpr int kMaxVoices = 256;

struct VoiceState {
    const AudioClip* clip = nullptr;
    uint32_t generation = 0;  // a new value restarts the voice at startFrame
    double startFrame = 0;
    float gain = 0;
    float pitch = 1;
    bool loop = false;
    bool active = false;  // playing and not held by a pause
    float pan = 0;        // -1 all left .. 1 all right; 0 both sides at full gain
};

struct AudioSnapshot {
    std::array<VoiceState, kMaxVoices> voices{};
    int count = 0;  // slots in use are below this
};

// Mixes voices into interleaved stereo floats. Keeps each voice's own play cursor.
class VoiceMixer {
public:
    // rateRatio: clip rate over output rate.
    void Mix(const AudioSnapshot& snap, float* out, int frames, double rateRatio = 1.0);
    double cursor(int slot) const { return cursors_[slot].pos; }

private:
    struct Cursor {
        uint32_t generation = 0;
        double pos = 0;
        float gain = 0;  // ramps towards the target over one buffer, as does pan
        float pan = 0;
        bool done = false;
    };
    std::array<Cursor, kMaxVoices> cursors_{};
};

// One writer (game thread), one reader (audio callback), no locks: the reader always sees the
// latest complete snapshot.
class SnapshotExchange {
public:
    AudioSnapshot& WriteBuffer() { return slots_[write_]; }
    void Publish() { write_ = shared_.exchange(static_cast<uint8_t>(write_ | kFresh)) & 3; }
    const AudioSnapshot& Read() {
        if (shared_.load(std::memory_order_acquire) & kFresh) read_ = shared_.exchange(read_) & 3;
        return slots_[read_];
    }

private:
    static constexpr uint8_t kFresh = 4;
    std::array<AudioSnapshot, 3> slots_{};
    std::atomic<uint8_t> shared_{1};
    uint8_t write_ = 0, read_ = 2;
};

}  // namespace engine
