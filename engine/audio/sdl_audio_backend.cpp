/*
 * Plays the mixed voices through an SDL audio device. Submit copies each snapshot into the
 * exchange on the game thread; SDL's callback takes the latest one on the audio thread and mixes
 * it into the stream.
 */
#include <SDL.h>

#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace engine {

namespace {

class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        // Closing the device ends the callback, which uses this object's members, so it comes
        // before anything else is torn down.
        if (device_) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: no audio system (") + SDL_GetError() + "), playing silently");
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{}, have{};
        want.freq = AudioClip::kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &SdlAudioBackend::Callback;
        // SDL keeps this address, so the object must not move while the device is open.
        want.userdata = this;
        // Only the rate may differ from the request; SDL converts the rest, so the callback can
        // count on stereo floats.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device_) {
            Log::Warning(std::string("Audio: cannot open an audio device (") + SDL_GetError() + "), playing silently");
            return false;
        }
        // A device at twice the clip rate gives 0.5.
        rateRatio_ = static_cast<double>(AudioClip::kSampleRate) / have.freq;
        // SDL opens devices paused, so the callback starts here, after the ratio is set.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    bool isDevice() const override { return true; }

    void Submit(const AudioSnapshot& snapshot) override {
        exchange_.WriteBuffer() = snapshot;
        exchange_.Publish();
    }

private:
    // Audio thread: reads the latest snapshot and the clips it names, nothing else.
    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioBackend*>(user);
        // len is in bytes and a stereo frame takes 8: 4096 bytes are 512 frames.
        const int frames = len / static_cast<int>(2 * sizeof(float));
        self->mixer_.Mix(self->exchange_.Read(), reinterpret_cast<float*>(stream), frames, self->rateRatio_);
    }

    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    double rateRatio_ = 1.0;
    SnapshotExchange exchange_;
    VoiceMixer mixer_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend() {
    auto b = std::make_unique<SdlAudioBackend>();
    if (!b->Open()) return nullptr;
    return b;
}

}  // namespace engine
