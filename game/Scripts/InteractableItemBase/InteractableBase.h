#pragma once
// Base of the objects the player interacts with. Only the completion event exists so far; the
// outline, detection and interaction steps come with their own work.
#include "engine/core/event.h"
#include "engine/core/object.h"

class InteractableBase : public engine::Component {
public:
    engine::Event<> onInteractionStartedEvent;
    engine::Event<> onInteractionCompleted;
    engine::Event<> onInteractionEndedEvent;
};

class PickNDropInteractableBase : public InteractableBase {};
