#pragma once
// On an interface panel: the medium-rectangle banner shows while the panel is enabled.
#include "engine/core/object.h"

class EnableDisableAd : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
