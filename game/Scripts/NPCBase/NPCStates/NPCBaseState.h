#pragma once
// One behaviour of a pedestrian body; the body owns one object per type for its whole life.
#include "Scripts/NPCBase/NPCStates/NPCStateType.h"
#include "engine/core/routine.h"

class NPCBase;

class NPCBaseState {
public:
    NPCBaseState(NPCStateType type, NPCBase* body) : npcBase(body), npcStateType(type) {}
    virtual ~NPCBaseState() = default;
    NPCBaseState(const NPCBaseState&) = delete;
    NPCBaseState& operator=(const NPCBaseState&) = delete;

    NPCBase* npcBase;
    NPCStateType npcStateType;
    bool stayInUpdateCoroutine = false;

    virtual void EnterState() = 0;
    // The state's update loop, run on the body as a routine right after EnterState.
    virtual engine::Routine UpdateStateCoroutine() = 0;
    virtual void ExitState() = 0;
    virtual void OnSpawn() = 0;
    virtual void OnDeSpawn() = 0;
};
