#pragma once
// A fake loading bar that loads a scene by build index at its end, without the loading panel.
#include "MenuKit/TimedLoadingBar.h"

class NextSceneWithLoading : public TimedLoadingBar {
public:
    int sceneIndexToLoad = 1;

protected:
    void Finish() override;
};
