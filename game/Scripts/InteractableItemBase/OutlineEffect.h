#pragma once
// The highlight outline drawn round an object's meshes: the platform's outline effect, switched on
// and off through the component's enabled flag.
#include "engine/core/visual.h"

using OutlineEffect = engine::OutlineEffect;
