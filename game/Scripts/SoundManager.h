#pragma once
#include <array>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui.h"

// The gameplay scene's named sound sources.
class SoundManager : public engine::Component, public engine::Singleton<SoundManager> {
public:
    engine::Ref<engine::AudioSource> gameplayBGSFX, leftFootSFX, rightFootSFX, appeaerDisappearSFX,
        collideSoundSFX, maleHitSFX, maleThankYouSFX, femaleHitSFX, femaleThankYouSFX, levelCompelteSFX,
        levelFailSFX, backOrCancelBtnSFX, BtnClickSFX, leftRigthClickSFX, nextBtnSFX, playBtnSFX, boxOpenSFX,
        gateOpenSFX, cashFillSingleSFX, cashCollectSFX, confettiParticleSFX, uiAppearSFX;

    static constexpr int kSourceCount = 22;
    static const std::array<const char*, kSourceCount>& SourceNames();
    // The fields in declaration order (content fills them by name).
    std::array<engine::Ref<engine::AudioSource>*, kSourceCount> Sources();

    void PlayAudioSource(engine::AudioSource* audioSource, bool isInloop, float delay);
    // The scene's manager plays one of its sources without loop or delay; nothing without a manager.
    static void PlayOnce(engine::Ref<engine::AudioSource> SoundManager::*source);

    void Awake() override;

private:
    engine::Routine PlayRoutine(engine::Ref<engine::AudioSource> source, bool isInloop, float delay);
};
