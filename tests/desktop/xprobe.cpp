// kestrel-xprobe: what the desktop test needs to see of the game's window in
// a real X server, and the two window-manager requests it makes without one.
//   window PID TIMEOUT_MS          print the id of PID's mapped top-level window
//   shows WIN REF.png TIMEOUT_MS [X Y W H]
//                                  wait until the window shows REF (a 240 x 320
//                                  frame), in the given screen region or whole,
//                                  crisply scaled and centred on black
//   grab WIN OUT.png               write the window's 240 x 320 screen
//   size WIN                       print the window's size as W H
//   geometry WIN                   print where the window is, as WxH+X+Y
//   resize WIN W H                 move the window to the top-left corner, resize
//                                  it and wait until it has that size
//   close WIN                      ask the window to close, as a title bar would
//   focus WIN|root                 give the keyboard focus to the window, or take it away
//   diff A.png B.png               print how many screen pixels differ and the box
//                                  around them, as N X Y W H (0 0 0 0 0 when none)
//   watch WIN KEY UNTIL TIMEOUT_MS press and release KEY (a keysym name, as a
//                                  keyboard would), then print what the window does,
//                                  in milliseconds of the X server's clock since the
//                                  press: "frame MS" when it is drawn in, "title MS
//                                  TEXT" when its title (_NET_WM_NAME) changes; ends
//                                  a fifth of a second after the first title that
//                                  contains UNTIL (0: damage may be told late), or
//                                  at the timeout (1)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <png.h>
#include <sys/select.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/x_window.h"

namespace {

constexpr int kWidth = 240, kHeight = 320;

// A picture as RGB565 values, the game's own colour depth: the window's
// 8-bit channels and the reference's widened ones meet there exactly.
struct Screen {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kWidth * kHeight);
};

