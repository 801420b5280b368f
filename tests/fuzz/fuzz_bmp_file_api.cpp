// LoadBmpFileApi on arbitrary file bytes: no image below one whole pixel
// after the header, otherwise one scaled pixel per 3 bytes after byte 54.
#include <cstddef>
#include <cstdint>

#include "assets/bmp_loader.h"
#include "host/virtual/virtual_device.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

unsigned Scaled(const uint8_t* p) { return ((p[2] * 31u / 255u) << 11) | ((p[1] * 63u / 255u) << 5) | (p[0] * 31u / 255u); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vdev::Reset();  // forgets the last input's file opens
    vdev::SetRoot(fuzz::PrivateRoot());
    fuzz::WriteRootFile("kestrel/images/fuzz.bmp", data, size);
    fuzz::CheckLoadedPicture(data, size, LoadBmpFileApi(u"\\kestrel\\images\\fuzz.bmp"), Scaled);
    return 0;
}
