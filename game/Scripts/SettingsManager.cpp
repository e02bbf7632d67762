/*
 * Keeps the saved audio settings and the mixer in step. Slider levels pass through ValidLevel, are
 * saved and reach the mixer through LevelToDb and SetMixer; switches save a full or zero level by
 * the same path and then save themselves. Start replays the saved values once, and HeardLevel goes
 * the other way, from the mixer's decibels to a slider position.
 */
#include "Scripts/SettingsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"

float SettingsManager::ValidLevel(float level) {
    // std::clamp would return NaN unchanged, since every comparison with it is false.
    if (std::isnan(level)) return 0;
    return std::clamp(level, 0.0f, 1.0f);
}

float SettingsManager::LevelToDb(float level) {
    return ValidLevel(level) * 80.0f - 80.0f;
}

// A mixer value of -20 dB gives 60 / 80 = 0.75, the inverse of LevelToDb. Any type other than
// Music falls back to the saved sound level.
float SettingsManager::HeardLevel(SoundTypeEnum audioType) {
    float dB = 0;
    if (SettingsManager* s = Instance(); s && s->audioMixer && s->audioMixer->GetFloat(SoundTypeName(audioType), dB))
        return ValidLevel((dB + 80.0f) / 80.0f);
    return ValidLevel(audioType == SoundTypeEnum::Music ? SaveSystem::MusicValue() : SaveSystem::SoundValue());
}

void SettingsManager::Awake() {
    if (!ClaimInstanceOrDestroy()) return;
    // Only a root object can be kept across scene loads, so it leaves its parent first.
    transform()->SetParent(nullptr);
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void SettingsManager::Start() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    MyCustomLogs::showLogs = showLogs;
    // Passing the saved levels through the handlers also writes them back within 0..1. The order
    // matters: with a saved 0.5 and the switch on, the mixer gets -40 dB here and 0 dB below,
    // while the saved level stays 0.5.
    OnSoundValueChange(SaveSystem::SoundValue());
    OnMusicValueChange(SaveSystem::MusicValue());
    // The switches decide the mixer after the start; a saved level counts again once its slider moves.
    SetMixer(SoundTypeEnum::Sound, GetAudioToggleValue(SoundTypeEnum::Sound) ? 0.0f : engine::AudioMixer::kSilenceDb);
    SetMixer(SoundTypeEnum::Music, GetAudioToggleValue(SoundTypeEnum::Music) ? 0.0f : engine::AudioMixer::kSilenceDb);
}

void SettingsManager::SetMixer(SoundTypeEnum parameter, float dB) {
    const char* name = SoundTypeName(parameter);
    if (!audioMixer) {
        MyCustomLogs::LogError("SettingsManager => audioMixer is missing");
        return;
    }
    if (!audioMixer->SetFloat(name, dB))
        MyCustomLogs::LogError(std::string("SettingsManager => the mixer exposes no parameter ") + name);
}

void SettingsManager::OnSoundValueChange(float value) {
    value = ValidLevel(value);
    SaveSystem::SetSoundValue(value);
    SetMixer(SoundTypeEnum::Sound, LevelToDb(value));
}

void SettingsManager::OnMusicValueChange(float value) {
    value = ValidLevel(value);
    SaveSystem::SetMusicValue(value);
    SetMixer(SoundTypeEnum::Music, LevelToDb(value));
}

// Vibration has no level, so for it only the switch is saved.
void SettingsManager::SetToggleValue(SoundTypeEnum audioType, bool value) {
    const float level = value ? 1.0f : 0.0f;
    if (audioType == SoundTypeEnum::Music) {
        SaveSystem::SetMusicValue(level);
        OnMusicValueChange(SaveSystem::MusicValue());
    } else if (audioType == SoundTypeEnum::Sound) {
        SaveSystem::SetSoundValue(level);
        OnSoundValueChange(SaveSystem::SoundValue());
    }
    SaveSystem::SetAudioToggleValue(audioType, value);
}

bool SettingsManager::GetAudioToggleValue(SoundTypeEnum audioType) {
    return SaveSystem::GetAudioToggleValue(audioType);
}

bool SettingsManager::VibrationToggleValue() {
    return SaveSystem::GetAudioToggleValue(SoundTypeEnum::Vibration);
}

void SettingsManager::VibrateIfOn() {
    if (VibrationToggleValue()) engine::platform::Vibrate();
}
