/*
 * Shows one audio setting as a sliding knob and passes presses on. No state is kept here:
 * UpdateToggle reads the stored value each time, so the listener of onTogglePressed must have
 * stored the new one before Invoke returns, or the switch is redrawn in its old state.
 */
#include "Scripts/CustomToggle.h"

#include <cmath>

#include "Scripts/SettingsManager.h"
#include "Scripts/SoundManager.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_tween.h"

void CustomToggle::Awake() {
    if (engine::Image* knob = toggleIMG.get()) toggleImgTrans = knob->GetComponent<engine::RectTransform>();
    // The distance from the centre serves both ends: a knob placed at -30 gives 30, so on is +30
    // and off is -30.
    if (engine::RectTransform* rt = toggleImgTrans.get()) toggleXLimit = std::fabs(rt->anchoredPosition.x);
}

void CustomToggle::Start() {
    if (engine::Button* b = toggleBtn.get()) b->onClick.AddFor(this, [this] { ToggleBtnPressed(); });
    // Brings the switch from its placed look to the stored setting.
    UpdateToggle();
}

void CustomToggle::UpdateToggle() {
    const bool on = SettingsManager::GetAudioToggleValue(soundToggleType);
    if (onTextObj) onTextObj->SetActive(on);
    if (offTextObj) offTextObj->SetActive(!on);
    // Stopped where they are, not completed: a quick second press animates on from there.
    engine::Tweens::Kill(toggleIMG.get(), false);
    engine::Tweens::Kill(toggleBGIMG.get(), false);
    engine::Tweens::Kill(toggleImgTrans.get(), false);
    if (engine::Image* knob = toggleIMG.get())
        engine::UITweens::Colour(knob, on ? toggleOnColor : toggleOffColor, kAnimSeconds);
    if (engine::Image* bg = toggleBGIMG.get()) engine::UITweens::Colour(bg, on ? bgOnColor : bgOffColor, kAnimSeconds);
    if (engine::RectTransform* rt = toggleImgTrans.get())
        engine::UITweens::AnchoredPositionX(rt, on ? toggleXLimit : -toggleXLimit, kAnimSeconds);
}

void CustomToggle::ToggleBtnPressed() {
    SoundManager::PlayOnce(&SoundManager::BtnClickSFX);
    const bool current = SettingsManager::GetAudioToggleValue(soundToggleType);
    onTogglePressed.Invoke(soundToggleType, !current);
    UpdateToggle();
}
