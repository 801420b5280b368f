// Follows the game from step to step and says when a step broke the rules:
// the record's invariants during a deal, a model of what each step of each
// state may change (the scoring table, the latch, the menu flags), and the
// status numbers drawn on the board. Used by the soak and the fuzzers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game_record.h"
#include "gfx/surface.h"

namespace soak {

// The game's process-wide state as a step sees it.
struct Snapshot {
    GameRecord record;
    int32_t tapLatch;
    int32_t bannerShown;
    int32_t titleShown;
    int32_t stylusX;
    int32_t stylusY;
    int32_t stylusDown;
    int16_t keys[KEY_SLOTS];
};

Snapshot TakeSnapshot();
// The first field in which `actual` differs from `expected`, or "".
std::string Compare(const Snapshot& expected, const Snapshot& actual);

// Numbers drawn with the digit pictures, read back from a frame laid out like
// the back buffer. Built from the digit pictures as they are loaded.
class NumberReader {
public:
    // False (with why) when two digits cannot be told apart where they show.
    bool Learn(const Image* const digits[10], std::string* why);
    // The digits drawn at (x, y) as DrawNumber places them, at most
    // maxDigits; "?" marks a cell that is neither a digit nor empty.
    std::string Read(const uint16_t* frame, int x, int y, int maxDigits) const;

private:
    // Per digit, 16 rows of the 10 columns (3..12) no neighbour covers; 0 is transparent.
    std::array<std::array<uint16_t, 160>, 10> cells_{};
    bool learned_ = false;
};

class RecordChecker {
public:
    // Checks one step of the main loop. `before` is taken once every message
    // waiting was handled, just before the step; `after` right after it.
    // Returns "" when the step kept every rule, else what broke.
    std::string CheckStep(const Snapshot& before, const Snapshot& after);
    // Checks the SCORE, LEFT and SUPER numbers of a frame against the record;
    // meaningful once a deal was drawn.
    std::string CheckStatus(const NumberReader& reader, const uint16_t* frame, const GameRecord& record) const;

    bool Dealt() const { return dealt_ && !cleared_; }  // a deal is on the table
    bool BoardDrawn() const { return dealt_; }          // the status numbers are on the board
    uint64_t Deals() const { return deals_; }
    uint64_t Plays() const { return plays_; }
    uint64_t Draws() const { return draws_; }
    uint64_t ClearedTables() const { return clearedTables_; }
    // Forget the deal (a new run of the program starts from power-on).
    void Restart();

private:
    std::string CheckDeal(const Snapshot& before, const Snapshot& after);
    std::string CheckInvariants(const GameRecord& g) const;
    Snapshot ExpectPlay(const Snapshot& before, CardId* lastWaste) const;

    bool dealt_ = false;
    bool cleared_ = false;  // the last deal was cleared; its invariants ended there
    CardId lastWaste_ = 0;
    std::array<CardId, DECK_CARDS + 1> deck_{};
    // The cards each seed dealt (cards 1..52; position 0 is 0 until the seed is seen).
    std::vector<std::array<CardId, DECK_CARDS + 1>> decksBySeed_ =
        std::vector<std::array<CardId, DECK_CARDS + 1>>(DEAL_SEEDS);
    uint64_t deals_ = 0, plays_ = 0, draws_ = 0, clearedTables_ = 0;
};

}  // namespace soak
