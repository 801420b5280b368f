// Opening a file beneath a folder in one call, where the system offers it.
// One part is chosen when a host is linked: open_beneath_linux.cpp (openat2)
// on Linux, open_beneath_posix.cpp (no such call) elsewhere.
#pragma once

#include <string>

namespace devicefs {

// Called by OpenFile. Opens root/relative with the system resolving it
// beneath root (a link or ".." that leads out is refused in the same call),
// or -1 with errno set; errno ENOSYS means the system has no such call and
// the caller resolves the path itself.
int OpenBeneath(const std::string& root, const std::string& relative, int flags);

}  // namespace devicefs
