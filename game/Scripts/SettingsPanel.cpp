/*
 * Passes the popup's slider and switch events to the SettingsManager, with a click sound for each,
 * and moves the sliders to what the mixer plays. A missing manager is logged through Settings and
 * the change is dropped.
 */
#include "Scripts/SettingsPanel.h"

#include "Scripts/GameplayUIManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SettingsManager.h"
#include "Scripts/SoundManager.h"

namespace {
SettingsManager* Settings(const char* operation) {
    SettingsManager* s = SettingsManager::Instance();
    if (!s) MyCustomLogs::LogError(std::string("SettingsPanel => ") + operation + " there is no SettingsManager");
    return s;
}
}  // namespace

// Setting the sliders without notifying matters: a notification would save the heard level over
// the stored one and play a click.
void SettingsPanel::ShowHeardLevels() {
    if (engine::Slider* s = soundSlider.get()) s->SetValueWithoutNotify(SettingsManager::HeardLevel(SoundTypeEnum::Sound));
    if (engine::Slider* s = musicSlider.get()) s->SetValueWithoutNotify(SettingsManager::HeardLevel(SoundTypeEnum::Music));
}

void SettingsPanel::OpenPanel() {
    // The sliders are set before the panel appears, so it never opens on stale positions.
    ShowHeardLevels();
    if (panelObj) panelObj->SetActive(true);
}

void SettingsPanel::SettingsPanelCloseBtn() {
    SoundManager::PlayOnce(&SoundManager::backOrCancelBtnSFX);
    if (panelObj) panelObj->SetActive(false);
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->CloseSettingsPanel();
}

void SettingsPanel::OnSoundValueChange(float value) {
    SoundManager::PlayOnce(&SoundManager::BtnClickSFX);
    if (SettingsManager* s = Settings("OnSoundValueChange()")) s->OnSoundValueChange(value);
}

void SettingsPanel::OnMusicValueChange(float value) {
    SoundManager::PlayOnce(&SoundManager::BtnClickSFX);
    if (SettingsManager* s = Settings("OnMusicValueChange()")) s->OnMusicValueChange(value);
}

void SettingsPanel::SetToggleValue(SoundTypeEnum audioType, bool value) {
    SoundManager::PlayOnce(&SoundManager::BtnClickSFX);
    if (SettingsManager* s = Settings("SetToggleValue()")) s->SetToggleValue(audioType, value);
    // A switch sets its level to 1 or 0, so the slider has to follow it.
    ShowHeardLevels();
}
