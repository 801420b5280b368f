// Whether a window manager looks after the game's window: without one (a
// bare X server), requests such as full screen are never carried out.
#pragma once

#include <SDL.h>

namespace desktop {

// True when the window's display has a window manager or compositor that
// carries out full-screen requests: always on Wayland and other non-X11
// systems; on X11 when one announces itself on the root window.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace desktop
