#include "host/common/picture_check.h"

#include <cstdio>
#include <cstring>

#include "host/common/device_fs.h"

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

namespace {

bool Headed(const unsigned char* h, std::size_t got) { return got >= kPictureHeaderBytes && h[0] == 'B' && h[1] == 'M'; }

uint64_t SizeInHeader(const unsigned char* h) { return h[2] | h[3] << 8 | h[4] << 16 | uint64_t{h[5]} << 24; }

}  // namespace

bool PictureIsWhole(uint64_t size, const unsigned char* header, std::size_t got) {
    return Headed(header, got) && size == SizeInHeader(header);
}

std::string PictureDamage(const std::string& path, uint64_t size, const unsigned char* h, std::size_t got) {
    if (PictureIsWhole(size, h, got)) return "";
    const bool headed = Headed(h, got);
    const uint64_t expected = headed ? SizeInHeader(h) : 0;
    const std::string bytes = std::to_string(size) + " bytes, ";
    return "damaged picture " + path + ": " + bytes +
           (headed ? "expected " + std::to_string(expected) : std::string("no picture header"));
}

void PictureCheck::CheckOpened(const char* devicePath, int fd) {
    uint64_t size = 0;
    unsigned char header[kPictureHeaderBytes];
    if (fd < 0 || !FirstOpening(devicePath) || !devicefs::FileSize(fd, &size)) return;
    const long got = devicefs::FileRead(fd, header, sizeof header);
    devicefs::FileSeek(fd, 0);
    Check(devicePath, size, header, got > 0 ? static_cast<std::size_t>(got) : 0);
}

void PictureCheck::CheckOpened(const char* devicePath, std::FILE* stream) {
    if (stream == nullptr || !FirstOpening(devicePath)) return;
    unsigned char header[kPictureHeaderBytes];
    const std::size_t got = std::fread(header, 1, sizeof header, stream);
    const long size = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    std::rewind(stream);  // back to the start, with no end or error left set
    if (size >= 0) Check(devicePath, static_cast<uint64_t>(size), header, got);
}

void PictureCheck::Check(const char* devicePath, uint64_t size, const unsigned char* header, std::size_t got) {
    if (PictureIsWhole(size, header, got) || !named_.insert(devicePath).second) return;
    std::fprintf(stderr, "kestrel: %s\n", PictureDamage(realPath_(devicePath), size, header, got).c_str());
}

}  // namespace desktop
