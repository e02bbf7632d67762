#pragma once
// The HUD, as far as play needs it so far: the members the order loop, the item holder and the
// customer points call, the labels and button the points drive, and the payout of a delivery
// into the wallet. Panels, popups and the button registry come with the HUD's own work.
#include <map>
#include <string>

#include "Scripts/InteractableBtnType.h"
#include "Scripts/NPCBase/GenderType.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui.h"

class GameplayUIManager : public engine::Component, public engine::Singleton<GameplayUIManager> {
public:
    static constexpr float kPayoutWait = 1.0f;
    static constexpr float kPayoutCount = 1.0f;

    // The exit-vehicle button's picture and the pick-up and drop-off labels (may be absent).
    engine::Ref<engine::Image> ExitButttton;
    engine::Ref<engine::Text> Pickup;
    engine::Ref<engine::Text> DropOff;

    // Subscribes to the order completion, whose price this pays out.
    engine::Routine Initialize();
    void SetDirectionTxt(const std::string& text, bool state);
    void ShowOrderTimeOutPanel(GenderType genderType);
    void SetInteractableBtn(InteractableBtnType interactableBtnType, bool state, bool showRewardedVideo);
    void ShowPrompt(const std::string& str);
    void OnOrderCompleted(int itemPrice);

    // What was last asked of the HUD.
    std::string lastDirectionTxt;
    std::string lastPrompt;
    int promptCount = 0;
    int orderTimeOutPanelCalls = 0;
    GenderType lastTimeOutGender = GenderType::Male;
    std::map<InteractableBtnType, bool> buttonShown;

    void Awake() override { ClaimInstance(); }

private:
    engine::Routine OrderCompletedRoutine(int itemPrice);
};
