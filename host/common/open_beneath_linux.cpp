// Linux (5.6 and later): the kernel resolves the path beneath the root, with
// no window between checking a path and opening it. Older kernels answer
// ENOSYS, and OpenFile falls back to resolving the path itself.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>

#include "host/common/open_beneath.h"

namespace devicefs {

namespace {

// The root folder stays open for the next file below it: a host opens all
// its files below one root, and the game opens some 130 at each start.
struct OpenFolder {
    std::mutex lock;
    std::string path;
    int fd = -1;
};

// The folder's descriptor, or -1; called with the lock held.
int FolderFor(OpenFolder& folder, const std::string& root) {
    if (folder.fd >= 0 && folder.path == root) return folder.fd;
    if (folder.fd >= 0) close(folder.fd);
    folder.fd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    folder.path = folder.fd >= 0 ? root : "";
    return folder.fd;
}

}  // namespace

int OpenBeneath(const std::string& root, const std::string& relative, int flags) {
    static OpenFolder folder;
    const std::lock_guard<std::mutex> held(folder.lock);
    const int at = FolderFor(folder, root);
    if (at < 0) return -1;
    open_how how{};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(syscall(SYS_openat2, at, relative.c_str(), &how, sizeof how));
}

}  // namespace devicefs
