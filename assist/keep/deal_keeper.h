// The deal in play, kept through a closed window, a kill or a page that
// goes: after every move (and when the game ends) the deal's undo history,
// the game now and the statistics' count go to a store (kept_stores.h). At
// the next start the kept deal waits on the title; the first tap or Space
// there puts it back exactly instead of dealing. A kept deal that cannot be
// trusted is set aside and said in one line; a store that cannot be written
// is said once, and the game plays on without keeping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assist/keep/kept_deal.h"
#include "assist/keep/kept_stores.h"
#include "assist/undo/undo.h"
#include "assist/undo/undo_keys.h"

namespace assist {

class DealKeeper {
public:
    using Notice = std::function<void(const std::string&)>;
    // Takes what the store keeps and judges it now; null store: nothing is
    // kept, and `offWhy` is said once.
    DealKeeper(std::unique_ptr<KeptStore> store, Notice notice, const std::string& offWhy = "");
    DealKeeper(const DealKeeper&) = delete;
    DealKeeper& operator=(const DealKeeper&) = delete;

    // The deal waiting on the title, as the status line offers it:
    // "Tap or Space: back to deal 4711 (score 350)"; empty when none waits.
    std::string Offer() const;

    // Called when another deal is asked for at start (a deal by number): the
    // waiting deal will not come back. Its game now and its count, to be
    // recorded as ended; null when none waited.
    std::unique_ptr<KeptDeal> GiveUp();

    // A deal put back: its count so far and the waste cards beside its moments.
    struct Resumed {
        DealProgress progress;
        UndoKeys::Wastes wastes;
    };
    // Called between steps, before the history's look. When the title has
    // just been tapped (the game is about to deal) and a deal waits: puts it
    // back (record, screen, undo and redo) with the player's input as it is
    // now and the touch taken, so it plays nothing more. What the deal
    // brings back; nothing otherwise.
    std::optional<Resumed> ResumeIfAsked(UndoHistory* history);

    // The deal in play as the companion has it, to keep.
    struct InPlay {
        const UndoHistory& history;
        UndoKeys::Wastes wastes;  // beside the history's moments
        DealProgress progress;
    };
    // Called between steps, after the history's look: keeps the deal in play
    // when its history changed, and forgets what is kept once no deal is in
    // play (a new deal, the same deal again, a cleared table).
    void BetweenSteps(const InPlay& deal);

    // Called once the game has ended: keeps a deal in play that has a move,
    // with its count. True when it is kept: it goes on next time, so it has
    // not ended.
    bool Finish(const InPlay& deal);

private:
    void Judge();
    bool Keep(const InPlay& deal);
    void Forget();
    void TurnOff(const std::string& why);

    std::unique_ptr<KeptStore> store_;
    Notice notice_;
    std::unique_ptr<KeptDeal> waiting_;
    bool titleSeen_ = false;
    bool kept_ = false;  // the store holds the deal in play
    std::size_t keptUndo_ = 0, keptRedo_ = 0;
    KeptDealPacker packer_;
};

// The desktop's keeper: `folder` (keep_file::DefaultFolder() when empty),
// made when missing; off, said once, when it cannot be written.
std::unique_ptr<DealKeeper> OpenFileKeeper(const std::string& folder, DealKeeper::Notice notice);

}  // namespace assist
