// Linux (5.6 and later): the kernel resolves the path beneath the root, with
// no window between checking a path and opening it. Older kernels answer
// ENOSYS, and OpenFile falls back to resolving the path itself.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "host/common/open_beneath.h"

namespace devicefs {

int OpenBeneath(const std::string& root, const std::string& relative, int flags) {
    const int folder = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    open_how how{};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const int fd = static_cast<int>(syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
    const int error = errno;
    close(folder);
    errno = error;
    return fd;
}

}  // namespace devicefs
