// Watches the game's record between steps and writes one journal entry each
// time a deal ends: cleared (the cleared-table state was seen), a new deal or
// a replay from the menu, or quit when the game ends in the middle of a deal.
// A deal that ends with no play and no draw made is not written at all.
#pragma once

#include <cstdint>
#include <functional>

#include "assist/stats/stats_journal.h"
#include "game/game_record.h"

namespace assist {

// What the player asked of the players' layer in the deal so far.
struct DealHelp {
    uint32_t hints = 0;  // hints shown (assist/assistant)
    uint32_t undos = 0;  // moves taken back (assist/undo)
};

class DealRecorder {
public:
    using MonotonicMs = std::function<uint64_t()>;  // a clock that never goes back
    using Calendar = std::function<int64_t()>;      // seconds since 1970, UTC
    // The journal must outlive the recorder.
    DealRecorder(Journal* journal, MonotonicMs monotonicMs, Calendar calendar);
    // The recorder of the desktop and the browser: the system's clocks.
    explicit DealRecorder(Journal* journal);

    // Called between steps with the record as the next step will see it and
    // the hints and undos of the current deal so far.
    void Observe(const GameRecord& record, DealHelp helpThisDeal);
    // Whether the deal coming next was drawn among the winnable ones; its
    // entry says so. Called before Observe sees the deal begin.
    void NextDealWinnable(bool winnable) { winnableNext_ = winnable; }
    // Called once when the game has ended: a deal in play ends as quit, or as
    // cleared when its table was cleared.
    void Finish(const GameRecord& record);

    // ---- A deal kept beyond a run (assist/keep) ----
    struct Progress {
        uint32_t carried = 0;  // the score the deal started with
        uint32_t seconds = 0;  // time played, earlier runs included
    };
    // The deal in play so far; zeros when none is.
    Progress InDeal() const;
    // Called right after a kept deal was put back: it goes on from there.
    void Resume(const GameRecord& record, Progress before);
    // Called for a kept deal that will not come back (record: its game when
    // kept): it ends now, with what it counted before.
    void EndKept(const GameRecord& record, Progress before, DealHelp help, DealEnding ending);
    // Called when the deal in play is kept to go on next run: it has not
    // ended, so Finish records nothing for it.
    void Leave() { inDeal_ = false; }

private:
    void Begin(const GameRecord& record);
    void End(const GameRecord& record, DealEnding ending);

    Journal* journal_;
    MonotonicMs monotonicMs_;
    Calendar calendar_;
    bool inDeal_ = false;
    bool clearedSeen_ = false;
    bool winnableNext_ = false;
    bool winnable_ = false;
    uint32_t deal_ = 0;
    uint32_t carried_ = 0;
    DealHelp help_;
    uint64_t startMs_ = 0;
    uint64_t earlierMs_ = 0;  // played in earlier runs, for a kept deal
};

// Cards still on the table of the record.
uint32_t TableCardsLeft(const GameRecord& record);

}  // namespace assist
