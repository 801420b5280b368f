// The damaged-picture check both desktop hosts make when the game opens one
// of its pictures: a file whose size is not the one its header gives would be
// drawn wrong without a word, so it is named once, in one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace desktop {

// Whether a device path names a picture (".bmp", any case).
bool IsPicture(const char* devicePath);

// Whether a picture of `size` bytes whose first bytes are `header` (`got` of
// them read) is as long as its header says.
bool PictureIsWhole(uint64_t size, const unsigned char* header, std::size_t got);

// The complaint for a picture of `size` bytes whose first bytes are `header`
// (`got` of them read), or "" when it is whole. `path` is how the player
// finds the file.
std::string PictureDamage(const std::string& path, uint64_t size, const unsigned char* header, std::size_t got);

// Says each damaged picture once per run, on standard error. Called by the
// hosts each time the game opens a picture, so a whole one costs nothing
// more than the look at its header: `realPath`, which names the file for the
// player, is asked only for a damaged one.
class PictureCheck {
public:
    using RealPath = std::string (*)(const char* devicePath);
    explicit PictureCheck(RealPath realPath) : realPath_(realPath) {}
    // Whether a picture being opened still needs its look: only the first
    // opening of each in a run does (the game opens some twice in a row).
    bool FirstOpening(const char* devicePath) { return opened_.insert(devicePath).second; }
    void Check(const char* devicePath, uint64_t size, const unsigned char* header, std::size_t got);
    // The hosts' look at a picture the game has just opened as `fd` (-1 when
    // it could not), before the game reads it: on its first opening only,
    // its size and header are read and the file is left at its start again.
    void CheckOpened(const char* devicePath, int fd);
    // The same for a picture opened as a stream (null when it could not be).
    void CheckOpened(const char* devicePath, std::FILE* stream);

private:
    RealPath realPath_;
    std::set<std::string> opened_;
    std::set<std::string> named_;
};

// The header bytes the check reads.
constexpr std::size_t kPictureHeaderBytes = 6;

}  // namespace desktop
