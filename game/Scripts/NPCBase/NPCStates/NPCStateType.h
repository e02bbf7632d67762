/*
 * Names the behaviours a pedestrian can be in; None has no state object.
 */
#pragma once
enum class NPCStateType { None = 0, IdleState = 1, Patrol = 2, Walk = 3 };
