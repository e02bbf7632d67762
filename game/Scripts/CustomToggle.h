#pragma once
// The animated on/off switch of the settings panel, one per setting: a press asks for the other
// state through its event, whose listener stores it; the switch then animates to what is stored.
#include "Scripts/SoundTypeEnum.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

// The serialized event of a switch: which setting, and the value asked for.
class VantorEventTypeAudio : public engine::Event<SoundTypeEnum, bool> {};

class CustomToggle : public engine::Component {
public:
    static constexpr float kAnimSeconds = 0.25f;

    engine::Ref<engine::Image> toggleBGIMG;  // background
    engine::Ref<engine::Image> toggleIMG;    // knob
    engine::Ref<engine::Button> toggleBtn;   // press area
    engine::Ref<engine::GameObject> onTextObj, offTextObj;
    SoundTypeEnum soundToggleType = SoundTypeEnum::Sound;
    engine::Color bgOnColor{0, 1, 0, 1};
    engine::Color bgOffColor{1, 0, 0, 1};
    engine::Color toggleOnColor{0.5f, 0.5f, 0.5f, 1};
    engine::Color toggleOffColor{0, 1, 0, 1};
    VantorEventTypeAudio onTogglePressed;
    // Worked out at creation from the knob's place.
    float toggleXLimit = 0;
    engine::Ref<engine::RectTransform> toggleImgTrans;

    void ToggleBtnPressed();
    void UpdateToggle();

    void Awake() override;
    void Start() override;
};
