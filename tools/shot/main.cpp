// kestrel-shot SCENE OUT.png [--scale N] [ARGS...]: draws a scene into the
// back buffer and writes the 240 x 320 screen to a PNG, each pixel scaled up
// N times. kestrel-shot --list names the scenes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "tools/common/png_writer.h"
#include "tools/shot/scenes.h"

namespace {

constexpr int kMaxScale = 16;

int Usage() {
    std::fputs("usage: kestrel-shot SCENE OUT.png [--scale N] [ARGS...] | kestrel-shot --list\n", stderr);
    return 2;
}

bool ParseScale(const char* text, int* scale) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > kMaxScale) return false;
    *scale = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const shot::Scene& scene : shot::Scenes()) std::printf("%-12s %s\n", scene.name, scene.description);
        return 0;
    }
    if (argc < 3 || argv[1][0] == '-' || argv[2][0] == '-') return Usage();

    const shot::Scene* scene = nullptr;
    for (const shot::Scene& candidate : shot::Scenes())
        if (std::strcmp(candidate.name, argv[1]) == 0) scene = &candidate;
    if (scene == nullptr) return Usage();

    int scale = 1;
    std::vector<std::string> args;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0) {
            if (i + 1 >= argc || !ParseScale(argv[i + 1], &scale)) return Usage();
            ++i;
        } else {
            args.emplace_back(argv[i]);
        }
    }

    vdev::Reset();
    surface.ClearBackBuffer();
    if (!scene->draw(args)) return Usage();

    const png::Rgb picture =
        png::From565(surface.backBuffer, BACK_BUFFER_PITCH, host::kScreenWidth, host::kScreenHeight, scale);
    if (!png::Write(argv[2], picture)) {
        std::fprintf(stderr, "kestrel-shot: cannot write %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    return 0;
}
