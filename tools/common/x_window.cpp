/*
 * Reads the process id that an X window gives in its _NET_WM_PID property.
 */
#include "tools/common/x_window.h"

#include <X11/Xatom.h>

namespace xwindow {

long WindowPid(Display* display, Window window) {
    // True asks only for an existing atom; None means no client has named it.
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None) return -1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return pid;
}

}  // namespace xwindow
