#pragma once
// The menu kit's fake loading bar: each time it is enabled it fills from 0 over loadingTime seconds
// of game time with a "Loading... N%" line, holds full for 0.1 s, then runs its finish.
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"

class TimedLoadingBar : public engine::Component {
public:
    static constexpr float kHoldSeconds = 0.1f;

    engine::Ref<engine::Image> loadingBar;  // its fill amount is the bar
    engine::Ref<engine::Text> loadingText;
    float loadingTime = 5;

    // "Loading... " and the ratio as a whole percentage, halves to the even neighbour.
    static std::string LoadingLine(float ratio);

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void Finish() = 0;

private:
    engine::Routine Fill();
    engine::RoutineHandle fill_;
};
