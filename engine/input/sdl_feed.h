#pragma once
// Passes one SDL event on to the input system. Header only, so engine_input itself needs no SDL:
// the app or window that owns SDL's event pump includes it.
#include <SDL.h>

#include "engine/input/input_system.h"

namespace engine {

// windowSize: pixels, for touch positions (SDL gives them normalised). True if the event was input.
inline bool FeedSdlEvent(InputSystem& in, const SDL_Event& e, Vec2 windowSize) {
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
                               Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            in.FeedMouseMove(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                             Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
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
            // Finger ids are 64-bit; fold them into the non-negative ints the system keeps.
            const int id = static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) & 0x3fffffff);
            in.FeedFinger(id, ph, Vec2(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y));
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.ReleaseAll();
            return false;
        default: return false;
    }
}

}  // namespace engine
