/*
 * Turns the game states seen between steps into one journal entry per deal. Observe begins a deal
 * at the first Play or Menu state, marks a Cleared state, and ends the deal when the Deal state
 * comes; Finish ends a deal still in play. Resume and EndKept rebuild a deal kept from an earlier
 * run on top of Begin, restoring its earlier time and starting score.
 */
#include "assist/stats/stats_recorder.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace assist {

namespace {

constexpr int32_t kFirstDrawnCard = FIRST_WASTE_POSITION;  // cards dealt when a deal starts

uint64_t SteadyMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

uint32_t TableCardsLeft(const GameRecord& record) {
    uint32_t left = 0;
    // Columns and rows are indexed from 1, and each nonzero cell counts as a card.
    for (int column = 1; column <= COLUMNS; ++column)
        for (int row = 1; row <= ROWS; ++row) left += record.Tableau[column][row] != 0;
    return left;
}

DealRecorder::DealRecorder(Journal* journal, MonotonicMs monotonicMs, Calendar calendar)
    : journal_(journal), monotonicMs_(std::move(monotonicMs)), calendar_(std::move(calendar)) {}

DealRecorder::DealRecorder(Journal* journal) : DealRecorder(journal, SteadyMs, Now) {}

void DealRecorder::Observe(const GameRecord& record, DealHelp helpThisDeal) {
    switch (record.gameState) {
        case GameState::Deal:
            // The deal on the table is over; the next step deals another.
            if (inDeal_) {
                // Cleared wins over the other endings; otherwise a nonzero replayDeal makes the
                // end Replay, and anything else is NewDeal.
                End(record, clearedSeen_ ? DealEnding::Cleared
                                         : (record.replayDeal != 0 ? DealEnding::Replay : DealEnding::NewDeal));
            }
            return;
        case GameState::Play:
        case GameState::Menu:
            if (!inDeal_) Begin(record);
            help_ = helpThisDeal;
            return;
        case GameState::Cleared:
            // A Cleared state seen outside a deal marks nothing.
            clearedSeen_ = inDeal_;
            return;
        case GameState::Title:
            return;
    }
}

void DealRecorder::Finish(const GameRecord& record) {
    if (inDeal_) End(record, clearedSeen_ ? DealEnding::Cleared : DealEnding::Quit);
}

void DealRecorder::Begin(const GameRecord& record) {
    inDeal_ = true;
    clearedSeen_ = false;
    // The winnable flag is taken when the deal begins, so a later NextDealWinnable call only
    // affects the deal after it.
    winnable_ = winnableNext_;
    deal_ = static_cast<uint32_t>(record.dealSeed);
    carried_ = record.score;
    help_ = {};
    startMs_ = monotonicMs_();
    earlierMs_ = 0;
}

DealRecorder::Progress DealRecorder::InDeal() const {
    if (!inDeal_) return {};
    const uint64_t ms = earlierMs_ + (monotonicMs_() - startMs_);
    return {carried_, static_cast<uint32_t>(std::min<uint64_t>(ms / 1000, kMaxSeconds))};
}

void DealRecorder::Resume(const GameRecord& record, Progress before) {
    Begin(record);
    carried_ = before.carried;
    // With 90 seconds before, earlierMs_ is 90000, and 30 more seconds of play make the entry's
    // time 120 s.
    earlierMs_ = static_cast<uint64_t>(before.seconds) * 1000;
}

void DealRecorder::EndKept(const GameRecord& record, Progress before, DealHelp help, DealEnding ending) {
    Resume(record, before);
    help_ = help;
    End(record, ending);
}

void DealRecorder::End(const GameRecord& record, DealEnding ending) {
    DealEntry entry;
    entry.deal = deal_;
    entry.ending = ending;
    entry.score = record.score;
    entry.carried = carried_;
    entry.left = ending == DealEnding::Cleared ? 0 : TableCardsLeft(record);
    uint32_t draws = record.cardsDealt > kFirstDrawnCard ? static_cast<uint32_t>(record.cardsDealt - kFirstDrawnCard) : 0;
    // Moves are the cards off the table plus the draws past the first dealt cards: with 4 cards
    // drawn and none off the table, moves is 4.
    entry.moves = static_cast<uint32_t>(TABLE_CARDS) - entry.left + draws;
    entry.hints = help_.hints;
    entry.undos = help_.undos;
    uint64_t elapsedMs = earlierMs_ + (monotonicMs_() - startMs_);
    // The time is capped at kMaxSeconds.
    entry.seconds = static_cast<uint32_t>(std::min<uint64_t>(elapsedMs / 1000, kMaxSeconds));
    entry.date = calendar_();
    entry.winnable = winnable_;
    // A deal left without a play or a draw was only looked at: it is neither played nor quit.
    if (entry.moves > 0 || ending == DealEnding::Cleared) journal_->Record(entry);
    // inDeal_ is reset whether or not an entry was written, so a deal that was only looked at is
    // never recorded later.
    inDeal_ = false;
    clearedSeen_ = false;
}

}  // namespace assist
