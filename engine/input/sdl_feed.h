#pragma once
// Passes one SDL event on to the input system. Header only, so engine_input itself needs no SDL:
// the app or window that owns SDL's event pump includes it.
#include <SDL.h>

#include "engine/input/input_system.h"

namespace engine {

// windowSize: pixels. SDL's window coordinates grow downwards from the top left (touch ones are
// normalised); the system's screen coordinates grow upwards from the bottom left. True if the event was input.
inline bool FeedSdlEvent(InputSystem& in, const SDL_Event& e, Vec2 windowSize) {
    const auto screen = [&](float x, float y) { return Vec2(x, windowSize.y - y); };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return true;
            in.FeedKey(static_cast<int>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // touch already comes as fingers
            in.FeedMouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN,
                               screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            in.FeedMouseMove(screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                             Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)));
            return true;
        case SDL_MOUSEWHEEL:
            in.FeedMouseWheel(Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            in.FeedGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: in.FeedGamepadAxis(e.caxis.axis, e.caxis.value); return true;
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: in.FeedGamepadRemoved(); return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const PointerPhase ph = e.type == SDL_FINGERDOWN   ? PointerPhase::Down
                                    : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                             : PointerPhase::Move;
            // Finger ids are 64-bit; fold them into the positive ints the system keeps (0 is the mouse).
            const int id = static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) & 0x3fffffff) + 1;
            in.FeedFinger(id, ph, screen(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y));
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.ReleaseAll();
            return false;
        default: return false;
    }
}

}  // namespace engine
