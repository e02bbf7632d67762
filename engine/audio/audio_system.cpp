/*
 * Connects the sources to an audio backend once a frame. The input stage moves play positions on;
 * the stage after the late frame puts the listener on the main camera, fills a voice for each
 * source that has a slot and submits the snapshot.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/visual.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& runtime, Output output) : runtime_(&runtime) {
    runtime.Provide(this);
    if (output == Output::Device) backend_ = OpenSdlAudioBackend();
    // Covers a silent request as well as a device that failed to open, so Publish has a backend to
    // submit to.
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    retained_.reserve(64);
}

AudioSystem::~AudioSystem() {
    // Closed first, since its callback may still be reading clips that retained_ holds.
    backend_.reset();
    runtime_->Withdraw(this);
}

AudioSystem* AudioSystem::Current() { return Runtime::CurrentSystem<AudioSystem>(); }

void AudioSystem::Run(Stage stage, float dt) {
    // The play positions move on before any game code reads them; the device hears the frame's end.
    if (stage == Stage::Input) Advance(dt);
    if (stage == Stage::AfterLateFrame) Publish();
}

void AudioSystem::Advance(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const bool listenerPaused = AudioListener::pause();
    for (AudioSource* s : AudioSource::All()) s->Advance(dt, listenerPaused);
}

void AudioSystem::Publish() {
    // The listener sits on the camera that draws the frame; with none, nothing is placed.
    if (const Camera* cam = Camera::main())
        AudioListener::SetPosition(cam->transform()->position(), cam->transform()->right());
    else
        AudioListener::ClearPosition();
    // The loop below does not visit slots whose source is gone, so they would go on sounding if
    // not cleared here.
    for (auto& v : snapshot_.voices) v.active = false;
    int count = 0;
    const bool device = deviceOpen();
    const bool listenerPaused = AudioListener::pause();
    const float listenerVolume = AudioListener::volume();
    for (AudioSource* s : AudioSource::All()) {
        const int slot = s->voiceSlot();
        if (slot < 0) continue;
        VoiceState& v = snapshot_.voices[slot];
        AudioClip* clip = s->clip.get();
        v.clip = clip;
        v.generation = s->generation();
        v.startFrame = s->positionFrames();
        v.gain = s->gainBeforeListener() * listenerVolume;
        v.pitch = std::isfinite(s->pitch) ? std::clamp(s->pitch, 0.0f, 3.0f) : 1.0f;
        v.loop = s->loop;
        v.pan = s->Pan();
        v.active = s->isPlaying() && (s->ignoreListenerPause || !listenerPaused);
        // The highest slot in use plus one, not the number of sources: slots 0 and 5 give 6.
        count = std::max(count, slot + 1);
        // Voices hold raw clip pointers, so a shared reference is kept here, once per clip.
        if (device && clip && retainedSet_.insert(clip).second) retained_.push_back(s->clip);
    }
    snapshot_.count = count;
    backend_->Submit(snapshot_);
}

}  // namespace engine
