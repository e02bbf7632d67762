#pragma once
// A fake loading bar that opens a panel at its end and hides itself; the medium-rectangle banner
// shows while it is up.
#include "MenuKit/TimedLoadingBar.h"

class FakeLoading : public TimedLoadingBar {
public:
    engine::Ref<engine::GameObject> NextPanel;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void Finish() override;
};
