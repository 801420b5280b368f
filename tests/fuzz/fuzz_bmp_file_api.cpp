// LoadBmpFileApi on arbitrary file bytes: no image below one whole pixel
// after the header, otherwise one scaled pixel per 3 bytes after byte 54.
#include <cstddef>
#include <cstdint>

#include "assets/bmp_loader.h"
#include "host/virtual/virtual_device.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vdev::Reset();  // forgets the last input's file opens
    vdev::SetRoot(fuzz::PrivateRoot());
    fuzz::WriteRootFile("kestrel/images/fuzz.bmp", data, size);
    Image* image = LoadBmpFileApi(u"\\kestrel\\images\\fuzz.bmp");
    if (size < BMP_HEADER_SIZE + 3) {
        if (image != nullptr) fuzz::Fail("a %zu-byte file gave a picture", size);
        return 0;
    }
    if (image == nullptr) fuzz::Fail("a %zu-byte file gave no picture", size);
    const std::size_t count = (size - BMP_HEADER_SIZE) / 3;
    if (static_cast<std::size_t>(image->pixelCount) != count)
        fuzz::Fail("%d pixels from a %zu-byte file, expected %zu", image->pixelCount, size, count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + BMP_HEADER_SIZE + 3 * i;
        const unsigned expected = ((p[2] * 31u / 255u) << 11) | ((p[1] * 63u / 255u) << 5) | (p[0] * 31u / 255u);
        if (image->pixels[i] != expected)
            fuzz::Fail("pixel %zu of (%u, %u, %u) is 0x%04X, expected 0x%04X", i, p[0], p[1], p[2], image->pixels[i], expected);
    }
    ReleaseImage(image);
    return 0;
}
