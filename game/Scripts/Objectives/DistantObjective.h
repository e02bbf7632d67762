#pragma once
// Marks a world object as an objective and hands it, with its icon, to an on-screen marker.
#include <string>

#include "engine/core/object.h"

class DistantObjectiveDisplayer;

class DistantObjective : public engine::Component {
public:
    std::string sprite;
    engine::Ref<DistantObjectiveDisplayer> distantObjectiveDisplayer;
    bool isInitiale = false;

    void Start() override;
    void OnEnable() override;

private:
    void HandOver();
};
