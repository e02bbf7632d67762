#pragma once
// The gameplay scene's settings popup, opened from the HUD: its sliders and switches forward to the
// settings object.
#include "Scripts/SoundTypeEnum.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panelObj;
    // Nothing else sets them: they are moved to the saved levels (without raising their handlers)
    // when the panel opens and after a switch changes a level.
    engine::Ref<engine::Slider> soundSlider, musicSlider;

    void OpenPanel();
    void SettingsPanelCloseBtn();
    // Handlers of the sliders and switches.
    void OnSoundValueChange(float value);
    void OnMusicValueChange(float value);
    void SetToggleValue(SoundTypeEnum audioType, bool value);

private:
    void ShowSavedLevels();
};
