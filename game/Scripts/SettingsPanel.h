#pragma once
// The gameplay scene's settings popup, opened from the HUD: its sliders and switches forward to the
// settings object.
#include "Scripts/SoundTypeEnum.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panelObj;
    // Nothing else sets them: they are moved (without raising their handlers) to the level the mixer
    // plays at when the panel opens and after a switch changes a level, so they show what is heard:
    // after a start the switches decide the mixer, not the saved levels.
    engine::Ref<engine::Slider> soundSlider, musicSlider;

    void OpenPanel();
    void SettingsPanelCloseBtn();
    // Handlers of the sliders and switches.
    void OnSoundValueChange(float value);
    void OnMusicValueChange(float value);
    void SetToggleValue(SoundTypeEnum audioType, bool value);

private:
    void ShowHeardLevels();
};
