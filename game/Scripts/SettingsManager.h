#pragma once
// The settings object of the whole run: it fixes the frame rate, applies the log switch and turns the
// saved sound and music levels and switches into the audio mixer's levels; others ask it whether
// vibration is on before vibrating the device.
#include <memory>

#include "Scripts/SoundTypeEnum.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"

class SettingsManager : public engine::Component, public engine::Singleton<SettingsManager> {
public:
    static constexpr int kTargetFrameRate = 60;

    // Exposes "Sound" and "Music" in decibels.
    std::shared_ptr<engine::AudioMixer> audioMixer;
    bool showLogs = true;

    // A level 0..1 in decibels: 0 gives -80, 0.5 gives -40, 1 gives 0.
    static float LevelToDb(float level);
    // Levels come from a store the player can edit: one outside 0..1 is brought into it, and one that
    // is not a number reads as 0 (the default).
    static float ValidLevel(float level);

    // The level the mixer plays sound or music at (its decibels back on the 0..1 scale); the saved level
    // when there is no settings object or mixer.
    static float HeardLevel(SoundTypeEnum audioType);

    // Save the level and set its mixer parameter.
    void OnSoundValueChange(float value);
    void OnMusicValueChange(float value);
    // Saves the switch; sound and music also set their level to 1 or 0 and apply it.
    void SetToggleValue(SoundTypeEnum audioType, bool value);
    // The saved switches (on by default); they need no settings object.
    static bool GetAudioToggleValue(SoundTypeEnum audioType);
    static bool VibrationToggleValue();
    // Vibrates the device once while the vibration switch is on.
    static void VibrateIfOn();

    void Awake() override;
    void Start() override;

private:
    void SetMixer(SoundTypeEnum parameter, float dB);
};
