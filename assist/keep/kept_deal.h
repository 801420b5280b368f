// The deal in play, kept beyond a run of the game: the game now, its undo
// and redo states and what the statistics have counted for the deal, as one
// checked run of bytes. Each state is stored as its difference from the one
// before it (the first from nothing), in runs, so a long history costs little
// more than one snapshot. Bytes from outside are judged whole: a damaged,
// cut, foreign or newer form, or states the game never has, are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "savestate/snapshot.h"

namespace assist {

// What the statistics counted for the deal so far, over all its runs.
struct DealProgress {
    uint32_t carried = 0;  // the score the deal started with (carried from a cleared table)
    uint32_t seconds = 0;  // time played
    uint32_t hints = 0;
    uint32_t undos = 0;
};

// A deal as kept: states oldest first (the undo states, the game now, then
// what redo gives, the next redo first) and which one is now.
struct KeptDeal {
    DealProgress progress;
    std::vector<std::unique_ptr<savestate::Snapshot>> states;
    std::vector<uint32_t> wastes;  // beside each state, the waste card the words name (0: not known)
    std::size_t now = 0;
};

constexpr char kKeptMagic[8] = {'K', 'E', 'S', 'T', 'K', 'E', 'E', 'P'};
constexpr uint32_t kKeptVersion = 1;
constexpr std::size_t kMaxKeptStates = 52;        // 35 plays and 16 draws: 52 moments at most
constexpr std::size_t kMaxKeptBytes = 32u << 20;  // read no further: larger is damage

// The states of a deal as they are (not owned) and the counts, to pack.
struct DealToKeep {
    DealProgress progress;
    std::vector<const savestate::Snapshot*> states;  // as KeptDeal::states
    std::size_t now = 0;
    std::vector<uint32_t> wastes;  // as KeptDeal::wastes; missing ones are 0
};

// Packs deals into their byte form. Remembers the states it packed last, so
// that packing the same history again with one move more only packs what
// changed.
class KeptDealPacker {
public:
    KeptDealPacker();
    ~KeptDealPacker();
    // Called after each move: the byte form of `deal` (1 to kMaxKeptStates states).
    std::vector<uint8_t> Pack(const DealToKeep& deal);

private:
    struct Packed;
    const std::vector<uint8_t>& PackedState(const DealToKeep& deal, std::size_t index);
    std::vector<std::unique_ptr<Packed>> cache_;
};

enum class KeptResult {
    Ok,
    Truncated,      // shorter than its header or its lengths say (an empty file too)
    Foreign,        // not a kept deal of this game
    FutureVersion,  // written by a later version
    Damaged,        // wrong check value, lengths or counts, trailing bytes
    Impossible,     // checks out, but holds states the game never has (a card twice, another deal, no such waste card)
};

KeptResult Unpack(const uint8_t* bytes, std::size_t size, KeptDeal* out);
// Called on bytes from outside (bytes may be null when size is 0). Ok only
// for one whole kept deal of this format whose check values hold and whose
// states are all in play on one deal; *out is written only then.

const char* KeptWhy(KeptResult result);
// One word for a set-aside name: "truncated", "foreign", "future", "damaged", "impossible".

// ---- The runs, exposed for tests and the bench ----
void PackRuns(const uint8_t* now, const uint8_t* before, std::size_t size, std::vector<uint8_t>* out);
// now XOR before (before null: nothing) in runs of 16-bit units; size even.
bool UnpackRuns(const uint8_t* in, std::size_t inSize, const uint8_t* before, std::size_t size, uint8_t* out);
// The inverse: exactly `size` bytes into out, false when the runs do not make them exactly.

}  // namespace assist
