// Undo and redo of the deal in play, on the save states (savestate/): the
// game's whole state from before each move is kept, and putting it back is
// the undo. A move is a play or a draw; anything else (the banner, the menu,
// a touch that plays nothing) is not one and is never undone on its own.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "savestate/snapshot.h"

namespace assist {

class UndoHistory {
public:
    UndoHistory();
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    void BetweenSteps();
    // Called right before each step (the companion's BetweenSteps, the
    // simulator's idle): notices the move the last step made, if any, and
    // keeps the state from before it; a new move forgets what was undone. A
    // new deal, the title or a cleared table forgets everything.

    bool Undo();
    // Called between steps. In play with a move of this deal to undo: puts
    // the game back as it was right before the last move (record, screen,
    // flags; the stylus, keys and latch stay as they are now, so a held
    // touch never plays again) and keeps the undone move for Redo. Else
    // changes nothing and returns false: on the title, in the menu, on a
    // cleared table, or before the deal's first move.

    bool Redo();
    // Called between steps. In play with an undone move: puts it back, as
    // the game was when it was undone. Else changes nothing and returns false.

    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }

    // ---- The history beyond this run (assist/keep) ----
    struct Timeline {
        std::vector<const savestate::Snapshot*> states;  // the undo states oldest first, the game now, then redo's, the next first
        std::size_t now = 0;                             // the index of the game now
    };
    Timeline Moments() const;
    // Called between steps: the deal in play as the last look saw it in play
    // (in the menu, as it was before it opened); empty before any look in
    // play. Valid until the next call that changes the history.

    void Adopt(std::vector<std::unique_ptr<savestate::Snapshot>> states, std::size_t now);
    // Called between steps, in play, right after the game was put back to
    // states[now]: the others become the undo and redo states, as Moments
    // gave them; what was kept before is forgotten.

private:
    using Kept = std::unique_ptr<savestate::Snapshot>;
    Kept TakeNow();
    void Forget();
    void Spare(Kept kept);
    // Puts the last of `from` back and keeps the game as it is now on `keep`.
    void Switch(std::vector<Kept>* from, std::vector<Kept>* keep);

    Kept last_;                // the game at the last step boundary seen in play; null when none
    std::vector<Kept> spares_; // room for the next looks: a snapshot's first use faults its pages in
    std::vector<Kept> undo_;
    std::vector<Kept> redo_;
};

}  // namespace assist