uint16_t To565(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

long NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void SleepMs(long ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

bool ReadPng(const std::string& path, Screen* screen) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (image.width != kWidth || image.height != kHeight ||
        !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    for (int i = 0; i < kWidth * kHeight; ++i) screen->pixels[i] = To565(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return true;
}

bool WritePng(const std::string& path, const Screen& screen) {
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const uint16_t p = screen.pixels[i];
        rgb[i * 3] = static_cast<uint8_t>((p >> 11) << 3);
        rgb[i * 3 + 1] = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
        rgb[i * 3 + 2] = static_cast<uint8_t>((p & 0x1F) << 3);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

struct X {
    Display* display = XOpenDisplay(nullptr);
    ~X() {
        if (display != nullptr) XCloseDisplay(display);
    }
};

// Errors about windows that went away while we looked are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Window FindWindowOf(Display* display, long pid) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            xwindow::WindowPid(display, children[i]) == pid)
            found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The window's picture taken back to the 240 x 320 screen. Fails when the
// picture is not a whole multiple, each screen pixel a uniform block,
// centred on black bars.
bool GrabScreen(Display* display, Window window, Screen* screen, std::string* why) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return *why = "window gone", false;
    const int w = attributes.width, h = attributes.height;
    const int scale = std::min(w / kWidth, h / kHeight);
    if (scale < 1) return *why = "window smaller than the screen", false;
    XImage* image = XGetImage(display, window, 0, 0, w, h, AllPlanes, ZPixmap);
    if (image == nullptr) return *why = "cannot read the window", false;
    const int left = (w - kWidth * scale) / 2, top = (h - kHeight * scale) / 2;
    auto pixel = [&](int x, int y) {
        const unsigned long p = XGetPixel(image, x, y);
        return To565((p & image->red_mask) >> 16, (p & image->green_mask) >> 8, p & image->blue_mask);
    };
    bool crisp = true, black = true;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = (x - left) / scale, sy = (y - top) / scale;
            const bool inside = x >= left && y >= top && sx < kWidth && sy < kHeight;
            if (!inside) {
                black = black && pixel(x, y) == 0;
            } else if ((x - left) % scale == 0 && (y - top) % scale == 0) {
                screen->pixels[sy * kWidth + sx] = pixel(x, y);
            } else {
                crisp = crisp && pixel(x, y) == pixel(left + sx * scale, top + sy * scale);
            }
        }
    }
    XDestroyImage(image);
    if (!crisp) *why = "screen pixels are not uniform blocks";
    if (!black) *why = "the bars around the screen are not black";
    return crisp && black;
}

int Differences(const Screen& a, const Screen& b, int x0, int y0, int w, int h) {
    int count = 0;
    for (int y = y0; y < y0 + h && y < kHeight; ++y)
        for (int x = x0; x < x0 + w && x < kWidth; ++x) count += a.pixels[y * kWidth + x] != b.pixels[y * kWidth + x];
    return count;
}

Window ParseWindow(Display* display, const char* text) {
    return std::strcmp(text, "root") == 0 ? DefaultRootWindow(display) : std::strtoul(text, nullptr, 0);
}

int Shows(Display* display, Window window, int argc, char** argv) {
    Screen reference, seen;
    if (!ReadPng(argv[3], &reference)) return std::fprintf(stderr, "xprobe: cannot read %s\n", argv[3]), 2;
    const long deadline = NowMs() + std::atol(argv[4]);
    const bool region = argc == 9;
    const int x = region ? std::atoi(argv[5]) : 0, y = region ? std::atoi(argv[6]) : 0;
    const int w = region ? std::atoi(argv[7]) : kWidth, h = region ? std::atoi(argv[8]) : kHeight;
    std::string why;
    int differences = -1;
    for (;;) {
        why.clear();
        if (GrabScreen(display, window, &seen, &why)) {
            differences = Differences(seen, reference, x, y, w, h);
            if (differences == 0) return 0;
        }
        if (NowMs() >= deadline) break;
        SleepMs(20);
    }
    const char* dump = std::getenv("XPROBE_DUMP");
    if (dump != nullptr) WritePng(dump, seen);
    std::fprintf(stderr, "xprobe: window does not show %s: %s%s%d pixels differ\n", argv[3], why.c_str(),
                 why.empty() ? "" : "; ", differences);
    return 1;
}

int Resize(Display* display, Window window, int w, int h) {
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(display, False);
    const long deadline = NowMs() + 10000;
    XWindowAttributes attributes;
    while (XGetWindowAttributes(display, window, &attributes) && (attributes.width != w || attributes.height != h)) {
        if (NowMs() >= deadline) return std::fprintf(stderr, "xprobe: window did not take %dx%d\n", w, h), 1;
        SleepMs(20);
    }
    return 0;
}

int Close(Display* display, Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

// The count of screen pixels that differ between two frames and the box around them.
int Diff(const char* a, const char* b) {
    Screen first, second;
    if (!ReadPng(a, &first) || !ReadPng(b, &second))
        return std::fprintf(stderr, "xprobe: cannot read %s or %s\n", a, b), 2;
    int count = 0, left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (first.pixels[y * kWidth + x] == second.pixels[y * kWidth + x]) continue;
            ++count;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (count == 0) return std::printf("0 0 0 0 0\n"), 0;
    return std::printf("%d %d %d %d %d\n", count, left, top, right - left + 1, bottom - top + 1), 0;
}

std::string Title(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success && data != nullptr && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return title;
}

// Waits up to the deadline for the next event; false when none came.
bool NextEvent(Display* display, long deadline, XEvent* event) {
    while (XPending(display) == 0) {
        const long left = deadline - NowMs();
        if (left <= 0) return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        timeval wait{left / 1000, (left % 1000) * 1000};
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
    }
    XNextEvent(display, event);
    return true;
}

// Presses KEY through XTest, right after a property change on a window of
// our own: the server stamps that change with its clock, so the press's
// moment and the window's are read on the same clock.
int Watch(Display* display, Window window, const char* key, const char* until, long timeoutMs) {
    int damageEvents = 0, damageErrors = 0, ignored = 0;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
    if (code == 0 || !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored) ||
        !XDamageQueryExtension(display, &damageEvents, &damageErrors))
        return std::fprintf(stderr, "xprobe: no key %s, or no XTest or Damage in this X server\n", key), 2;
    const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, own, PropertyChangeMask);
    XSelectInput(display, window, PropertyChangeMask);
    XDamageCreate(display, window, XDamageReportRawRectangles);
    const Atom stamp = XInternAtom(display, "KESTREL_XPROBE_STAMP", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    XSync(display, True);  // nothing from before the press
    XChangeProperty(display, own, stamp, XA_INTEGER, 32, PropModeReplace, nullptr, 0);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    long deadline = NowMs() + timeoutMs;
    bool started = false, seen = false;
    Time pressed = 0, lastFrame = 0;
    XEvent event;
    while (NextEvent(display, deadline, &event)) {
        if (event.type == PropertyNotify && event.xproperty.window == own && event.xproperty.atom == stamp) {
            started = true;
            pressed = event.xproperty.time;
        } else if (!started) {
            continue;
        } else if (event.type == damageEvents + XDamageNotify) {
            const Time at = reinterpret_cast<XDamageNotifyEvent*>(&event)->timestamp;
            if (at != lastFrame) std::printf("frame %u\n", static_cast<uint32_t>(at - pressed));
            lastFrame = at;
        } else if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == name) {
            const std::string title = Title(display, window);
            std::printf("title %u %s\n", static_cast<uint32_t>(event.xproperty.time - pressed), title.c_str());
            if (!seen && title.find(until) != std::string::npos) deadline = std::min(deadline, NowMs() + 200);
            seen = seen || title.find(until) != std::string::npos;
        }
        std::fflush(stdout);
    }
    if (seen) return 0;
    std::fprintf(stderr, "xprobe: no title with \"%s\" within %ld ms\n", until, timeoutMs);
    return 1;
}

