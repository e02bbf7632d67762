/*
 * Turns a source name into sound by calculation, with no audio files read. Make picks a recipe by
 * name and mixes tones and noise into a Synth buffer, SynthesiseClip limits the samples and wraps
 * them as a clip, and SoundClipFor keeps the result for later calls. BuildSoundManager joins these
 * clips to the mixer groups, one audio source per name. The clip cache belongs to the process
 * while the mixer belongs to the current engine, so a restarted game reuses its clips but gets new
 * mixer levels.
 */
#include "gameplay/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "Scripts/SoundManager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace content {

namespace {
constexpr int kRate = engine::AudioClip::kSampleRate;
constexpr float kTwoPi = 6.28318530718f;

// A buffer of samples starting as silence. Tone and Noise add to what is there, so layers may
// overlap and their sum may pass 1; anything beyond the end of the buffer is dropped, not wrapped
// or grown.
struct Synth {
    std::vector<float> s;
    explicit Synth(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
    // A tone gliding from f0 to f1 with an attack/decay envelope, mixed in at start.
    void Tone(float start, float len, float f0, float f1, float gain, bool square = false) {
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t n = static_cast<size_t>(len * kRate);
        float phase = 0;
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            // The phase is summed step by step because the frequency moves during a glide;
            // computing it as frequency times time would bend the pitch wrongly.
            phase += kTwoPi * (f0 + (f1 - f0) * t) / kRate;
            float v = std::sin(phase);
            if (square) v = v >= 0 ? 0.6f : -0.6f;
            // The rise takes the first fortieth of the tone, 0.01 s of a 0.4 s one, and the fall
            // reaches zero at its end, so neither edge clicks.
            const float env = std::min(1.0f, t * 40.0f) * (1.0f - t);
            s[a + i] += v * env * gain;
        }
    }
    // A filtered noise burst (thuds, lids, hits).
    void Noise(float start, float len, float gain, float smooth, uint32_t seed) {
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t n = static_cast<size_t>(len * kRate);
        float y = 0;
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits of the seed divided by 2^23 give 0 up to just under 2, shifted to -1
            // up to just under 1. The unsigned seed wraps on overflow, so the same seed gives the
            // same noise on every run.
            const float x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            // A one-pole low-pass: y moves by the fraction smooth towards each new value. Near 1
            // the noise stays bright, near 0 it turns dull and also quieter.
            y += (x - y) * smooth;
            const float t = static_cast<float>(i) / static_cast<float>(n);
            s[a + i] += y * (1.0f - t) * (1.0f - t) * gain;
        }
    }
};

// A short looping tune: bass and arpeggio over four chords, 8 s.
Synth Music() {
    Synth m(8.0f);
    const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C, A, F, G
    const float third[4] = {1.26f, 1.19f, 1.26f, 1.26f};
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = bar * 2.0f;
        m.Tone(t0, 1.9f, roots[bar] / 2, roots[bar] / 2, 0.25f);
        for (int k = 0; k < 8; ++k) {
            // Root an octave up, its third, the fifth, then two octaves up, played twice a bar.
            // For C that is about 262, 330, 392 and 523 Hz. The last note ends 1.97 s into its 2 s
            // bar, so the loop joins in silence.
            const float mul =
                (k % 4 == 0) ? 2.0f : (k % 4 == 1 ? 2.0f * third[bar] : (k % 4 == 2 ? 3.0f : 4.0f));
            m.Tone(t0 + k * 0.25f, 0.22f, roots[bar] * mul, roots[bar] * mul, 0.12f, true);
        }
    }
    return m;
}

// Steady filtered noise that loops without a seam (nitro hiss, tyre squeal under its tone).
void Hiss(Synth& c, float gain, float smooth, uint32_t seed) {
    // No envelope here, unlike Noise: a fade would be heard as a pulse each time the clip comes
    // round.
    float y = 0;
    for (float& v : c.s) {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        y += (x - y) * smooth;
        v += y * gain;
    }
}

// A tone of whole cycles over the clip, so the loop joins cleanly.
void LoopTone(Synth& c, float hz, float gain) {
    const float seconds = static_cast<float>(c.s.size()) / kRate;
    // In a 0.5 s clip the pitch can only move in steps of 2 Hz: 1901 Hz would be 950.5 cycles,
    // rounded to 951, which plays at 1902 Hz.
    const float f = std::round(hz * seconds) / seconds;
    for (size_t i = 0; i < c.s.size(); ++i) c.s[i] += std::sin(kTwoPi * f * static_cast<float>(i) / kRate) * gain;
}

