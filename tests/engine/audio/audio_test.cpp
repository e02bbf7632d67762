/*
 * Follows a sound from the game side to the mixed samples. Mixer groups turn decibel settings into
 * gains, and a source combines its group's gain with its own volume, distance and pan. Stepping
 * the runtime publishes the result as a snapshot, and VoiceMixer turns a snapshot into interleaved
 * stereo while keeping its own cursor for each voice. Tests on the fixture must therefore step
 * before they read a snapshot. The last tests cover the handover of snapshots between writer and
 * reader, and a real SDL device on the dummy driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"

using namespace engine;

namespace {

TEST(AudioMixer, DecibelsToGain) {
    // Gain is 10 to the power dB / 20, so -40 gives 0.01 and -6.0206 gives 0.5. From -80 down it
    // is exactly 0 instead of 0.0001, and 40 is held at 20 dB, which gives 10 and not 100.
    struct Case {
        float dB, gain;
    } cases[] = {{0, 1.0f}, {-40, 0.01f}, {-80, 0.0f}, {-200, 0.0f}, {-20, 0.1f}, {-6.0206f, 0.5f}, {40, 10.0f}};
    for (auto& c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.dB), c.gain, 1e-5f) << c.dB;
    EXPECT_EQ(AudioMixer::DbToGain(std::nanf("")), 0.0f);
}

TEST(AudioMixer, ExposedParametersSetGroupVolumes) {
    auto mixer = AudioMixer::Create("Main");
    auto sound = mixer->AddGroup("Sound");
    auto music = mixer->AddGroup("Music");
    ASSERT_TRUE(mixer->ExposeVolume("Sound", sound.get()));
    ASSERT_TRUE(mixer->ExposeVolume("Music", music.get()));
    // SetFloat accepts values outside the range but stores them clamped to -80 and 20, so GetFloat
    // gives back -80 after -120.
    struct Case {
        float set, stored, gain;
    } cases[] = {{0, 0, 1.0f}, {-40, -40, 0.01f}, {-80, -80, 0.0f}, {-120, -80, 0.0f}, {50, 20, 10.0f}};
    for (auto& c : cases) {
        ASSERT_TRUE(mixer->SetFloat("Sound", c.set));
        float got = 1;
        ASSERT_TRUE(mixer->GetFloat("Sound", got));
        EXPECT_EQ(got, c.stored);
        EXPECT_NEAR(sound->Gain(), c.gain, 1e-5f);
        EXPECT_NEAR(music->Gain(), 1.0f, 1e-6f);  // untouched
    }
    float dB = 0;
    // An unknown name and a NaN are refused through the return value, so callers can tell them
    // from a clamped setting.
    EXPECT_FALSE(mixer->SetFloat("Volume", 0));
    EXPECT_FALSE(mixer->GetFloat("Volume", dB));
    EXPECT_FALSE(mixer->SetFloat("Music", std::nanf("")));
    // The master's volume scales every group under it.
    ASSERT_TRUE(mixer->ExposeVolume("MasterVolume", mixer->master().get()));
    mixer->SetFloat("Sound", -20);
    mixer->SetFloat("MasterVolume", -20);
    // Gains multiply down the tree: 0.1 from the master times 0.1 from the group is 0.01, the same
    // as adding the decibels to -40.
    EXPECT_NEAR(sound->Gain(), 0.01f, 1e-6f);
    EXPECT_EQ(mixer->FindGroup("Music"), music);
    EXPECT_EQ(mixer->FindGroup("Nope"), nullptr);
}

TEST(AudioMixer, AGroupKeepsItsMixerAlive) {
    std::shared_ptr<AudioMixerGroup> g;
    {
        auto mixer = AudioMixer::Create();
        g = mixer->AddGroup("Sound");
        mixer->ExposeVolume("Sound", g.get());
        // Set before the only direct pointer to the mixer goes away. The gain read afterwards must
        // still reflect it, so the group has to keep hold of what it depends on.
        mixer->SetFloat("Sound", -40);
    }
    EXPECT_NEAR(g->Gain(), 0.01f, 1e-6f);
}

// A runtime with the silent audio system and one source on a tone.
class AudioFixture : public ::testing::Test {
protected:
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    AudioSystem& audio = eng.audio();
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Create();
    std::shared_ptr<AudioMixerGroup> sound = mixer->AddGroup("Sound");
    std::shared_ptr<AudioClip> halfSecond = synth::Tone("beep", 440, 0.5f);
    GameObject* go = nullptr;
    AudioSource* src = nullptr;
    static constexpr float dt = 0.05f;

    void SetUp() override {
        mixer->ExposeVolume("Sound", sound.get());
        go = GameObject::Create("Speaker");
        src = go->AddComponent<AudioSource>();
        src->clip = halfSecond;
        src->outputAudioMixerGroup = sound;
        // One frame before the test body, so the source has been through a step before anything is
        // played.
        rt.Step(dt);
    }
    // What the mix of the current snapshot gives: the loudest sample of a short buffer.
    float Peak(VoiceMixer& m) {
        // Two floats per frame, left then right. At 48 kHz, 480 frames hold more than four cycles
        // of the 440 Hz tone, so its crest is in the buffer. The caller's mixer keeps its cursor,
        // so repeated calls move through the clip.
        std::vector<float> buf(2 * 480);
        m.Mix(audio.snapshot(), buf.data(), 480);
        float peak = 0;
        for (float v : buf) peak = std::max(peak, std::fabs(v));
        return peak;
    }
};

TEST_F(AudioFixture, SourceGainFollowsItsGroupParameter) {
    src->volume = 0.5f;
    struct Case {
        float dB, gain;
    } cases[] = {{0, 0.5f}, {-40, 0.005f}, {-80, 0.0f}};
    src->loop = true;
    src->Play();
    for (auto& c : cases) {
        mixer->SetFloat("Sound", c.dB);
        rt.Step(dt);
        // The source's volume times the group's gain: 0.5 at -40 dB is 0.5 * 0.01 = 0.005.
        EXPECT_NEAR(src->effectiveGain(), c.gain, 1e-6f) << c.dB;
        EXPECT_NEAR(audio.snapshot().voices[src->voiceSlot()].gain, c.gain, 1e-6f);
        EXPECT_EQ(src->audible(), c.gain > 0);
        EXPECT_TRUE(src->isPlaying());  // silence by the mixer still plays
    }
    src->mute = true;
    // Muting shows in effectiveGain at once, without a step.
    EXPECT_EQ(src->effectiveGain(), 0.0f);
}

TEST_F(AudioFixture, WorldSourcesFadeWithDistanceFromTheCamera) {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->gameObject()->SetTag("MainCamera");
    src->loop = true;
    src->minDistance = 10;
    src->maxDistance = 50;
    src->Play();
    // Gain falls in a straight line from 1 at minDistance to 0 at maxDistance: at 30 it is (50 -
    // 30) / (50 - 10) = 0.5. The blend mixes that with full gain, so 0.5 at distance 50 gives 0.5,
    // and a NaN blend counts as 0.
    struct Case {
        float blend, distance, gain;
    } cases[] = {{1, 0, 1},      {1, 10, 1},      {1, 30, 0.5f},  {1, 50, 0},
                 {1, 500, 0},    {0.5f, 50, 0.5f}, {0, 500, 1},    {std::nanf(""), 500, 1}};
    for (const Case& c : cases) {
        src->spatialBlend = c.blend;
        go->transform()->SetPosition(Vec3(0, 0, 0));
        cam->transform()->SetPosition(Vec3(c.distance, 0, 0));
        rt.Step(dt);  // the listener follows the camera when the frame is published
        EXPECT_NEAR(src->effectiveGain(), c.gain, 1e-5f) << c.blend << " at " << c.distance << " m";
        EXPECT_NEAR(audio.snapshot().voices[src->voiceSlot()].gain, c.gain, 1e-5f);
    }
    // With no camera there is no listener to be far from.
    GameObject::Destroy(cam->gameObject());
    src->spatialBlend = 1;
    // Two steps, because the camera is destroyed during the first; the second is a whole frame
    // without it.
    rt.Step(dt);
    rt.Step(dt);
    EXPECT_FALSE(AudioListener::hasPosition());
    EXPECT_NEAR(src->effectiveGain(), 1, 1e-6f);
}

TEST_F(AudioFixture, WorldSourcesAreHeardFromTheirSideOfTheCamera) {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->gameObject()->SetTag("MainCamera");
    src->loop = true;
    src->Play();
    // Pan is 0.8 times the sideways part of the direction as the camera sees it, times the blend.
    // At (10, 0, 10) that part is 0.7071, giving 0.5657, and turning the camera by 180 degrees
    // flips the sign. A source exactly at the camera has no direction and must give 0 rather than
    // NaN.
    struct Case {
        float blend;
        Vec3 at;
        float yaw;  // the camera's turn about the vertical, degrees
        float pan;
    } cases[] = {
        {1, Vec3(10, 0, 0), 0, 0.8f},    {1, Vec3(-10, 0, 0), 0, -0.8f}, {1, Vec3(0, 0, 10), 0, 0},
        {1, Vec3(0, 0, -10), 0, 0},      {1, Vec3(0, 10, 0), 0, 0},      {1, Vec3(10, 0, 0), 180, -0.8f},
        {1, Vec3(10, 0, 10), 0, 0.5657f}, {0.5f, Vec3(10, 0, 0), 0, 0.4f}, {0, Vec3(10, 0, 0), 0, 0},
        {1, Vec3(0), 0, 0},
    };
    for (const Case& c : cases) {
        src->spatialBlend = c.blend;
        go->transform()->SetPosition(c.at);
        cam->transform()->SetPositionAndRotation(Vec3(0), math::Euler(Vec3(0, c.yaw, 0)));
        rt.Step(dt);
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " at " << c.at.x << " " << c.at.y << " " << c.at.z
                                        << ", camera turned " << c.yaw);
        EXPECT_NEAR(src->Pan(), c.pan, 1e-4f);
        EXPECT_NEAR(audio.snapshot().voices[src->voiceSlot()].pan, c.pan, 1e-4f);
    }
    // With no camera nothing is placed, so nothing is to one side.
    GameObject::Destroy(cam->gameObject());
    src->spatialBlend = 1;
    rt.Step(dt);
    rt.Step(dt);
    EXPECT_EQ(src->Pan(), 0.0f);
}

TEST_F(AudioFixture, SourcePlayedWhileListenerPausedStaysSilentUntilResume) {
    // Stands in for the device's mixer, so its cursor shows whether the paused voice used up any
    // of the clip.
    VoiceMixer device;
    AudioListener::SetPause(true);
    src->Play();
    rt.Advance(1.0f, dt);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    EXPECT_FALSE(src->audible());
    // The source counts as playing, yet its voice goes out inactive, and inactive voices do not
    // move the mixer's cursor. That keeps both sides at the start of the clip.
    EXPECT_FALSE(audio.snapshot().voices[src->voiceSlot()].active);
    EXPECT_EQ(Peak(device), 0.0f);
    EXPECT_EQ(device.cursor(src->voiceSlot()), 0.0);

    AudioListener::SetPause(false);
    rt.Step(dt);  // the frame after the resume plays
    EXPECT_TRUE(src->audible());
    EXPECT_GT(Peak(device), 0.1f);
    EXPECT_NEAR(src->time(), dt, 1e-4f);
    // The pause holds the position rather than resetting it.
    AudioListener::SetPause(true);
    rt.Advance(0.3f, dt);
    EXPECT_NEAR(src->time(), dt, 1e-4f);
    EXPECT_EQ(Peak(device), 0.0f);
}

TEST_F(AudioFixture, OneShotEndsAndLoopWraps) {
    // The expected time is after * pitch, wrapped at the 0.5 s clip length for loops: 1.2 gives
    // 0.2, and 0.6 at pitch 0.5 gives 0.3. A one-shot at pitch 2 has covered 0.6 s after 0.3 s, so
    // it has ended and its time reads 0.
    struct Case {
        bool loop;
        float pitch;
        float after;
        bool playing;
        float time;
    } cases[] = {
        {false, 1, 0.4f, true, 0.4f}, {false, 1, 0.6f, false, 0.0f}, {true, 1, 0.6f, true, 0.1f},
        {true, 1, 1.2f, true, 0.2f},  {false, 2, 0.3f, false, 0.0f}, {true, 0.5f, 0.6f, true, 0.3f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " pitch " << c.pitch << " after " << c.after);
        src->loop = c.loop;
        src->pitch = c.pitch;
        src->Play();
        rt.Advance(c.after, dt);
        EXPECT_EQ(src->isPlaying(), c.playing);
        EXPECT_NEAR(src->time(), c.time, 1e-3f);
        src->Stop();
    }
}

TEST_F(AudioFixture, PlayRestartsAndDisablingStops) {
    src->Play();
    rt.Advance(0.2f, dt);
    // The generation changes with each Play. VoiceMixer restarts its cursor when it sees a new
    // one, which is how a restart on the same clip gets through.
    const uint32_t gen = src->generation();
    src->Play();
    EXPECT_EQ(src->time(), 0.0f);
    EXPECT_NE(src->generation(), gen);
    rt.Step(dt);
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->Play();  // not while inactive
    EXPECT_FALSE(src->isPlaying());
    go->SetActive(true);
    EXPECT_FALSE(src->isPlaying());  // playOnAwake is off by default
    // Takes effect when the object next becomes active, so it is switched off and on again.
    src->playOnAwake = true;
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioFixture, PauseHoldsTheSourceAndPlayWithoutAClipDoesNothing) {
    src->Play();
    rt.Advance(0.1f, dt);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    rt.Advance(0.2f, dt);
    src->UnPause();
    // Still 0.1, as the 0.2 s spent paused are not counted.
    EXPECT_NEAR(src->time(), 0.1f, 1e-3f);
    src->clip = nullptr;
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    src->clip = AudioClip::Silent("nothing");
    src->Play();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, DestroyedSourceLeavesTheMix) {
    src->loop = true;
    src->Play();
    rt.Step(dt);
    // Kept in a local because src must not be followed once its object is destroyed.
    const int slot = src->voiceSlot();
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(audio.snapshot().voices[slot].active);
    GameObject::Destroy(go);
    rt.Step(dt);
    rt.Step(dt);
    EXPECT_FALSE(audio.snapshot().voices[slot].active);
    // Compares addresses only and never reads through src.
    for (AudioSource* s : AudioSource::All()) EXPECT_NE(s, src);
}

// --- mixing -------------------------------------------------------------------------

std::shared_ptr<AudioClip> Constant(int channels, float l, float r, size_t frames) {
    std::vector<float> s;
    for (size_t i = 0; i < frames; ++i) {
        s.push_back(l);
        // The right value is used for stereo only; mono callers pass 0 there.
        if (channels == 2) s.push_back(r);
    }
    return std::make_shared<AudioClip>("c", channels, std::move(s));
}

TEST(VoiceMixer, SumsVoicesWithGainsAndStopsOneShotsAtTheEnd) {
    auto mono = Constant(1, 0.5f, 0, 100);
    auto stereo = Constant(2, 0.2f, -0.4f, 1000);
    AudioSnapshot snap;
    snap.count = 2;
    // The fields used by position are the clip, the generation, a value left at 0 here, gain,
    // pitch, loop and active, with pan optional at the end.
    snap.voices[0] = {mono.get(), 1, 0, 0.5f, 1, false, true};
    snap.voices[1] = {stereo.get(), 1, 0, 1.0f, 1, true, true};
    VoiceMixer m;
    std::vector<float> out(2 * 200);
    m.Mix(snap, out.data(), 200);
    // The mono voice gives 0.5 * 0.5 = 0.25 to both sides, and the stereo voice adds 0.2 on the
    // left and -0.4 on the right.
    EXPECT_NEAR(out[0], 0.25f + 0.2f, 1e-6f);
    EXPECT_NEAR(out[1], 0.25f - 0.4f, 1e-6f);
    // Past the mono clip's 100 frames only the stereo voice is left.
    EXPECT_NEAR(out[2 * 150], 0.2f, 1e-6f);
    EXPECT_NEAR(out[2 * 150 + 1], -0.4f, 1e-6f);
    // A new generation restarts the one-shot.
    snap.voices[0].generation = 2;
    m.Mix(snap, out.data(), 10);
    EXPECT_NEAR(out[0], 0.45f, 1e-6f);
    EXPECT_NEAR(m.cursor(0), 10.0, 1e-9);
    // Inactive voices hold their place.
    snap.voices[0].active = false;
    m.Mix(snap, out.data(), 10);
    // The cursor stays at 10 from the previous mix, so a voice made active again would go on from
    // there.
    EXPECT_NEAR(m.cursor(0), 10.0, 1e-9);
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
}

TEST(VoiceMixer, PanFadesTheFarSideKeepsTheNearOneAndGlidesBetweenBuffers) {
    auto mono = Constant(1, 0.5f, 0, 4000);
    auto stereo = Constant(2, 0.2f, -0.4f, 4000);
    // Panning scales down the side turned away from and leaves the other alone: pan 0.5 halves the
    // left, and -0.25 takes the right from -0.4 to -0.3. Values past 1 are clamped and NaN counts
    // as centred.
    struct Case {
        bool stereo;
        float pan, left, right;
    } cases[] = {
        {false, 0, 0.5f, 0.5f},     {false, 0.5f, 0.25f, 0.5f}, {false, -1, 0.5f, 0},
        {false, 7, 0, 0.5f},        {false, std::nanf(""), 0.5f, 0.5f},
        {true, 0, 0.2f, -0.4f},     {true, 1, 0, -0.4f},        {true, -0.25f, 0.2f, -0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stereo ? "stereo" : "mono") << " pan " << c.pan);
        AudioSnapshot snap;
        snap.count = 1;
        snap.voices[0] = {c.stereo ? stereo.get() : mono.get(), 1, 0, 1, 1, true, true, c.pan};
        VoiceMixer m;
        std::vector<float> out(2 * 64);
        m.Mix(snap, out.data(), 64);  // a voice starts at its pan
        EXPECT_NEAR(out[0], c.left, 1e-6f);
        EXPECT_NEAR(out[1], c.right, 1e-6f);
        EXPECT_NEAR(out[2 * 63], c.left, 1e-6f);
        EXPECT_NEAR(out[2 * 63 + 1], c.right, 1e-6f);
    }
    // A moving source glides across one buffer instead of jumping (which would click).
    AudioSnapshot snap;
    snap.count = 1;
    snap.voices[0] = {mono.get(), 1, 0, 1, 1, true, true, -1};
    VoiceMixer m;
    std::vector<float> out(2 * 100);
    m.Mix(snap, out.data(), 100);
    // The pan moves from -1 to 1 over the 100 frames of the next buffer. At frame 50 it is 0, and
    // at frame 99 it is 0.98, which leaves 0.5 * 0.02 = 0.01 on the left.
    snap.voices[0].pan = 1;
    m.Mix(snap, out.data(), 100);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f) << "the right side starts where it was";
    EXPECT_NEAR(out[2 * 50 + 1], 0.5f, 1e-6f) << "centred half way";
    EXPECT_NEAR(out[2 * 99], 0.01f, 1e-6f) << "the left side almost gone";
    m.Mix(snap, out.data(), 100);
    // The new buffer starts where the glide ended, fully to the right.
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
}

TEST(VoiceMixer, PitchAndOutputRateSetTheStep) {
    auto clip = Constant(1, 0.1f, 0, 48000);
    AudioSnapshot snap;
    snap.count = 1;
    snap.voices[0] = {clip.get(), 1, 0, 1, 2.0f, false, true};
    VoiceMixer m;
    std::vector<float> out(2 * 100);
    // The last argument is clip frames per output frame. With pitch 2 the step is 2 * 48000 /
    // 44100, about 2.177, so 100 output frames move the cursor by about 217.7.
    m.Mix(snap, out.data(), 100, 48000.0 / 44100.0);
    EXPECT_NEAR(m.cursor(0), 200.0 * 48000.0 / 44100.0, 1e-6);
}

TEST(SnapshotExchange, ReaderSeesTheLatestPublished) {
    SnapshotExchange x;
    EXPECT_EQ(x.Read().count, 0);
    x.WriteBuffer().count = 1;
    x.Publish();
    x.WriteBuffer().count = 2;
    // A second publish before any read replaces the first, so the reader gets 2 and never sees 1.
    x.Publish();
    EXPECT_EQ(x.Read().count, 2);
    EXPECT_EQ(x.Read().count, 2);  // no new one: the same
    x.WriteBuffer().count = 3;
    x.Publish();
    EXPECT_EQ(x.Read().count, 3);
}

// The real SDL device on SDL's dummy driver: the callback mixes on its own thread while the game runs.
TEST(SdlBackend, MixesOnTheDummyDevice) {
    // Has to be set before the engine is created, because that is when the audio device is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The windowed run's engine: the audio device when one opens.
    Engine eng = Engine::Windowed();
    Runtime& rt = eng.runtime();
    {
        AudioSystem& audio = eng.audio();
        if (!audio.deviceOpen()) GTEST_SKIP() << "no SDL audio driver";
        auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
        src->clip = synth::MusicLoop("loop", 120, 1);
        src->loop = true;
        src->Play();
        for (int i = 0; i < 20; ++i) {
            rt.Step(0.01f);
            // Cycles through 1.0 to 1.2 so that the published voice keeps changing while the
            // callback is reading snapshots.
            src->pitch = 1.0f + 0.05f * static_cast<float>(i % 5);
        }
        EXPECT_TRUE(src->isPlaying());
    }
}

}  // namespace
