/*
 * Reaches past SDL to the native handle of a window's display to answer two questions: is a window
 * manager present, and which true-colour visual can SDL draw into. Each public function first asks
 * SDL for the window's system info. Only when that names X11 does it query the X display;
 * otherwise it gives a fixed answer (a manager assumed, visual 0). The X11 queries are compiled
 * only when SDL's X11 driver is.
 */
#include "host/sdl/window_manager.h"

#include <SDL_syswm.h>

#include <initializer_list>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace desktop {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// A window manager keeping to the common desktop conventions names its own
// check window on the root window.
bool X11WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The atom is only looked up, never created: if no client has interned it, no manager has
    // announced itself.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                         &format, &count, &after, &data) == Success;
    // Only a property of exactly one 32-bit window id counts as a manager, and the buffer X
    // returned is freed in every case.
    const bool named = read && type == XA_WINDOW && format == 32 && count == 1;
    if (data != nullptr) XFree(data);
    return named;
}

// True colour at a depth SDL's window surface knows, the likeliest first.
unsigned long X11DrawableVisual(Display* display) {
    for (const int depth : {24, 32, 16, 15}) {
        XVisualInfo wanted{};
        wanted.screen = DefaultScreen(display);
        wanted.depth = depth;
        wanted.c_class = TrueColor;
        int count = 0;
        XVisualInfo* found =
            XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
        const unsigned long id = found != nullptr && count > 0 ? found[0].visualid : 0;
        if (found != nullptr) XFree(found);
        if (id != 0) return id;
    }
    return 0;
}
#endif

}  // namespace

bool WindowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return X11WindowManagerRuns(info.info.x11.display);
#endif
    return true;
}

unsigned long DrawableVisualFor(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return X11DrawableVisual(info.info.x11.display);
#endif
    return 0;
}

}  // namespace desktop
