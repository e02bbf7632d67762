/*
 * Adds click handling to the shared selectable behaviour, with an event without arguments for
 * listeners to subscribe to.
 */
#pragma once
// Buttons.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine
