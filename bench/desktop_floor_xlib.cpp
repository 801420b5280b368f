// kestrel-floor-xlib: the least a program can do to put a picture the size of
// the game's window on an X display: connect, map a 480 x 640 window, put one
// picture of a single colour, then repaint it when asked until killed. The
// desktop probe measures it exactly as it measures the game.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kWidth = 480, kHeight = 640;

void Put(Display* display, Window window, XImage* picture) {
    XPutImage(display, window, DefaultGC(display, DefaultScreen(display)), picture, 0, 0, 0, 0, kWidth, kHeight);
    XFlush(display);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kestrel-floor-xlib: no X display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    const long pid = getpid();  // how the probe knows the window
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);

    const int depth = DefaultDepth(display, screen);
    const int pad = depth > 16 ? 32 : 16;
    XImage* picture = XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(depth), ZPixmap, 0,
                                   nullptr, kWidth, kHeight, pad, 0);
    picture->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(picture->bytes_per_line) * kHeight));
    for (unsigned y = 0; y < kHeight; ++y) {
        char* row = picture->data + static_cast<std::size_t>(picture->bytes_per_line) * y;
        if (picture->bits_per_pixel == 32)  // the usual layout, filled without a call per pixel
            std::fill_n(reinterpret_cast<uint32_t*>(row), kWidth, 0x3366CCu);
        else
            for (unsigned x = 0; x < kWidth; ++x) XPutPixel(picture, static_cast<int>(x), static_cast<int>(y), 0x3366CC);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) Put(display, window, picture);
    }
}
