#pragma once
// An editor aid only: a line straight up from its object while drawGizmos is set. Nothing of it runs
// in the game.
#include "engine/core/object.h"

class GizmoIndicator : public engine::Component {
public:
    bool drawGizmos = true;
    float distanceForIndicaotr = 20;
};
