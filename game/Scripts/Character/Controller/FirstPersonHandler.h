#pragma once
// A second on-foot behaviour that turns with the camera's forward; the game never selects it.
#include "Scripts/Character/Controller/PlayerBehaviourBase.h"

class FirstPersonHandler : public PlayerBehaviourBase {
public:
    void OnEnable() override;
    void Movement() override;
    void Rotation() override;
};
