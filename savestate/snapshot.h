// Save states: the game's whole state between two steps, taken and put back
// like an emulator's. A snapshot holds every global of the game's memory
// (the ones game/power_on.h resets: the record, the flow's flags, the stylus
// and the keys as the game last saw them), the back buffer, and the frame the
// host shows. Nothing else changes once the pictures are loaded, and between
// two steps the main loop is always at the same point with an empty message
// queue, so this is all a step reads. The host's own state (its clock, its
// counters, input it holds for later) is not the game's and is not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/device.h"

namespace savestate {

struct Snapshot {
    GameRecord record;
    int32_t tapLatch;
    int32_t bannerShown;
    int32_t titleShown;
    int32_t stylusX;
    int32_t stylusY;
    int32_t stylusDown;
    int16_t keyStates[KEY_SLOTS];
    uint16_t backBuffer[BACK_BUFFER_PIXELS];
    uint16_t shown[host::kFrameBytes / 2];  // the screen, as the host was last given it
};

void Take(Snapshot* out);
// Called between steps (never during one). Copies the game's state and the
// shown frame (host::ShownFrame) into *out; changes nothing.

// What a restore does with the input: the stylus, the keys and the latch
// that holds a touch or press already acted on.
enum class Input {
    Restored,  // as taken: the game goes on exactly as it went on from that moment
    KeptAsNow, // as the game sees them now: the player's hands are where they are
};

void Restore(const Snapshot& snapshot, Input input = Input::Restored);
// Called between steps. Puts the game's state back as taken (the input as
// `input` says), and shows the taken frame (host::ShowFrame). With the input
// restored, the next step runs as it ran after the moment it was taken.

const char* FirstDifference(const Snapshot& a, const Snapshot& b);
// Called by tests and tools: the name of the first part that differs
// ("record", "flags", "stylus", "keys", "back buffer", "shown frame"), or
// null when the two are the same byte for byte.

// ---- The byte form, for keeping a snapshot in a file ----
// A magic, the format version, the body's length, the body (every field
// little-endian, in the order of Snapshot), then a CRC-32 of all before it.

constexpr char kMagic[8] = {'K', 'E', 'S', 'T', 'S', 'A', 'V', 'E'};
constexpr uint32_t kFormatVersion = 1;

std::vector<uint8_t> Serialise(const Snapshot& snapshot);
// Called by whoever keeps a snapshot: its byte form, always the same size
// for one format version.

enum class ParseResult {
    Ok,
    Truncated,      // shorter than its header or its length says
    Foreign,        // not a save state of this game (wrong magic, version 0)
    FutureVersion,  // a save state of a later format
    Damaged,        // wrong check value, wrong length, trailing bytes
    Impossible,     // checks out, but holds values the game never has
};

ParseResult Parse(const uint8_t* bytes, std::size_t size, Snapshot* out);
// Called on bytes from outside. Ok only for exactly one whole snapshot of
// this format whose check value and values hold; *out is written only then.

const char* Describe(ParseResult result);
// A few words for a message: "truncated", "damaged", ...

uint32_t Crc32(const uint8_t* bytes, std::size_t size);
// The CRC-32 zlib computes (polynomial 0xEDB88320, reflected, inverted).

}  // namespace savestate
