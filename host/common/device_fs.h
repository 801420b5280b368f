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
std::FILE* OpenStream(const std::string& root, const char* devicePath, const char* mode);

}  // namespace devicefs
