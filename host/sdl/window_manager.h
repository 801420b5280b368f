// What the desktop asks of X11 itself, beyond SDL: whether a window manager
// looks after the game's window (without one, in a bare X server, requests
// such as full screen are never carried out), and which of the display's
// colour formats SDL can draw into.
#pragma once

#include <SDL.h>

namespace desktop {

// True when the window's display has a window manager or compositor that
// carries out full-screen requests: always on Wayland and other non-X11
// systems; on X11 when one announces itself on the root window.
bool WindowManagerRuns(SDL_Window* window);

// For a window whose plain surface SDL cannot make (a display of 30-bit or
// 8-bit colour): the id of another visual of its X11 display that SDL can
// draw into (true colour of 24, 32, 16 or 15 bits), or 0 when there is none
// or the window is not on X11.
unsigned long DrawableVisualFor(SDL_Window* window);

}  // namespace desktop
