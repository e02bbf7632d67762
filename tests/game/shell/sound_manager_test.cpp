/*
 * Checks when the sound manager starts a source, what cancels a pending start, and that the
 * built-in clips and mixer groups exist. A play request is deferred to a later frame, so the tests
 * step the time before they look at the source. The click source is built by hand, which keeps
 * these tests independent of the scene content.
 */
#include "Scripts/SoundManager.h"
#include "engine/audio/audio_source.h"
#include "game_fixture.h"
#include "gameplay/Sounds.h"

using engine::GameObject;

namespace {
struct SoundTest : GameFixture {
    // Member initialisers run after the GameFixture base is constructed and before the constructor
    // body, so the manager exists when the click source is parented to it.
    SoundManager* sound = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    engine::AudioSource* click = nullptr;
    SoundTest() {
        click = GameObject::Create("BtnClickSFX", sound->transform())->AddComponent<engine::AudioSource>();
        click->clip = content::SoundClipFor("BtnClickSFX");
        sound->BtnClickSFX = click;
    }
};
}  // namespace

TEST_F(SoundTest, PlaysOnTheNextFrameOrAfterTheDelay) {
    sound->PlayAudioSource(click, false, 0);
    EXPECT_FALSE(click->isPlaying()) << "never within the call";
    Frames(1);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FALSE(click->loop);

    click->Stop();
    sound->PlayAudioSource(click, true, 0.5f);
    // 0.4 s is short of the 0.5 s delay and the further 0.2 s makes 0.6 s, so frame rounding
    // cannot blur either check.
    Seconds(0.4f);
    EXPECT_FALSE(click->isPlaying());
    Seconds(0.2f);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(click->loop);
}

TEST_F(SoundTest, PlayingAgainRestartsAndMissingSourcesAreSkipped) {
    sound->PlayAudioSource(click, false, 0);
    Frames(1);
    // isPlaying() is true before and after a restart, so the generation number is what shows that
    // playback began anew.
    const uint32_t first = click->generation();
    sound->PlayAudioSource(click, false, 0);
    Frames(1);
    EXPECT_NE(click->generation(), first) << "started again from the beginning";
    EXPECT_DOUBLE_EQ(click->positionFrames(), 0.0);
    sound->PlayAudioSource(nullptr, false, 0);
    sound->PlayAudioSource(sound->nextBtnSFX.get(), false, 0);  // a field left empty
    Frames(1);
}

TEST_F(SoundTest, PendingSoundDiesWithTheManager) {
    sound->PlayAudioSource(click, false, 1.0f);
    // The 1 s wait is still pending here. Running 1.5 s goes past the moment at which it would
    // have played.
    sound->gameObject()->SetActive(false);
    Seconds(1.5f);
    EXPECT_FALSE(click->isPlaying());
}

TEST_F(SoundTest, SecondManagerDestroysItselfAndEveryClipIsReal) {
    GameObject::Create("Second")->AddComponent<SoundManager>();
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    for (const char* name : SoundManager::SourceNames()) {
        auto clip = content::SoundClipFor(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.04f) << name;
        float peak = 0;
        // The peak is the largest absolute sample: above 0.05 rules out a silent clip, and at most
        // 1.0 keeps it within full scale.
        for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << name << " is audible";
        EXPECT_LE(peak, 1.0f) << name;
    }
    EXPECT_STREQ(content::MixerGroupFor("gameplayBGSFX"), "Music");
    EXPECT_STREQ(content::MixerGroupFor("BtnClickSFX"), "Sound");
    // The level itself is not checked; a true result shows that the mixer has a parameter of that
    // name.
    float db = 1;
    EXPECT_TRUE(content::GameMixer()->GetFloat("Music", db));
    EXPECT_TRUE(content::GameMixer()->GetFloat("Sound", db));
}
