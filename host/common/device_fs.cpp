#include "host/common/device_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "host/common/device_path.h"
#include "host/common/open_beneath.h"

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
    const std::string relative = RelativePath(devicePath);
    if (relative.empty()) return "";
    const std::string path = root + "/" + relative;
    // A link inside the root must not lead outside it either.
    const std::string realRoot = RealPath(root);
    const std::string realFile = RealPath(path);
    if (!realFile.empty() && !IsInside(realRoot, realFile)) return "";
    return path;
}

// A regular file of the device, opened for reading without blocking (a pipe
// or device where a file should be is refused instead of holding the open;
// reads of a regular file never block), or -1.
namespace {

// OpenFile, with the file's size as its opening found it.
int OpenRegularFile(const std::string& root, const char* devicePath, uint64_t* size) {
    const std::string relative = RelativePath(devicePath);
    if (relative.empty()) return -1;
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    int fd = OpenBeneath(root, relative, kFlags);
    if (fd < 0 && errno == ENOSYS) {
        const std::string path = Resolve(root, devicePath);
        fd = path.empty() ? -1 : open(path.c_str(), kFlags);
    }
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // a folder is not a file
        close(fd);
        return -1;
    }
    *size = static_cast<uint64_t>(info.st_size);
    return fd;
}

}  // namespace

int OpenFile(const std::string& root, const char* devicePath) {
    uint64_t size = 0;
    return OpenRegularFile(root, devicePath, &size);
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

namespace {

#if defined(__GLIBC__)
// A file's bytes, read whole, and where the stream over them stands.
struct WholeFile {
    std::vector<char> bytes;
    uint64_t at = 0;
};

ssize_t ReadWhole(void* cookie, char* buffer, size_t size) {
    WholeFile& file = *static_cast<WholeFile*>(cookie);
    if (file.at >= file.bytes.size()) return 0;
    const size_t count = std::min<uint64_t>(size, file.bytes.size() - file.at);
    std::memcpy(buffer, file.bytes.data() + file.at, count);
    file.at += count;
    return static_cast<ssize_t>(count);
}

int SeekWhole(void* cookie, off64_t* offset, int whence) {
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    WholeFile& file = *static_cast<WholeFile*>(cookie);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(file.at)
                                                                      : static_cast<int64_t>(file.bytes.size());
    if (*offset < -base) return -1;  // before the start
    file.at = static_cast<uint64_t>(base + *offset);
    *offset = static_cast<off64_t>(file.at);
    return 0;
}

int CloseWhole(void* cookie) {
    delete static_cast<WholeFile*>(cookie);
    return 0;
}

// The open file `fd` of `size` bytes as a stream over its bytes, read now;
// null (fd left open) when it is too large or cannot be read.
std::FILE* WholeFileStream(int fd, uint64_t size, const char* mode) {
    if (size > kWholeFileBytes) return nullptr;
    auto file = std::make_unique<WholeFile>();
    file->bytes.resize(size);
    const long got = FileRead(fd, file->bytes.data(), file->bytes.size());
    if (got < 0) return nullptr;
    file->bytes.resize(static_cast<size_t>(got));
    std::FILE* stream = fopencookie(file.get(), mode, {ReadWhole, nullptr, SeekWhole, CloseWhole});
    if (stream == nullptr) return nullptr;
    file.release();  // the stream's close frees it
    close(fd);
    return stream;
}
#else
std::FILE* WholeFileStream(int, uint64_t, const char*) { return nullptr; }
#endif

}  // namespace

// Streams are for reading: the game reads its pictures and writes nothing.
std::FILE* OpenStream(const std::string& root, const char* devicePath, const char* mode) {
    if (mode == nullptr || (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0)) return nullptr;
    uint64_t size = 0;
    const int fd = OpenRegularFile(root, devicePath, &size);
    if (fd < 0) return nullptr;
    if (std::FILE* whole = WholeFileStream(fd, size, mode)) return whole;
    std::FILE* stream = fdopen(fd, mode);  // non-blocking changes nothing for a regular file
    if (stream == nullptr) close(fd);
    return stream;
}

}  // namespace devicefs
