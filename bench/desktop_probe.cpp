// kestrel-desktop-probe: starts the desktop game in the X server of $DISPLAY
// and measures it from outside, as a player would see it.
//   kestrel-desktop-probe KESTREL IDLE_SECONDS
// prints, one "name value" a line (the idle figures only when IDLE_SECONDS > 0):
//   title_ms        from just before the process starts to its window showing
//                   the title (the window's middle row lit; the start-up texts
//                   leave it black)
//   title_cpu_ms    the CPU time the game had used by then, all its threads
//   idle_title_pct  its CPU over IDLE_SECONDS on the title, in % of one core
//   idle_table_pct  the same on a freshly dealt table (a tap deals)
//   draw_cpu_ms     its CPU per card drawn from the stock (a tap each; each
//                   a new frame to show), over its idle rate
//   idle_empty_pct  its idle CPU once the stock is empty (the game presents
//                   the stock's cross every step)
//   peak_rss_kib    its peak resident memory (VmHWM) by the end
// The window is watched every millisecond, so the figures are a millisecond
// late at most.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/common/x_window.h"

namespace {

double NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void SleepMs(double ms) {
    timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(static_cast<long long>(ms * 1e6) % 1000000000)};
    nanosleep(&pause, nullptr);
}

// CPU time of every thread of the process so far, from the scheduler's
// nanosecond counts (the tick counts of /proc/PID/stat are 10 ms coarse).
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) return -1;
    double total = 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (stat >> ns) total += ns / 1e6;
    }
    closedir(folder);
    return total;
}

long PeakRssKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
    return -1;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // the window may go while we look

// The title fills the screen; the start-up texts are two lines at the top
// of a black screen. So: the middle row lit across its middle half.
bool ShowsTitle(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    const int width = attributes.width, height = attributes.height;
    XImage* row = XGetImage(display, window, 0, height / 2, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (row == nullptr) return false;
    int lit = 0, looked = 0;
    for (int x = width / 4; x < width * 3 / 4; ++x, ++looked) lit += XGetPixel(row, x, 0) != 0;
    XDestroyImage(row);
    return looked > 0 && lit == looked;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrel-desktop-probe KESTREL IDLE_SECONDS\n");
        return 2;
    }
    const double idleMs = std::atof(argv[2]) * 1000;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kestrel-desktop-probe: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double started = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);  // its audio libraries complain without a sound card
        if (quiet >= 0) dup2(quiet, 2);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    // The newest mapped window of the game: its OpenGL path may make one anew.
    Window window = 0;
    double titleMs = -1, titleCpuMs = -1;
    while (titleMs < 0 && NowMs() - started < 30000) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && xwindow::WindowPid(display, event.xmap.window) == pid) window = event.xmap.window;
        }
        if (window != 0 && ShowsTitle(display, window)) {
            titleMs = NowMs() - started;
            titleCpuMs = CpuMs(pid);
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        SleepMs(1);
    }
    if (titleMs < 0) {
        std::fprintf(stderr, "kestrel-desktop-probe: the title never showed\n");
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    std::printf("title_ms %.1f\ntitle_cpu_ms %.1f\n", titleMs, titleCpuMs);
    std::fflush(stdout);

    if (idleMs <= 0) {
        std::printf("peak_rss_kib %ld\n", PeakRssKib(pid));
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        XCloseDisplay(display);
        return 0;
    }
    SleepMs(1000);  // let start-up finish settling
    double before = CpuMs(pid);
    SleepMs(idleMs);
    std::printf("idle_title_pct %.2f\n", (CpuMs(pid) - before) / idleMs * 100);
    // Taps as on the device: one at screen (120, 290) deals (the table it
    // deals has no play there), then sixteen on the stock draw its cards.
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    const auto tap = [&](int x, int y) {
        const std::string command = "xdotool mousemove --window " + std::to_string(window) + " " +
                                    std::to_string(attributes.width * x / 240) + " " +
                                    std::to_string(attributes.height * y / 320) +
                                    " mousedown 1 sleep 0.05 mouseup 1 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    };
    if (tap(120, 290)) {
        SleepMs(1000);
        before = CpuMs(pid);
        SleepMs(idleMs);
        const double idleRate = (CpuMs(pid) - before) / idleMs;
        std::printf("idle_table_pct %.2f\n", idleRate * 100);
        // Each draw is a new frame: the game's CPU per draw, less what it
        // spends idle meanwhile, is mostly the cost of showing a frame.
        const double drawsStarted = NowMs();
        before = CpuMs(pid);
        int draws = 0;
        for (; draws < 16 && tap(10, 300); ++draws) SleepMs(100);
        SleepMs(200);
        const double spent = CpuMs(pid) - before - idleRate * (NowMs() - drawsStarted);
        if (draws > 0) std::printf("draw_cpu_ms %.2f\n", spent / draws);
        // Sixteen draws empty the stock: from now on every step presents its cross.
        SleepMs(1000);
        before = CpuMs(pid);
        SleepMs(idleMs);
        std::printf("idle_empty_pct %.2f\n", (CpuMs(pid) - before) / idleMs * 100);
    }
    std::printf("peak_rss_kib %ld\n", PeakRssKib(pid));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
