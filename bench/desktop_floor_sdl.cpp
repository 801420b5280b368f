// kestrel-floor-sdl: the least SDL does to put a picture the size of the
// game's window on the display, through the same plain window surface the
// game uses: start SDL's video, open a 480 x 640 window, fill it with one
// colour, then repaint it when asked until killed. The desktop probe measures
// it exactly as it measures the game.
#include <SDL.h>

#include <cstdio>

namespace {

void Paint(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x33, 0x66, 0xCC));
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "kestrel-floor-sdl: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 640, 0);
    if (window == nullptr) return 2;
    Paint(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT)  // SDL turns the probe's SIGTERM into SDL_QUIT
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) Paint(window);
    return 0;
}
