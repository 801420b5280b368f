// posix_memalign for Windows (see posix_memalign.cpp): a block it gives is
// freed by plain free. Linked with -Wl,--wrap=free.
#pragma once

#include <cstddef>

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size);

namespace win32 {

// How many blocks posix_memalign gave that free has not taken back.
int AlignedBlocksHeld();

}  // namespace win32
