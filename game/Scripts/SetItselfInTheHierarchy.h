#pragma once
// Placed in scenes; its steps are empty.
#include "engine/core/object.h"

class SetItselfInTheHierarchy : public engine::Component {};
