#pragma once
// The rate-us popup: one to five stars pop in, a thanks line shows, and four or five stars pass the
// request on to the store review manager before the popup closes.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"

class RateUsHandler : public engine::Component {
public:
    static constexpr float kStarPopSeconds = 0.25f;
    static constexpr float kStarStepSeconds = 0.1f;
    static constexpr float kThanksSeconds = 2.0f;

    engine::Ref<engine::GameObject> panelObj;
    engine::Ref<engine::GameObject> descTxtObj;
    engine::Ref<engine::GameObject> thanksTxtObj;
    engine::Ref<engine::Transform> starsContentTrans;
    // Filled at the first frame; each star's first child is its filled image.
    std::vector<engine::Ref<engine::Button>> starBtnList;

    void Open();
    // Tells the HUD, then hides the popup.
    void Close();
    void ClickOnStar(int starIndex);
    bool rating() const { return rating_; }

    void Start() override;

private:
    engine::Routine RateRoutine(int starIndex);
    bool rating_ = false;
};
