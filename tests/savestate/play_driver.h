// Plays the game step by step as the main loop would, on the small world of
// the game fixture: taps and presses each followed by a step, legal moves
// read from the record, and a deal replayed from its start.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "game/touch_zones.h"
#include "gfx/surface.h"
#include "savestate/snapshot.h"
#include "solver/solver.h"
#include "tests/support/game_fixture.h"

namespace play_driver {

// Called at each step boundary, right before the step (the undo's look).
inline std::function<void()>& BeforeStep() {
    static std::function<void()> hook;
    return hook;
}

inline void Step() {
    if (BeforeStep()) BeforeStep()();
    RunStep();
}

// Down for one step, up for the next, which releases the latch.
inline void Tap(TapPoint p) {
    game_fixture::SetStylus(p.x, p.y, true);
    Step();
    game_fixture::SetStylus(p.x, p.y, false);
    Step();
}

inline void Press(KeySlot slot) {
    game_fixture::SetKey(slot, true);
    Step();
    game_fixture::SetKey(slot, false);
    Step();
}

inline void Play(solver::Move move) {
    if (move.IsDraw())
        Press(KeySlot::A);
    else
        Tap(ColumnTap(move.column));
}

// Deals seed as a replayed deal does, through one step.
inline void Deal(int seed) {
    gameRecord.gameState = GameState::Deal;
    gameRecord.dealSeed = seed;
    gameRecord.replayDeal = 1;
    Step();
}

inline int NearestRow(int column) {
    for (int row = ROWS; row >= 1; --row)
        if (gameRecord.Tableau[column][row] != 0) return row;
    return 0;
}

// Every move the rules allow now: the columns that play, then a draw.
inline std::vector<solver::Move> LegalMoves() {
    std::vector<solver::Move> moves;
    if (gameRecord.gameState != GameState::Play) return moves;
    for (int column = 1; column <= COLUMNS; ++column) {
        const int row = NearestRow(column);
        if (row != 0 && IsPlayable(CardRank(gameRecord.Tableau[column][row]), gameRecord.wasteRank))
            moves.push_back({column});
    }
    if (gameRecord.cardsDealt < DECK_CARDS) moves.push_back({0});
    return moves;
}

// The world at power-on, seed dealt, then the moves played.
inline void Replay(int seed, const std::vector<solver::Move>& moves) {
    game_fixture::ResetWorld();
    Deal(seed);
    for (const solver::Move& move : moves) Play(move);
}

// The game's whole state as it is now.
inline std::unique_ptr<savestate::Snapshot> TakeNow() {
    auto snapshot = std::make_unique<savestate::Snapshot>();
    savestate::Take(snapshot.get());
    return snapshot;
}

// What the player sees and what the game counts, named where two states
// first differ ("" when alike); the input is left out, since undo and resume
// keep the player's hands where they are.
inline std::string SeenDifference(const savestate::Snapshot& a, const savestate::Snapshot& b) {
    if (std::memcmp(&a.record, &b.record, sizeof a.record) != 0) return "record";
    if (a.bannerShown != b.bannerShown || a.titleShown != b.titleShown) return "flags";
    if (std::memcmp(a.backBuffer, b.backBuffer, sizeof a.backBuffer) != 0) return "back buffer";
    if (std::memcmp(a.shown, b.shown, sizeof a.shown) != 0) return "shown frame";
    return "";
}

}  // namespace play_driver