// Names are matched letter by letter, odd spellings included, so a name changed on one side only
// falls through to the plain tone at the end.
Synth Make(std::string_view name) {
    if (name == "gameplayBGSFX") return Music();
    if (name == "carEngineLoopSFX") {
        auto hum = engine::synth::EngineHum("hum", 55.0f, 1.0f, 0.45f);
        Synth c(hum->length());
        // The samples are replaced whole, so the length given to the constructor does not decide
        // the final size.
        c.s = hum->samples();
        return c;
    }
    if (name == "carEngineStartSFX") {
        Synth c(0.9f);
        // Three short rising growls 0.12 s apart, each overlapping the next by 0.02 s, then a
        // longer one with noise from 0.36 s as the engine catches.
        for (int i = 0; i < 3; ++i) c.Tone(i * 0.12f, 0.14f, 40, 70, 0.5f, true);
        c.Tone(0.36f, 0.5f, 60, 110, 0.5f, true);
        c.Noise(0.36f, 0.4f, 0.2f, 0.2f, 29);
        return c;
    }
    if (name == "tyreScreechSFX") {
        Synth c(0.5f);
        LoopTone(c, 1900, 0.25f);
        LoopTone(c, 2470, 0.12f);
        Hiss(c, 0.25f, 0.6f, 31);
        return c;
    }
    if (name == "nosSFX") {
        Synth c(0.5f);
        Hiss(c, 0.6f, 0.25f, 37);
        return c;
    }
    // The default length is 0.4 s. A branch needing another replaces c before drawing, since the
    // new buffer discards whatever was mixed in.
    Synth c(0.4f);
    if (name == "leftFootSFX" || name == "rightFootSFX") {
        c = Synth(0.12f);
        c.Noise(0, 0.1f, 0.5f, name == "leftFootSFX" ? 0.15f : 0.2f, 7);
    } else if (name == "appeaerDisappearSFX") {
        c.Tone(0, 0.25f, 600, 1200, 0.4f);
    } else if (name == "collideSoundSFX") {
        c = Synth(0.5f);
        c.Noise(0, 0.45f, 0.9f, 0.3f, 11);
        c.Tone(0, 0.3f, 90, 50, 0.5f);
    } else if (name == "maleHitSFX" || name == "femaleHitSFX") {
        const float f = name == "maleHitSFX" ? 180.0f : 320.0f;
        c.Tone(0, 0.3f, f * 1.3f, f, 0.5f);
        c.Noise(0, 0.15f, 0.4f, 0.4f, 13);
    } else if (name == "maleThankYouSFX" || name == "femaleThankYouSFX") {
        const float f = name == "maleThankYouSFX" ? 160.0f : 290.0f;
        c = Synth(0.6f);
        c.Tone(0, 0.25f, f, f * 1.15f, 0.4f);
        c.Tone(0.28f, 0.3f, f * 1.2f, f * 0.95f, 0.4f);
    } else if (name == "levelCompelteSFX") {
        c = Synth(1.0f);
        const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) c.Tone(i * 0.15f, 0.4f, notes[i], notes[i], 0.35f);
    } else if (name == "levelFailSFX") {
        c = Synth(1.0f);
        const float notes[3] = {392.0f, 349.23f, 261.63f};
        for (int i = 0; i < 3; ++i) c.Tone(i * 0.25f, 0.35f, notes[i], notes[i] * 0.97f, 0.35f, true);
    } else if (name == "backOrCancelBtnSFX") {
        c.Tone(0, 0.12f, 700, 400, 0.4f);
    } else if (name == "BtnClickSFX") {
        c = Synth(0.1f);
        c.Tone(0, 0.06f, 1500, 1500, 0.4f);
    } else if (name == "leftRigthClickSFX") {
        c = Synth(0.1f);
        c.Tone(0, 0.05f, 1100, 900, 0.35f);
    } else if (name == "nextBtnSFX") {
        c.Tone(0, 0.12f, 600, 900, 0.4f);
    } else if (name == "playBtnSFX") {
        c.Tone(0, 0.1f, 660, 660, 0.4f);
        c.Tone(0.1f, 0.2f, 990, 990, 0.4f);
    } else if (name == "boxOpenSFX") {
        c.Noise(0, 0.2f, 0.6f, 0.08f, 17);
        c.Tone(0.05f, 0.15f, 300, 450, 0.2f);
    } else if (name == "gateOpenSFX") {
        c = Synth(0.8f);
        c.Noise(0, 0.7f, 0.5f, 0.05f, 19);
        c.Tone(0, 0.6f, 120, 160, 0.2f, true);
    } else if (name == "cashFillSingleSFX") {
        c = Synth(0.15f);
        c.Tone(0, 0.1f, 2000, 2400, 0.3f);
    } else if (name == "cashCollectSFX") {
        c = Synth(0.6f);
        c.Tone(0, 0.15f, 1800, 1800, 0.3f);
        c.Tone(0.12f, 0.3f, 2400, 2400, 0.3f);
    } else if (name == "confettiParticleSFX") {
        c = Synth(0.7f);
        // A different seed for each burst keeps the six pops from sounding identical.
        for (int i = 0; i < 6; ++i) c.Noise(i * 0.1f, 0.08f, 0.4f, 0.6f, 23 + i);
    } else if (name == "uiAppearSFX") {
        c.Tone(0, 0.2f, 400, 800, 0.35f);
        c.Tone(0.08f, 0.2f, 800, 1000, 0.2f);
    } else {
        c.Tone(0, 0.2f, 440, 440, 0.3f);
    }
    return c;
}
}  // namespace

