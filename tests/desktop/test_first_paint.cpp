// The desktop host while its window's first paint waits on the display
// server (desktop_e2e.sh runs it in its X server). The paint is held here at
// SDL's update until the test lets it go; meanwhile the game must go on to
// its title without waiting for it: its status line is kept, not waited on,
// and its polls read no events while it presents. Once the paint is let go,
// the next poll that finds nothing new puts up the newest frame and the kept
// title before it reads any event, and the frames in between never show.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/device.h"
#include "host/players.h"

namespace {

constexpr int kDeadlineMs = 10000;  // only ends a hang: the paint is let go long before

std::mutex mutex;
std::condition_variable changed;
std::vector<std::string> seen;  // what reached SDL, in order
bool paintHeld = false;         // the first update has begun and waits
bool paintLetGo = false;

void See(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(what);
}

// The colour at the window's centre, as the update is about to show it.
std::string CentreColour(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return "no surface";
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + surface->h / 2 * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + surface->w / 2 * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    if (r == 0 && g == 0 && b == 0) return "black";
    if (r > 200 && g == 0 && b == 0) return "red";
    if (r == 0 && g > 200 && b == 0) return "green";
    return "another colour";
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The first update (the window's first paint) waits until the test lets it go.
extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    static bool first = true;
    const std::string colour = CentreColour(window);
    if (first) {
        first = false;
        std::unique_lock<std::mutex> lock(mutex);
        paintHeld = true;
        changed.notify_all();
        if (!changed.wait_for(lock, std::chrono::milliseconds(kDeadlineMs), [] { return paintLetGo; }))
            seen.push_back("the first paint ended by the deadline: something waited for it");
    }
    See("paint " + colour);
    return real(window);
}

extern "C" void SDL_SetWindowTitle(SDL_Window* window, const char* title) {
    static const auto real = Real<void (*)(SDL_Window*, const char*)>("SDL_SetWindowTitle");
    See(std::string("title ") + title);
    real(window, title);
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
    static const auto real = Real<int (*)(SDL_Event*)>("SDL_PollEvent");
    See("events");
    return real(event);
}

extern "C" int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    static const auto real = Real<int (*)(SDL_Event*, int)>("SDL_WaitEventTimeout");
    See("events");
    return real(event, timeout);
}

namespace {

void Present(uint16_t colour) {
    uint16_t* frame = host::FrameBegin();
    ASSERT_NE(frame, nullptr);
    for (int y = 0; y < host::kScreenHeight; ++y)
        for (int x = 0; x < host::kScreenWidth; ++x) frame[y * host::kFramePitchPixels + x] = colour;
    host::FrameEnd();
}

// One poll up to the step boundary.
void PollToStep() {
    host::Event event;
    while (host::PollEvent(&event)) {
    }
}

std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
}

// What reached SDL, less the paints' and the title's repeats and the events
// after the first reading: the order the player sees things in.
std::vector<std::string> FirstOfEach(const std::vector<std::string>& all) {
    std::vector<std::string> firsts;
    for (const std::string& what : all)
        if (std::find(firsts.begin(), firsts.end(), what) == firsts.end()) firsts.push_back(what);
    return firsts;
}

constexpr uint16_t kGreen = 0x07E0, kRed = 0xF800;

TEST(FirstPaint, TheGameGoesOnToItsTitleWhileThePaintWaits) {
    ASSERT_TRUE(host::CreateMainWindow("kestrel"));
    ASSERT_TRUE(host::DisplayOpen());
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::milliseconds(kDeadlineMs), [] { return paintHeld; }))
            << "the first paint never began";
        seen.clear();  // the window's own set-up is not the game's
    }
    Present(kGreen);  // a loading line
    host::SetStatusText("Kestrel, titled while the paint waits");
    PollToStep();
    Present(kRed);  // the title
    PollToStep();
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "something reached SDL while its first paint waited";

    {
        std::lock_guard<std::mutex> lock(mutex);
        paintLetGo = true;
    }
    changed.notify_all();
    PollToStep();  // nothing new: this one waits for the paint
    PollToStep();
    EXPECT_EQ(FirstOfEach(Seen()), (std::vector<std::string>{"paint black", "title Kestrel, titled while the paint waits",
                                                               "paint red", "events"}));
}

}  // namespace
