// The game's files in the browser: the page fetches them in one package and
// hands each over before the game starts; the host reads them from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace web {

// "kestrel/images/add.bmp" for the device path "\kestrel\images\add.bmp"
// (either slash), or "" when the path is not absolute or has a ".." part.
std::string TablePath(const char* devicePath);

class FileTable {
public:
    // Called by the page before the game starts; false for a path TablePath refuses.
    bool Add(const char* devicePath, std::vector<uint8_t> bytes);
    // The host's file calls, as host/device.h promises them: -1 / false / null when refused.
    int Open(const char* devicePath);
    bool Size(int file, uint64_t* size) const;
    bool Seek(int file, uint64_t offset);  // past the end is allowed; reads there give 0 bytes
    long Read(int file, void* buffer, std::size_t count);
    void Close(int file);
    // Reading modes "r" and "rb" only; the stream reads the held bytes.
    std::FILE* OpenStream(const char* devicePath, const char* mode);

private:
    struct OpenFile {
        const std::vector<uint8_t>* bytes;
        uint64_t at;
    };
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<int, OpenFile> open_;
    int nextHandle_ = 3;
};

}  // namespace web
