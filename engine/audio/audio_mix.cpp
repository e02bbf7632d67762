/*
 * Mixes the voices of a snapshot into one interleaved stereo block, overwriting what the buffer
 * held. Each slot has a cursor that lives on between calls, holding the play position and the last
 * gain and pan, so consecutive blocks join up. A changed generation restarts the slot's cursor;
 * otherwise it carries on.
 */
#include "engine/audio/audio_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

void VoiceMixer::Mix(const AudioSnapshot& snap, float* out, int frames, double rateRatio) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(std::max(frames, 0)));
    if (frames <= 0) return;
    const int count = std::min(snap.count, kMaxVoices);
    for (int slot = 0; slot < count; ++slot) {
        const VoiceState& v = snap.voices[slot];
        Cursor& c = cursors_[slot];
        const float target = std::isfinite(v.pan) ? std::clamp(v.pan, -1.0f, 1.0f) : 0.0f;
        // A new sound takes its gain and pan at once instead of sliding from those of the slot's
        // previous sound.
        if (v.generation != c.generation) {
            c.generation = v.generation;
            c.pos = v.startFrame;
            c.done = false;
            c.gain = v.gain;
            c.pan = target;
        }
        if (!v.active || c.done || !v.clip || v.clip->empty()) continue;
        const AudioClip& clip = *v.clip;
        const float* s = clip.data();
        const double len = static_cast<double>(clip.frames());
        const bool stereo = clip.channels() == 2;
        const double step = static_cast<double>(v.pitch) * rateRatio;
        // Changes are spread over the block to avoid clicks: going from 1 to 0 in four frames
        // plays 1, 0.75, 0.5, 0.25, and the next block starts at 0.
        const float g0 = c.gain, dg = (v.gain - c.gain) / static_cast<float>(frames);
        const float p0 = c.pan, dp = (target - c.pan) / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            if (c.pos >= len) {
                if (!v.loop) {
                    c.done = true;
                    break;
                }
                // Keeps the overshoot, so the loop stays in time: position 101.5 in a clip of 100
                // frames becomes 1.5.
                c.pos = std::fmod(c.pos, len);
            }
            const size_t i0 = static_cast<size_t>(c.pos);
            size_t i1 = i0 + 1;
            // A loop blends its last frame into its first; a one-shot holds its last frame.
            if (i1 >= clip.frames()) i1 = v.loop ? 0 : i0;
            const float t = static_cast<float>(c.pos - static_cast<double>(i0));
            const float g = g0 + dg * static_cast<float>(i), pan = p0 + dp * static_cast<float>(i);
            // Balance: the far side fades, the near side keeps its level, so a centred voice is as before.
            const float gl = g * std::min(1.0f, 1.0f - pan), gr = g * std::min(1.0f, 1.0f + pan);
            if (stereo) {
                out[2 * i] += gl * (s[2 * i0] + (s[2 * i1] - s[2 * i0]) * t);
                out[2 * i + 1] += gr * (s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * t);
            } else {
                const float m = s[i0] + (s[i1] - s[i0]) * t;
                out[2 * i] += gl * m;
                out[2 * i + 1] += gr * m;
            }
            c.pos += step;
        }
        c.gain = v.gain;
        c.pan = target;
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
