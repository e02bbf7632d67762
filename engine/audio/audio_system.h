#pragma once
// The audio system: each frame it moves every source's play position on by the frame's real time
// (both backends keep the same observable state this way) and hands the audio device a snapshot.
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool isDevice() const = 0;
    // Called on the game thread once a frame with the state to be heard.
    virtual void Submit(const AudioSnapshot& snapshot) = 0;
};

// For headless runs and tests: hears nothing, keeps the last snapshot.
class SilentAudioBackend : public AudioBackend {
public:
    bool isDevice() const override { return false; }
    void Submit(const AudioSnapshot& snapshot) override { submitted_ = &snapshot; }

private:
    const AudioSnapshot* submitted_ = nullptr;
};

// The SDL2 audio device, mixing in its callback. Null when no device can be opened (logged once).
std::unique_ptr<AudioBackend> OpenSdlAudioBackend();

class AudioSystem : public System {
public:
    enum class Output { Silent, Device };
    // Device falls back to silent when no audio device opens.
    explicit AudioSystem(Runtime& runtime, Output output = Output::Silent);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current engine's.
    static AudioSystem* Current();
    void Run(Stage stage, float dt) override;

    // Moves every source on by dt seconds of real time.
    void Advance(float dt);
    // Builds the snapshot of what should be heard now and hands it to the backend.
    void Publish();
    const AudioSnapshot& snapshot() const { return snapshot_; }
    bool deviceOpen() const { return backend_ && backend_->isDevice(); }

private:
    // Clips the device may be reading stay alive until it is closed (declared before the backend).
    std::vector<std::shared_ptr<AudioClip>> retained_;
    std::unordered_set<const AudioClip*> retainedSet_;
    std::unique_ptr<AudioBackend> backend_;
    AudioSnapshot snapshot_;
    Runtime* runtime_;
};

}  // namespace engine