std::shared_ptr<engine::AudioClip> SynthesiseClip(std::string_view sourceName) {
    Synth s = Make(sourceName);
    // Layers add up, as in the collision sound with gains of 0.9 and 0.5, so the limit is applied
    // once, after all mixing.
    for (float& v : s.s) v = std::max(-1.0f, std::min(1.0f, v));
    return std::make_shared<engine::AudioClip>(std::string(sourceName), 1, std::move(s.s));
}

std::shared_ptr<engine::AudioClip> SoundClipFor(std::string_view sourceName) {
    // The transparent comparison lets a string_view be looked up without building a string.
    // Entries are never removed, and callers hold the same clip, so changing its samples would
    // change it for all of them.
    static std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> cache;
    if (auto it = cache.find(sourceName); it != cache.end()) return it->second;
    auto clip = SynthesiseClip(sourceName);
    cache.emplace(std::string(sourceName), clip);
    return clip;
}

namespace {
// One mixer per engine: a game started again in the same process begins from a fresh one.
struct MixerSlot {
    std::shared_ptr<engine::AudioMixer> mixer;
};
}  // namespace

std::shared_ptr<engine::AudioMixer> GameMixer() {
    MixerSlot& slot = engine::Runtime::Current().State<MixerSlot>();
    if (!slot.mixer) {
        auto m = engine::AudioMixer::Create("GameMixer");
        auto sound = m->AddGroup("Sound");
        auto music = m->AddGroup("Music");
        m->ExposeVolume("Sound", sound.get());
        m->ExposeVolume("Music", music.get());
        // Stored only when the groups and exposed volumes are complete; later calls on this engine
        // return it as it is.
        slot.mixer = std::move(m);
    }
    return slot.mixer;
}

// The answer must be the name of a group made in GameMixer, because BuildSoundManager looks the
// group up by it.
const char* MixerGroupFor(std::string_view sourceName) {
    return sourceName == "gameplayBGSFX" ? "Music" : "Sound";
}

SoundManager* BuildSoundManager() {
    engine::GameObject* root = engine::GameObject::Create("SoundManager");
    auto* sound = root->AddComponent<SoundManager>();
    const auto& names = SoundManager::SourceNames();
    auto fields = sound->Sources();
    // Names and fields are paired by index, so both must keep the same order and hold kSourceCount
    // entries. The first source is set quieter than the rest, at 0.6.
    for (int i = 0; i < SoundManager::kSourceCount; ++i) {
        auto* src = engine::GameObject::Create(names[i], root->transform())->AddComponent<engine::AudioSource>();
        src->clip = SoundClipFor(names[i]);
        src->outputAudioMixerGroup = GameMixer()->FindGroup(MixerGroupFor(names[i]));
        src->volume = i == 0 ? 0.6f : 1.0f;
        *fields[i] = src;
    }
    return sound;
}

}  // namespace content