int Run(Display* display, int argc, char** argv) {
    const std::string command = argv[1];
    if (command == "window" && argc == 4) {
        const long deadline = NowMs() + std::atol(argv[3]);
        for (;;) {
            const Window found = FindWindowOf(display, std::atol(argv[2]));
            if (found != 0) return std::printf("%lu\n", found), 0;
            if (NowMs() >= deadline) return std::fprintf(stderr, "xprobe: no window of process %s\n", argv[2]), 1;
            SleepMs(20);
        }
    }
    const Window window = argc >= 3 ? ParseWindow(display, argv[2]) : 0;
    if (command == "shows" && (argc == 5 || argc == 9)) return Shows(display, window, argc, argv);
    if (command == "grab" && argc == 4) {
        Screen seen;
        std::string why;
        if (!GrabScreen(display, window, &seen, &why)) std::fprintf(stderr, "xprobe: %s\n", why.c_str());
        return WritePng(argv[3], seen) && why.empty() ? 0 : 1;
    }
    if (command == "size" && argc == 3) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) return 1;
        return std::printf("%d %d\n", attributes.width, attributes.height), 0;
    }
    if (command == "geometry" && argc == 3) {
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child;
        if (!XGetWindowAttributes(display, window, &attributes) ||
            !XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child))
            return 1;
        return std::printf("%dx%d+%d+%d\n", attributes.width, attributes.height, x, y), 0;
    }
    if (command == "resize" && argc == 5) return Resize(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "close" && argc == 3) return Close(display, window);
    if (command == "focus" && argc == 3) {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        return 0;
    }
    if (command == "diff" && argc == 4) return Diff(argv[2], argv[3]);
    if (command == "watch" && argc == 6) return Watch(display, window, argv[3], argv[4], std::atol(argv[5]));
    std::fprintf(stderr, "xprobe: bad command (see the top of xprobe.cpp)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    X x;
    if (x.display == nullptr) return std::fprintf(stderr, "xprobe: cannot open the X display\n"), 2;
    XSetErrorHandler(IgnoreErrors);
    return argc < 2 ? 2 : Run(x.display, argc, argv);
}
