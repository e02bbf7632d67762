#pragma once
// Sound data: mono or stereo float samples at 48 kHz, read from WAV files or made at start-up.
// A clip never changes once made, so the audio thread can read it while the game runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 48000;

    // samples interleaved; channels 1 or 2 (anything else gives an empty clip)
    AudioClip(std::string name, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    size_t frames() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / kSampleRate; }
    const float* data() const { return samples_.data(); }
    const std::vector<float>& samples() const { return samples_; }
    bool empty() const { return frames_ == 0; }

    // Reads a WAV file (PCM 8, 16, 24 or 32 bit, or 32/64-bit float; mono or stereo; any rate, resampled).
    // A missing or bad file logs one line and gives an empty clip, which plays as silence.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // The same from bytes in memory; null with the reason on failure.
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes, std::string& error);
    static std::shared_ptr<AudioClip> Silent(std::string name);

private:
    std::string name_;
    int channels_;
    std::vector<float> samples_;
    size_t frames_;
};

// Clips made from code, each with short fades so nothing clicks (the loops join seamlessly instead).
namespace synth {

enum class Wave { Sine, Square, Triangle, Saw };

std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, float amplitude = 0.5f,
                                Wave wave = Wave::Sine);
// White noise with an exponential decay.
std::shared_ptr<AudioClip> NoiseBurst(std::string name, float seconds, float amplitude = 0.5f, uint32_t seed = 1);
// A sine sweeping linearly from hz0 to hz1.
std::shared_ptr<AudioClip> Chirp(std::string name, float hz0, float hz1, float seconds, float amplitude = 0.5f);
// A loopable motor drone: harmonics of a base pitch rounded so a whole number of cycles fills the clip.
std::shared_ptr<AudioClip> EngineHum(std::string name, float baseHz = 55.0f, float seconds = 1.0f,
                                     float amplitude = 0.4f);
// A loopable tune of bass and arpeggio in stereo, bars of four beats.
std::shared_ptr<AudioClip> MusicLoop(std::string name, float bpm = 100.0f, int bars = 4, uint32_t seed = 7,
                                     float amplitude = 0.3f);
// A short thump with a noisy click on top.
std::shared_ptr<AudioClip> FootstepClick(std::string name, uint32_t seed = 3, float amplitude = 0.5f);

}  // namespace synth
}  // namespace engine
