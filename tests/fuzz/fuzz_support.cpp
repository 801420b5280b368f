/*
 * Gives the fuzz targets a scratch device root of their own process, writes input bytes into it as
 * files, picks the root that holds the game's art, compares a loaded picture with the raw bytes it
 * came from, and fails by printing and aborting. PrivateRoot makes its folder on first use, and
 * WriteRootFile goes through it, so the folder exists before any file is written; the folder is
 * removed at exit. CheckLoadedPicture releases the image it is given, so the caller must not touch
 * it afterwards.
 */
#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "assets/bmp_loader.h"

#ifndef KESTREL_FUZZ_ART_ROOT
#define KESTREL_FUZZ_ART_ROOT "device"
#endif

namespace fuzz {

const std::string& PrivateRoot() {
    // A function-local static, so the lambda runs once, on the first call, and later calls return
    // the same path.
    static const std::string root = [] {
        namespace fs = std::filesystem;
        // A memory file system when there is one: every input is written out.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id in the name keeps fuzzers running side by side from writing into one
        // another's root.
        const fs::path folder = base / ("kestrel-fuzz-" + std::to_string(::getpid()));
        // Clears whatever an earlier process with the same id left behind.
        fs::remove_all(folder);
        fs::create_directories(folder / "kestrel" / "images");
        // Kept static so that the exit handler, a lambda without captures as std::atexit needs,
        // can still reach the path.
        static const std::string made = folder.string();
        std::atexit([] {
            // The error_code overload, so a failed removal at exit throws nothing.
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return made;
    }();
    return root;
}

void WriteRootFile(const std::string& relativePath, const uint8_t* data, std::size_t size) {
    const std::string path = PrivateRoot() + "/" + relativePath;
    // O_TRUNC matters: without it a short input would keep the tail bytes of the previous, longer
    // input.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot write %s", path.c_str());
    // write may take fewer bytes than asked, so it loops until all are written; a return of 0 or
    // less fails.
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0) Fail("cannot write %s", path.c_str());
        done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
}

std::string ArtRoot() {
    const char* root = std::getenv("KESTREL_DEVICE");
    // An empty KESTREL_DEVICE counts as unset.
    return root != nullptr && *root != '\0' ? root : KESTREL_FUZZ_ART_ROOT;
}

void CheckLoadedPicture(const uint8_t* data, std::size_t size, Image* image,
                        unsigned (*expected)(const uint8_t* bgr)) {
    // With H header bytes, a file of H+2 bytes must give no picture, and one of H+3 bytes gives
    // one pixel.
    if (size < BMP_HEADER_SIZE + 3) {
        if (image != nullptr) Fail("a %zu-byte file gave a picture", size);
        return;
    }
    if (image == nullptr) Fail("a %zu-byte file gave no picture", size);
    // Bytes short of a whole pixel at the end are ignored: H+7 bytes give 2 pixels.
    const std::size_t count = (size - BMP_HEADER_SIZE) / 3;
    if (static_cast<std::size_t>(image->pixelCount) != count)
        Fail("%d pixels from a %zu-byte file, expected %zu", image->pixelCount, size, count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + BMP_HEADER_SIZE + 3 * i;
        if (image->pixels[i] != expected(p))
            Fail("pixel %zu of (%u, %u, %u) is 0x%04X, expected 0x%04X", i, p[0], p[1], p[2], image->pixels[i],
                 expected(p));
    }
    // Reached only when every pixel matched; on a mismatch Fail aborts first.
    ReleaseImage(image);
}

// The message goes to stderr with a "fuzz: " prefix and a newline, then abort makes the fuzzer
// treat the input as a crash and keep it.
void Fail(const char* format, ...) {
    std::fputs("fuzz: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::abort();
}

}  // namespace fuzz
