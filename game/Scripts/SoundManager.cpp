/*
 * Plays the scene's sound sources, at once or after a delay, through a coroutine on the manager.
 * PlayOnce finds the manager and picks the source by member pointer, PlayAudioSource rejects a
 * missing or dying source, and PlayRoutine waits and plays it. SourceNames and Sources describe
 * the same fields as two parallel arrays.
 */
#include "Scripts/SoundManager.h"

#include "engine/audio/audio_source.h"

void SoundManager::Awake() {
    ClaimInstanceOrDestroy();
}

// Entry i names the field at entry i of Sources, so both lists must change together. The spellings
// are the lookup keys and have to match the content, odd ones included.
const std::array<const char*, SoundManager::kSourceCount>& SoundManager::SourceNames() {
    static const std::array<const char*, kSourceCount> names = {
        "gameplayBGSFX",       "leftFootSFX",       "rightFootSFX",      "appeaerDisappearSFX",
        "collideSoundSFX",     "maleHitSFX",        "maleThankYouSFX",   "femaleHitSFX",
        "femaleThankYouSFX",   "levelCompelteSFX",  "levelFailSFX",      "backOrCancelBtnSFX",
        "BtnClickSFX",         "leftRigthClickSFX", "nextBtnSFX",        "playBtnSFX",
        "boxOpenSFX",          "gateOpenSFX",       "cashFillSingleSFX", "cashCollectSFX",
        "confettiParticleSFX", "uiAppearSFX"};
    return names;
}

std::array<engine::Ref<engine::AudioSource>*, SoundManager::kSourceCount> SoundManager::Sources() {
    return {&gameplayBGSFX,       &leftFootSFX,        &rightFootSFX, &appeaerDisappearSFX, &collideSoundSFX,
            &maleHitSFX,          &maleThankYouSFX,    &femaleHitSFX, &femaleThankYouSFX,   &levelCompelteSFX,
            &levelFailSFX,        &backOrCancelBtnSFX, &BtnClickSFX,  &leftRigthClickSFX,   &nextBtnSFX,
            &playBtnSFX,          &boxOpenSFX,         &gateOpenSFX,  &cashFillSingleSFX,   &cashCollectSFX,
            &confettiParticleSFX, &uiAppearSFX};
}

void SoundManager::PlayAudioSource(engine::AudioSource* audioSource, bool isInloop, float delay) {
    if (!audioSource || audioSource->destroyRequested()) return;
    StartCoroutine(PlayRoutine(engine::Ref<engine::AudioSource>(audioSource), isInloop, delay));
}

// Taking a member pointer lets callers name a sound without first testing that a manager exists.
void SoundManager::PlayOnce(engine::Ref<engine::AudioSource> SoundManager::*source) {
    if (SoundManager* s = Instance()) s->PlayAudioSource((s->*source).get(), false, 0);
}

engine::Routine SoundManager::PlayRoutine(engine::Ref<engine::AudioSource> source, bool isInloop,
                                          float delay) {
    co_await engine::WaitForSeconds{delay};
    // The source can be destroyed during the delay; the Ref then tests false.
    if (!source) co_return;
    source->Play();
    source->loop = isInloop;
    co_await engine::NextFrame{};
}
