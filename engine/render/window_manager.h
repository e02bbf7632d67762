#pragma once
#include <SDL.h>

namespace engine::render {

// A window manager is what makes a full-screen window fill the display (and gives it back its size
// after). On a bare X server (Xvfb, a kiosk) nobody does, so SDL's full screen would leave the window as
// it was while reporting the display's size.
bool WindowManagerRunning(SDL_Window* window);

}  // namespace engine::render
