#pragma once
// The garage's initialisation: vehicle 0 is always unlocked and the saved equipped vehicle is
// spawned, which is the scene's first vehicle. The garage panel itself comes with the menu.
#include "engine/core/object.h"

class VehicleSelection : public engine::Component {
public:
    void Initialize();
};
