// The game's frames on a desktop host: where the game copies one between
// FrameBegin and FrameEnd, and the newest distinct one, shown or waiting for
// the pacer (host/common/frame_pacer.h) to show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "host/device.h"

namespace desktop {

class FrameStore {
public:
    static constexpr std::size_t kPixels = host::kFrameBytes / 2;

    FrameStore();

    // FrameBegin: where the game copies its frame; null while the display is
    // closed (the game then draws nothing).
    uint16_t* Begin(bool displayOpen);
    // FrameEnd: true when the frame begun is new (unlike the newest one), and
    // so the newest now; false for one like it or none begun.
    bool End();
    // ShowFrame: these pixels are the newest frame, whatever they are.
    void Put(const uint16_t* pixels);
    // ShownFrame: the newest frame, all zero before the first; valid as long
    // as the store.
    const uint16_t* Latest() const { return latest_.get(); }

private:
    struct Free {
        void operator()(uint16_t* pixels) const { std::free(pixels); }
    };
    using Pixels = std::unique_ptr<uint16_t, Free>;
    static Pixels ZeroedPixels();
    bool SameAsLatest(const uint16_t* pixels) const;

    bool begun_ = false;
    bool latestWritten_ = false;
    Pixels incoming_;
    Pixels latest_;
};

}  // namespace desktop
