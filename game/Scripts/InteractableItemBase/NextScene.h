#pragma once
// A fake loading bar that loads build index 1 at its end, whatever scene it stands in.
#include "MenuKit/TimedLoadingBar.h"

class NextScene : public TimedLoadingBar {
public:
    static constexpr int kSceneIndex = 1;

protected:
    void Finish() override;
};
