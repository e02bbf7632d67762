/*
 * Keeps the play state of sound sources on the game side and works out how loud, and on which
 * side, each is heard. Per-engine state holds the listener, the registered sources and a pool of
 * voice slots; a source takes a slot when it wakes and gives it back when destroyed. Playing,
 * pausing and seeking only change fields here, while Advance moves the position by elapsed time.
 * The mix learns of all this through the slot, the generation and the gain and pan getters.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mix.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// One counter for all sources, so a source that takes over a slot brings a generation its previous
// owner did not have, short of the counter wrapping.
uint32_t gGeneration = 0;

// The current engine's sources and listener.
struct Registry {
    bool listenerPaused = false;
    float listenerVolume = 1.0f;
    bool listenerPlaced = false;
    Vec3 listenerPosition{0};
    Vec3 listenerRight{1, 0, 0};
    std::vector<AudioSource*> sources;
    std::vector<int> freeSlots;
    bool fullLogged = false;
    Registry() {
        // Pushed from high to low because slots are taken from the back: slot 0 goes out first and
        // the range in use stays short.
        for (int i = kMaxVoices - 1; i >= 0; --i) freeSlots.push_back(i);
    }
};
Registry& Reg() { return Runtime::Current().State<Registry>(); }

// How much of a source is placed in the world, 0..1 (a value that is not a number places nothing).
float Placed(float spatialBlend) { return std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void AudioListener::SetPause(bool paused) { Reg().listenerPaused = paused; }
bool AudioListener::pause() { return Reg().listenerPaused; }
void AudioListener::SetVolume(float v) { Reg().listenerVolume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
float AudioListener::volume() { return Reg().listenerVolume; }
void AudioListener::SetPosition(const Vec3& p, const Vec3& right) {
    Registry& r = Reg();
    // A position with a non-finite part counts as no listener, which turns off both distance
    // fading and panning.
    r.listenerPlaced = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    r.listenerPosition = r.listenerPlaced ? p : Vec3(0);
    const float len = glm::length(right);
    // Stored at unit length so that the dot product in Pan is a plain cosine; a zero or non-finite
    // vector falls back to +X.
    r.listenerRight = std::isfinite(len) && len > 1e-6f ? right / len : Vec3(1, 0, 0);
}
void AudioListener::ClearPosition() { Reg().listenerPlaced = false; }
bool AudioListener::hasPosition() { return Reg().listenerPlaced; }
Vec3 AudioListener::position() { return Reg().listenerPosition; }
Vec3 AudioListener::right() { return Reg().listenerRight; }

const std::vector<AudioSource*>& AudioSource::All() { return Reg().sources; }

void AudioSource::Awake() {
    if (registered_) return;
    auto& r = Reg();
    registered_ = true;
    r.sources.push_back(this);
    // With no slot left the source is still registered and still advances, but its slot stays -1
    // and it gets no voice.
    if (!r.freeSlots.empty()) {
        voiceSlot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else if (!r.fullLogged) {
        r.fullLogged = true;
        Log::Warning("Audio: more than 256 sources; the extra ones are not heard");
    }
    generation_ = ++gGeneration;
}

void AudioSource::Unregister() {
    // Runs from both OnDestroy and the destructor; without this test a slot could be handed back
    // twice and then shared by two sources.
    if (!registered_) return;
    auto& r = Reg();
    std::erase(r.sources, this);
    if (voiceSlot_ >= 0) r.freeSlots.push_back(voiceSlot_);
    voiceSlot_ = -1;
    registered_ = false;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() {
    Stop();
    Unregister();
}
AudioSource::~AudioSource() { Unregister(); }

void AudioSource::Play() {
    // A disabled source or one on an inactive object cannot play.
    if (!clip || clip->empty() || !isActiveAndEnabled()) {
        // A refused Play also ends one already under way, but leaves the position and the play
        // count alone.
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    position_ = 0;
    ++playCount_;
    generation_ = ++gGeneration;
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    position_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetTime(float seconds) {
    if (!clip || !std::isfinite(seconds)) return;
    // The end itself is allowed: a playing one-shot moved there finishes on its next Advance, and
    // a loop wraps to the start.
    position_ = std::clamp(static_cast<double>(seconds) * AudioClip::kSampleRate, 0.0,
                           static_cast<double>(clip->frames()));
    // The mixer follows its own cursor, so it would not notice the new position without a new
    // generation.
    generation_ = ++gGeneration;
}

float AudioSource::gainBeforeListener() const {
    if (mute) return 0.0f;
    float g = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (outputAudioMixerGroup) g *= outputAudioMixerGroup->Gain();
    return g * DistanceAttenuation();
}

float AudioSource::DistanceAttenuation() const {
    const float blend = Placed(spatialBlend);
    if (blend == 0.0f || !AudioListener::hasPosition()) return 1.0f;
    const float d = glm::length(transform()->position() - AudioListener::position());
    const float lo = std::max(0.0f, minDistance);
    const float hi = std::max(lo, maxDistance);
    float heard = 1.0f;
    // With limits 1 and 60, a distance of 30.5 is heard at half. Equal limits keep full level at
    // exactly that distance, and the division below is reached only when hi is above lo.
    if (d >= hi)
        heard = d > lo ? 0.0f : 1.0f;
    else if (d > lo)
        heard = 1.0f - (d - lo) / (hi - lo);
    // The unplaced share stays at full level: blend 0.5 with heard 0.2 gives 0.5 + 0.1 = 0.6.
    return 1.0f - blend + blend * heard;
}

float AudioSource::Pan() const {
    const float blend = Placed(spatialBlend);
    if (blend == 0.0f || !AudioListener::hasPosition()) return 0.0f;
    const Vec3 to = transform()->position() - AudioListener::position();
    const float d = glm::length(to);
    // A source on top of the listener has no direction to normalise, so it is centred.
    if (!(d > 1e-4f) || !std::isfinite(d)) return 0.0f;
    // Never all in one ear: a sound beside the listener still reaches the other side a little.
    constexpr float kWidest = 0.8f;
    return blend * kWidest * std::clamp(glm::dot(to / d, AudioListener::right()), -1.0f, 1.0f);
}

float AudioSource::effectiveGain() const { return gainBeforeListener() * AudioListener::volume(); }

bool AudioSource::audible() const {
    return isPlaying() && (ignoreListenerPause || !AudioListener::pause()) && effectiveGain() > 0.0f;
}

void AudioSource::Advance(float dt, bool listenerPaused) {
    if (!isPlaying() || (listenerPaused && !ignoreListenerPause)) return;
    if (!clip || clip->empty()) {
        playing_ = false;
        return;
    }
    // The same limits as the published voice's pitch, so this position and the sound move at one
    // speed.
    const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
    position_ += static_cast<double>(dt) * AudioClip::kSampleRate * p;
    const double frames = static_cast<double>(clip->frames());
    if (position_ < frames) return;
    if (loop) {
        // Keeps the overshoot, even across several rounds: 1050 in a clip of 1000 frames goes on
        // at 50.
        position_ = std::fmod(position_, frames);
    } else {
        playing_ = false;
        position_ = 0;
    }
}

}  // namespace engine
