#pragma once
// Sources that play clips into mixer groups, and the listener's global pause.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"

namespace engine {

class AudioListener {
public:
    // While paused no source is heard or advances (except those that ignore the pause).
    static void SetPause(bool paused);
    static bool pause();
    static void SetVolume(float volume);  // 0..1
    static float volume();
    // Where the listener hears from, and its right-hand side: the audio system puts it on the main
    // camera every frame.
    static void SetPosition(const Vec3& position, const Vec3& right);
    static void ClearPosition();
    static bool hasPosition();
    static Vec3 position();
    static Vec3 right();
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // none: straight to the output
    bool loop = false;
    bool playOnAwake = false;  // plays when enabled
    bool mute = false;
    bool ignoreListenerPause = false;
    float volume = 1.0f;  // clamped to 0..1 when mixed
    float pitch = 1.0f;   // playback speed, clamped to 0..3 when mixed
    // 0: heard the same everywhere; 1: placed in the world, fading linearly from full at minDistance
    // to silence at maxDistance from the listener.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 60.0f;

    // From the start, also when already playing. Nothing plays without a clip, with an empty one, or
    // while the source is disabled or its object inactive.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing or waiting for the listener to resume; false once paused, stopped or past the end of a one-shot.
    bool isPlaying() const { return playing_ && !paused_; }
    // How many times Play has started it (tests tell one-shot sounds apart by it).
    uint64_t playCount() const { return playCount_; }
    float time() const { return static_cast<float>(position_ / AudioClip::kSampleRate); }
    void SetTime(float seconds);
    double positionFrames() const { return position_; }
    // What the mix gives this source now: volume x group chain x listener volume x distance
    // attenuation (0 when muted).
    float effectiveGain() const;
    // The same before the listener volume, which the audio system reads once for all its sources.
    float gainBeforeListener() const;
    // The distance share of the gain: 1 for a source not in the world or with no listener placed.
    float DistanceAttenuation() const;
    // Which side of the listener it is heard from, -1 left .. 1 right: 0 for a source not in the
    // world, with no listener placed, or straight ahead, behind, above or below.
    float Pan() const;
    // Whether it would be heard now (playing, not held by the listener pause, gain above zero).
    bool audible() const;

    // Moves the play position on by dt seconds of real time (the audio system calls this every frame,
    // with the listener's pause read once for all its sources).
    void Advance(float dt, bool listenerPaused);
    uint32_t generation() const { return generation_; }
    int voiceSlot() const { return voiceSlot_; }

    // Every source alive that has been created in a scene.
    static const std::vector<AudioSource*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

private:
    void Unregister();
    bool playing_ = false;
    uint64_t playCount_ = 0;
    bool paused_ = false;
    bool registered_ = false;
    double position_ = 0;  // frames of the clip
    uint32_t generation_ = 0;
    int voiceSlot_ = -1;
};

}  // namespace engine
