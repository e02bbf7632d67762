#pragma once
// Placeholder of the HUD until its own work lands: the members the order loop calls, with no
// behaviour. Not placed in the gameplay scene.
#include <string>

#include "Scripts/NPCBase/GenderType.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class GameplayUIManager : public engine::Component, public engine::Singleton<GameplayUIManager> {
public:
    engine::Routine Initialize();
    void SetDirectionTxt(const std::string& text, bool state);
    void ShowOrderTimeOutPanel(GenderType genderType);

    // What was last asked of the HUD (it shows nothing yet).
    std::string lastDirectionTxt;
    int orderTimeOutPanelCalls = 0;
    GenderType lastTimeOutGender = GenderType::Male;

    void Awake() override { ClaimInstance(); }
};
