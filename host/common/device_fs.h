// Files under a device root, shared by the backends: a device path
// ("\kestrel\images\add.bmp") names a file below one folder of this machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace devicefs {

// The real path of a device path under root, or "" when the path is not an
// absolute device path or would leave root (a ".." part, or a link that
// points outside).
std::string Resolve(const std::string& root, const char* devicePath);

// A regular file below root, opened for reading; -1 when refused (not a
// regular file, or reached through ".." or a link that leads out of root).
int OpenFile(const std::string& root, const char* devicePath);
bool FileSize(int fd, uint64_t* size);
bool FileSeek(int fd, uint64_t offset);
long FileRead(int fd, void* buffer, std::size_t count);
void FileClose(int fd);
// The same file as a stream; only the reading modes "r" and "rb" are offered.
// Where the C library can make a stream of its own (glibc), a file of up to
// kWholeFileBytes is read whole as it opens and the stream reads from those
// bytes: its reads and seeks then cost no system calls (the game reads each
// picture twice, the first time a hundred bytes at a time), and fileno gives
// -1. A larger file is read from the system as it is asked for.
std::FILE* OpenStream(const std::string& root, const char* devicePath, const char* mode);
constexpr uint64_t kWholeFileBytes = 1024 * 1024;

}  // namespace devicefs
