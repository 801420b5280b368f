// The undo and redo keys of the deal in play, on the deal's one history
// (UndoHistory, owned by the companion): beside each moment the history
// keeps, the waste card the words name (the record holds only its rank), so
// that what is said after a jump names the card the screen shows; and the
// deal's undos, counted for the statistics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assist/access/words.h"
#include "assist/undo/undo.h"

namespace assist {

class UndoKeys {
public:
    // The history outlives the keys.
    explicit UndoKeys(UndoHistory& history);

    void Look(const Moment& now);
    // Called by the companion at each step boundary and before an undo or
    // redo acts, with the moment the player knows now (the record as the
    // last step left it): lets the history notice a move, and keeps the
    // waste card of the moment it kept. A new deal starts the count again.

    // What an undo or a redo did: whether the game jumped, the moment it
    // jumped to (the record now, with its waste card), and the one sentence
    // that answers the key, never empty.
    struct Jump {
        bool moved = false;
        Moment now;
        std::string sentence;
    };

    Jump Undo(const Moment& now, bool stylusHeld);
    // Called by the companion for the undo key, right after Look(now). Puts
    // the game back as before the deal's last move (UndoHistory::Undo) and
    // counts it; refuses while the stylus is held, and wherever the history
    // refuses (kNothingToTakeBack; in the menu, saying it is the menu).

    Jump Redo(const Moment& now, bool stylusHeld);
    // Called by the companion for the redo key, right after Look(now): the
    // last move taken back is done again (UndoHistory::Redo), or refused.

    uint32_t UndosThisDeal() const { return undos_; }
    // Called by the companion for the statistics, between steps.

    // The waste cards beside the history's moments, oldest first, for whoever
    // keeps the history with the deal; Adopt puts them back beside a history
    // restored with the same numbers of moments.
    struct Wastes {
        std::vector<CardId> undo, redo;
        CardId now = 0;
    };
    Wastes Kept() const { return {undoWaste_, redoWaste_, lastWaste_}; }
    void Adopt(Wastes wastes, uint32_t undosThisDeal);

private:
    void Match();

    UndoHistory& history_;
    std::vector<CardId> undoWaste_;  // beside the history's undo states, in the same order
    std::vector<CardId> redoWaste_;  // beside its redo states
    CardId lastWaste_ = 0;           // the waste at the history's last look
    uint32_t undos_ = 0;
};

}  // namespace assist
