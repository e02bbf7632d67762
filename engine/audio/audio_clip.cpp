/*
 * Builds float clips either by parsing WAV bytes or by computing samples from formulas. LoadWav
 * reads the whole file, DecodeWav walks its chunks and checks the format, ReadSample turns each
 * stored value into a float, and Resample brings the result to kSampleRate. When DecodeWav fails
 * it returns null with a reason, which LoadWav logs before falling back to an empty clip. The
 * synth functions size a buffer with FramesFor, fill it sample by sample and pass it to the
 * AudioClip constructor, which settles the frame count.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

// An unsupported channel count becomes mono with its samples dropped, so channels_ is 1 or 2 and
// can be divided by. A trailing partial frame is cut: five stereo samples become four, giving two
// frames.
AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
    if (channels != 1 && channels != 2) samples_.clear();
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
    frames_ = samples_.size() / static_cast<size_t>(channels_);
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    return std::make_shared<AudioClip>(std::move(name), 1, std::vector<float>{});
}

namespace {

// Checked by LoadWav before it allocates the file buffer; the shift gives 256 MiB.
constexpr size_t kMaxWavBytes = 256u << 20;
// The decoder rejects sounds longer than this, while FramesFor shortens them to it.
constexpr double kMaxSeconds = 600.0;

// WAV numbers are little-endian; building them byte by byte works at any alignment and on any host
// byte order.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The format and bits must already be checked: format 3 means 32 or 64-bit float, anything else is
// read as integer PCM, and the default case reads four bytes.
float ReadSample(const uint8_t* p, int format, int bits) {
    if (format == 3) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            // std::clamp lets NaN through, so non-finite values are turned into silence first.
            return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return std::isfinite(d) ? static_cast<float>(std::clamp(d, -1.0, 1.0)) : 0.0f;
    }
    switch (bits) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -1 and 255 gives about
        // 0.992.
        case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that the shift back down copies the
            // sign bit. Bytes 00 00 80 become 0x80000000, then -8388608, which scales to -1.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

// Linear interpolation to 48 kHz; enough for effects recorded at 44.1 kHz or 22 kHz.
std::vector<float> Resample(const std::vector<float>& in, int channels, uint32_t rate) {
    const size_t framesIn = in.size() / static_cast<size_t>(channels);
    // The empty case must leave here, because framesIn - 1 below would wrap around.
    if (rate == static_cast<uint32_t>(AudioClip::kSampleRate) || framesIn == 0) return in;
    const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
    // The last output frame must not lie past the last input frame. Three frames at 24000 Hz have
    // a step of 0.5, so floor(2 / 0.5) + 1 = 5 frames are made, at positions 0, 0.5, 1, 1.5 and 2.
    const size_t framesOut = static_cast<size_t>(std::floor(static_cast<double>(framesIn - 1) / step)) + 1;
    std::vector<float> out(framesOut * static_cast<size_t>(channels));
    for (size_t i = 0; i < framesOut; ++i) {
        const double x = static_cast<double>(i) * step;
        const size_t i0 = std::min(static_cast<size_t>(x), framesIn - 1);
        const size_t i1 = std::min(i0 + 1, framesIn - 1);
        const float t = static_cast<float>(x - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = in[i0 * channels + c] * (1 - t) + in[i1 * channels + c] * t;
    }
    return out;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::span<const uint8_t> b, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Each chunk has an eight-byte header, a four-letter tag and a size, followed by its body.
    // Unknown chunks are skipped, and the walk ends at the first data chunk, so fmt has to come
    // before it.
    while (pos + 8 <= b.size()) {
        const uint8_t* ck = b.data() + pos;
        const size_t size = U32(ck + 4);
        const size_t avail = b.size() - pos - 8;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) {
                error = "broken fmt chunk";
                return nullptr;
            }
            format = U16(ck + 8);
            channels = U16(ck + 10);
            rate = U32(ck + 12);
            blockAlign = U16(ck + 20);
            bits = U16(ck + 22);
            // The extensible tag keeps the real format in a longer chunk, hence the second size
            // check before reading at offset 24.
            if (format == 0xFFFE) {
                if (size < 40) {
                    error = "broken extensible fmt chunk";
                    return nullptr;
                }
                format = U16(ck + 8 + 24);  // the sub-format's first two bytes are the plain tag
            }
            haveFmt = true;
        } else if (std::memcmp(ck, "data", 4) == 0) {
            data = ck + 8;
            dataSize = std::min(size, avail);  // a cut-off file keeps what it has
            break;
        }
        if (size > avail) break;
        // Chunks are padded to an even length and the size leaves the pad byte out: a size of 5
        // moves on by 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    if (!haveFmt) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && (bits == 32 || bits == 64);
    if (!pcm && !flt) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels (mono or stereo only)";
        return nullptr;
    }
    // These bounds also limit the resampling step, and with it how far a short file can grow: at
    // 1000 Hz each input frame becomes 48.
    if (rate < 1000 || rate > 384000) {
        error = "sample rate " + std::to_string(rate) + " out of range";
        return nullptr;
    }
    const int bytesPerSample = bits / 8;
    // Samples are read back to back below, so a padded layout cannot be accepted. A match also
    // means blockAlign is not zero when it divides dataSize.
    if (blockAlign != bytesPerSample * channels) {
        error = "block size does not match the format";
        return nullptr;
    }
    const size_t frames = dataSize / static_cast<size_t>(blockAlign);
    if (static_cast<double>(frames) / rate > kMaxSeconds) {
        error = "longer than 10 minutes";
        return nullptr;
    }
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = ReadSample(data + i * static_cast<size_t>(bytesPerSample), format, bits);
    return std::make_shared<AudioClip>(std::move(name), channels, Resample(samples, channels, rate));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::string name = path;
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // A leading dot is not taken as an extension: "step.wav" becomes "step", but ".wav" stays
    // whole.
    if (size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);

    // Opening at the end lets tellg report the size; seekg goes back to the start before the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::Warning("Audio: cannot open " + path + ", playing silence");
        return Silent(std::move(name));
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<size_t>(size) > kMaxWavBytes) {
        Log::Warning("Audio: " + path + " is too large, playing silence");
        return Silent(std::move(name));
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in) {
        Log::Warning("Audio: cannot read " + path + ", playing silence");
        return Silent(std::move(name));
    }
    std::string error;
    // The name is copied here, not moved, because the silent fallback still needs it.
    auto clip = DecodeWav(name, bytes, error);
    if (!clip) {
        Log::Warning("Audio: " + path + ": " + error + ", playing silence");
        return Silent(std::move(name));
    }
    return clip;
}

// --- synthesis ---------------------------------------------------------------------

namespace synth {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

// The negated test also catches NaN. Infinity gives no frames rather than the maximum length, and
// 0.5 seconds gives 24000.
size_t FramesFor(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    return static_cast<size_t>(std::min<double>(seconds, kMaxSeconds) * AudioClip::kSampleRate);
}

// A xorshift generator, so the same seed gives the same sound. A state of zero would stay zero, so
// seed 0 is replaced.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    float Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

float Osc(Wave w, float phase) {  // phase in cycles
    // Keeps only the fraction, in 0..1 for negative phases too. Sine starts at 0, but triangle
    // starts at its peak of 1.
    const float p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * p);
        case Wave::Square: return p < 0.5f ? 1.0f : -1.0f;
        case Wave::Triangle: return 4.0f * std::fabs(p - 0.5f) - 1.0f;
        case Wave::Saw: return 2.0f * p - 1.0f;
    }
    return 0;
}

void Fade(std::vector<float>& s, int channels, float seconds = 0.005f) {
    const size_t frames = s.size() / static_cast<size_t>(channels);
    // Capped at half the clip so the two ramps never overlap. The default 0.005 seconds is 240
    // frames, and the outermost frame at each end is scaled to zero.
    const size_t n = std::min(frames / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        for (int c = 0; c < channels; ++c) {
            s[i * channels + c] *= g;
            s[(frames - 1 - i) * channels + c] *= g;
        }
    }
}

}  // namespace

std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, float amplitude, Wave wave) {
    std::vector<float> s(FramesFor(seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * Osc(wave, hz * static_cast<float>(i) / kRate);
    Fade(s, 1);
    return std::make_shared<AudioClip>(std::move(name), 1, std::move(s));
}

std::shared_ptr<AudioClip> NoiseBurst(std::string name, float seconds, float amplitude, uint32_t seed) {
    std::vector<float> s(FramesFor(seconds));
    Noise n(seed);
    // Scaled to the length, so a burst of any duration falls to exp(-5), under 1% of its start, by
    // the end.
    const float decay = seconds > 0 ? 5.0f / seconds : 0.0f;
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * n.Next() * std::exp(-decay * static_cast<float>(i) / kRate);
    Fade(s, 1, 0.002f);
    return std::make_shared<AudioClip>(std::move(name), 1, std::move(s));
}

std::shared_ptr<AudioClip> Chirp(std::string name, float hz0, float hz1, float seconds, float amplitude) {
    std::vector<float> s(FramesFor(seconds));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(s.size());
        s[i] = amplitude * std::sin(kTwoPi * static_cast<float>(phase));
        // The phase is summed step by step because the pitch changes; multiplying the current
        // pitch by the time would sweep past hz1. Wrapping it keeps the value small and the sine
        // accurate.
        phase += (hz0 + (hz1 - hz0) * t) / kRate;
        phase -= std::floor(phase);
    }
    Fade(s, 1);
    return std::make_shared<AudioClip>(std::move(name), 1, std::move(s));
}

std::shared_ptr<AudioClip> EngineHum(std::string name, float baseHz, float seconds, float amplitude) {
    const size_t frames = FramesFor(seconds);
    std::vector<float> s(frames);
    if (frames == 0) return std::make_shared<AudioClip>(std::move(name), 1, std::move(s));
    // Whole cycles over the clip so the loop point is seamless.
    const float len = static_cast<float>(frames) / kRate;
    // Uses the real length in frames, not the requested seconds. For 55 Hz over 0.5 seconds, 27.5
    // cycles round to 28, giving 56 Hz. At least one cycle is kept.
    const float hz = std::max(1.0f, std::round(baseHz * len)) / len;
    const float pulseHz = std::max(1.0f, std::round(4.0f * len)) / len;
    static constexpr float kHarmonics[] = {1.0f, 0.5f, 0.33f, 0.2f, 0.12f};
    for (size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0;
        for (int h = 0; h < 5; ++h) v += kHarmonics[h] * Osc(Wave::Sine, hz * static_cast<float>(h + 1) * t);
        const float pulse = 0.85f + 0.15f * Osc(Wave::Sine, pulseHz * t);
        // The harmonic weights add up to 2.15 and the pulse peaks at 1, so the result stays within
        // the amplitude. There is no Fade, as it would dip at every loop.
        s[i] = amplitude * v * pulse / 2.15f;
    }
    return std::make_shared<AudioClip>(std::move(name), 1, std::move(s));
}

std::shared_ptr<AudioClip> MusicLoop(std::string name, float bpm, int bars, uint32_t seed, float amplitude) {
    // The limits on bpm and bars bound the length: 32 bars at 40 bpm last 192 seconds, below the
    // cap in FramesFor.
    bpm = std::clamp(std::isfinite(bpm) ? bpm : 100.0f, 40.0f, 240.0f);
    bars = std::clamp(bars, 1, 32);
    const float beat = 60.0f / bpm;
    const size_t frames = FramesFor(beat * 4.0f * static_cast<float>(bars));
    std::vector<float> s(frames * 2, 0.0f);
    static constexpr int kScale[] = {0, 3, 5, 7, 10, 12};  // minor pentatonic
    static constexpr int kRoots[] = {0, 5, 3, 7};
    Noise rng(seed);
    auto note = [&](float startSec, float durSec, float hz, float amp, float pan, Wave w) {
        const size_t a = static_cast<size_t>(startSec * kRate);
        // A note is cut at the end of the buffer; the inner min stops the unsigned subtraction
        // from wrapping when it starts beyond it.
        const size_t n = std::min(static_cast<size_t>(durSec * kRate), frames - std::min(frames, a));
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // A 10 ms attack, a decay to about 5% and a 10 ms release. Notes therefore start and
            // end near zero, which lets the loop join without a Fade.
            const float env = std::min(1.0f, t / 0.01f) * std::exp(-3.0f * t / durSec) *
                              std::min(1.0f, static_cast<float>(n - i) / (0.01f * kRate));
            const float v = amp * env * Osc(w, hz * t);
            s[(a + i) * 2] += v * (1.0f - pan);
            s[(a + i) * 2 + 1] += v * pan;
        }
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int root = kRoots[bar % 4];
        const float barStart = static_cast<float>(bar) * 4.0f * beat;
        for (int b = 0; b < 4; ++b)
            note(barStart + static_cast<float>(b) * beat, beat * 0.9f, 55.0f * std::exp2(static_cast<float>(root) / 12.0f),
                 0.6f, 0.5f, Wave::Triangle);
        for (int e = 0; e < 8; ++e) {
            // Next() + 1 lies in 0..2, so the index reaches at most 5.98, cut to 5, the last entry
            // of kScale.
            const int deg = kScale[static_cast<int>((rng.Next() + 1.0f) * 2.99f)];
            const float hz = 220.0f * std::exp2(static_cast<float>(root + deg) / 12.0f);
            note(barStart + static_cast<float>(e) * beat * 0.5f, beat * 0.45f, hz, 0.35f, e % 2 ? 0.3f : 0.7f,
                 Wave::Sine);
        }
    }
    // Overlapping notes can add up to more than 1; tanh bends the peaks smoothly and keeps the
    // result within the amplitude.
    for (auto& v : s) v = amplitude * std::tanh(v);
    return std::make_shared<AudioClip>(std::move(name), 2, std::move(s));
}

std::shared_ptr<AudioClip> FootstepClick(std::string name, uint32_t seed, float amplitude) {
    std::vector<float> s(FramesFor(0.06f));
    Noise n(seed);
    float lp = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        lp += 0.3f * (n.Next() - lp);  // dull the click a little
        // The 90 Hz thump decays at half the rate of the noise, so the click is heard first and
        // the low tone outlasts it.
        const float thump = std::sin(kTwoPi * 90.0f * t) * std::exp(-60.0f * t);
        s[i] = amplitude * (0.7f * thump + 0.5f * lp * std::exp(-120.0f * t));
    }
    Fade(s, 1, 0.001f);
    return std::make_shared<AudioClip>(std::move(name), 1, std::move(s));
}

}  // namespace synth
}  // namespace engine
