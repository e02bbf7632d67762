/*
 * Hands out event tokens that count up from 1.
 */
#include "engine/core/event.h"

namespace engine::detail {

EventToken NextEventToken() {
    static EventToken next = 1;
    return next++;
}

}  // namespace engine::detail
