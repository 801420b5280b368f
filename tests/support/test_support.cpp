#include "tests/support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "gfx/surface.h"

namespace testing_support {

void ResetAll() {
    vdev::Reset();
    surface.ClearBackBuffer();
    for (int16_t& slot : surface.keyStates) slot = 0;
}

std::string ArtRoot() {
    const char* root = std::getenv("KESTREL_DEVICE");
    return root != nullptr ? root : vdev::Root();
}

std::string TempFolder(const std::string& name) {
    const char* base = std::getenv("TEST_TMPDIR");
    std::filesystem::path folder = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                                   ("kestrel-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

int CountPixels(int x0, int y0, int x1, int y1, uint16_t colour) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += surface.backBuffer[x + BACK_BUFFER_PITCH * y] == colour;
    return count;
}

}  // namespace testing_support
