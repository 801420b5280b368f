// What the X tools (the window probes of the tests and benchmarks) read of
// another program's window.
#pragma once

#include <X11/Xlib.h>

namespace xwindow {

// The process that owns the window, from its _NET_WM_PID; -1 when it names none.
long WindowPid(Display* display, Window window);

}  // namespace xwindow
