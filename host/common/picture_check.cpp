#include "host/common/picture_check.h"

#include <cstdio>
#include <cstring>

namespace desktop {

bool IsPicture(const char* devicePath) {
    const std::size_t length = std::strlen(devicePath);
    if (length < 4) return false;
    const char* ending = devicePath + length - 4;
    const char bmp[] = ".bmp";
    for (int i = 0; i < 4; ++i) {
        const char c = ending[i] >= 'A' && ending[i] <= 'Z' ? static_cast<char>(ending[i] - 'A' + 'a') : ending[i];
        if (c != bmp[i]) return false;
    }
    return true;
}

std::string PictureDamage(const std::string& path, uint64_t size, const unsigned char* h, std::size_t got) {
    const bool headed = got >= kPictureHeaderBytes && h[0] == 'B' && h[1] == 'M';
    const uint64_t expected = headed ? (h[2] | h[3] << 8 | h[4] << 16 | uint64_t{h[5]} << 24) : 0;
    if (headed && size == expected) return "";
    const std::string bytes = std::to_string(size) + " bytes, ";
    return "damaged picture " + path + ": " + bytes +
           (headed ? "expected " + std::to_string(expected) : std::string("no picture header"));
}

void PictureCheck::Check(const std::string& path, uint64_t size, const unsigned char* header, std::size_t got) {
    const std::string damage = PictureDamage(path, size, header, got);
    if (damage.empty() || !named_.insert(path).second) return;
    std::fprintf(stderr, "kestrel: %s\n", damage.c_str());
}

}  // namespace desktop
