#include "host/common/device_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace devicefs {
namespace {

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) return "";
    return buffer;
}

bool IsInside(const std::string& realRoot, const std::string& realPath) {
    if (realRoot.empty() || realPath.empty()) return false;
    if (realRoot == "/") return true;
    return realPath.compare(0, realRoot.size(), realRoot) == 0 &&
           (realPath.size() == realRoot.size() || realPath[realRoot.size()] == '/');
}

}  // namespace

std::string Resolve(const std::string& root, const char* devicePath) {
    if (devicePath == nullptr || (devicePath[0] != '\\' && devicePath[0] != '/')) return "";
    std::string path = root;
    std::string part;
    for (const char* c = devicePath;; ++c) {
        if (*c == '\\' || *c == '/' || *c == '\0') {
            if (part == "..") return "";  // would climb out of the root
            if (!part.empty() && part != ".") path += "/" + part;
            part.clear();
            if (*c == '\0') break;
        } else {
            part += *c;
        }
    }
    // A link inside the root must not lead outside it either.
    const std::string realRoot = RealPath(root);
    const std::string realFile = RealPath(path);
    if (!realFile.empty() && !IsInside(realRoot, realFile)) return "";
    return path;
}

int OpenFile(const std::string& root, const char* devicePath) {
    const std::string path = Resolve(root, devicePath);
    if (path.empty()) return -1;
    // Non-blocking, so that a pipe or device where a file should be is refused
    // below instead of holding the open; reads of a regular file never block.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // a folder is not a file
        close(fd);
        return -1;
    }
    return fd;
}

bool FileSize(int fd, uint64_t* size) {
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    *size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool FileSeek(int fd, uint64_t offset) {
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

long FileRead(int fd, void* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = read(fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

void FileClose(int fd) { close(fd); }

std::FILE* OpenStream(const std::string& root, const char* devicePath, const char* mode) {
    const std::string path = Resolve(root, devicePath);
    if (path.empty()) return nullptr;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    return std::fopen(path.c_str(), mode);
}

}  // namespace devicefs
