// LoadBmpStdio on arbitrary file bytes: no image below one whole pixel after
// the header, otherwise one pixel per 3 bytes after byte 54, low bits dropped.
// The file always exists, so the loader never ends the process; if it did,
// the fuzzer would report the exit.
#include <cstddef>
#include <cstdint>

#include "assets/bmp_loader.h"
#include "host/virtual/virtual_device.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

unsigned Shifted(const uint8_t* p) { return ((p[2] >> 3u) << 11) | ((p[1] >> 2u) << 5) | (p[0] >> 3u); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vdev::Reset();  // forgets the last input's file opens
    vdev::SetRoot(fuzz::PrivateRoot());
    fuzz::WriteRootFile("kestrel/images/fuzz.bmp", data, size);
    fuzz::CheckLoadedPicture(data, size, LoadBmpStdio("\\kestrel\\images\\fuzz.bmp"), Shifted);
    return 0;
}
