// Systems without openat2 (the browser's, the BSDs, macOS): no call opens
// beneath a folder, so OpenFile resolves the path itself and checks it stays
// inside the root before opening.
#include <cerrno>

#include "host/common/open_beneath.h"

namespace devicefs {

int OpenBeneath(const std::string&, const std::string&, int) {
    errno = ENOSYS;
    return -1;
}

}  // namespace devicefs
