#include "assist/undo/undo.h"

#include <cstring>
#include <utility>

#include "game/game_record.h"

namespace assist {

namespace {

int NearestRow(const GameRecord& g, int column) {
    for (int row = ROWS; row >= 1; --row)
        if (g.Tableau[column][row] != 0) return row;
    return 0;
}

bool SameDeal(const GameRecord& a, const GameRecord& b) {
    return a.dealSeed == b.dealSeed && std::memcmp(a.Deck, b.Deck, sizeof a.Deck) == 0;
}

// A draw (the stock gave a card) or a play (a column's nearest card left).
bool Moved(const GameRecord& before, const GameRecord& after) {
    if (after.cardsDealt > before.cardsDealt) return true;
    for (int column = 1; column <= COLUMNS; ++column) {
        const int row = NearestRow(before, column);
        if (row != 0 && after.Tableau[column][row] == 0) return true;
    }
    return false;
}

}  // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

// Taking overwrites every byte, so a new one is left uninitialised.
UndoHistory::Kept UndoHistory::TakeNow() {
    Kept now;
    if (spares_.empty()) {
        now.reset(new savestate::Snapshot);
    } else {
        now = std::move(spares_.back());
        spares_.pop_back();
    }
    savestate::Take(now.get());
    return now;
}

void UndoHistory::Spare(Kept kept) {
    if (kept != nullptr) spares_.push_back(std::move(kept));
}

// What a deal kept serves the next one.
void UndoHistory::Forget() {
    Spare(std::move(last_));
    for (std::vector<Kept>* kept : {&undo_, &redo_}) {
        for (Kept& snapshot : *kept) Spare(std::move(snapshot));
        kept->clear();
    }
}

void UndoHistory::BetweenSteps() {
    const GameState state = gameRecord.gameState;
    if (state == GameState::Menu) return;  // the deal waits: resume goes on with it
    if (state != GameState::Play) {
        Forget();
        return;
    }
    Kept now = TakeNow();
    if (last_ != nullptr && !SameDeal(last_->record, now->record)) Forget();
    if (last_ != nullptr && Moved(last_->record, now->record)) {
        undo_.push_back(std::move(last_));
        for (Kept& snapshot : redo_) Spare(std::move(snapshot));
        redo_.clear();
    }
    Spare(std::move(last_));
    last_ = std::move(now);
}

void UndoHistory::Switch(std::vector<Kept>* from, std::vector<Kept>* keep) {
    keep->push_back(std::move(last_));  // the look just before took the game as it is now
    Kept back = std::move(from->back());
    from->pop_back();
    savestate::Restore(*back, savestate::Input::KeptAsNow);
    savestate::Take(back.get());  // with today's input: the next look sees no move
    last_ = std::move(back);
}

bool UndoHistory::Undo() {
    BetweenSteps();  // a step the look has not seen yet may have moved
    if (gameRecord.gameState != GameState::Play || undo_.empty()) return false;
    Switch(&undo_, &redo_);
    return true;
}

bool UndoHistory::Redo() {
    BetweenSteps();
    if (gameRecord.gameState != GameState::Play || redo_.empty()) return false;
    Switch(&redo_, &undo_);
    return true;
}

UndoHistory::Timeline UndoHistory::Moments() const {
    Timeline timeline;
    if (last_ == nullptr) return timeline;
    for (const Kept& state : undo_) timeline.states.push_back(state.get());
    timeline.now = timeline.states.size();
    timeline.states.push_back(last_.get());
    for (auto state = redo_.rbegin(); state != redo_.rend(); ++state) timeline.states.push_back(state->get());
    return timeline;
}

void UndoHistory::Adopt(std::vector<Kept> states, std::size_t now) {
    Forget();
    for (std::size_t i = 0; i < now; ++i) undo_.push_back(std::move(states[i]));
    for (std::size_t i = states.size(); i > now + 1; --i) redo_.push_back(std::move(states[i - 1]));
    Spare(std::move(states[now]));
    last_ = TakeNow();
}

}  // namespace assist
