#include "assist/undo/undo_keys.h"

#include <algorithm>
#include <utility>

#include "game/game_record.h"

namespace assist {

namespace {

constexpr char kStylusHeldUndo[] = "Nothing taken back while the stylus is held.";
constexpr char kStylusHeldRedo[] = "Nothing done again while the stylus is held.";
constexpr char kMenuUndo[] = "Nothing to take back in the menu.";
constexpr char kMenuRedo[] = "Nothing to do again in the menu.";

// Why a key that changed nothing changed nothing.
std::string Refused(bool stylusHeld, bool undo) {
    if (stylusHeld) return undo ? kStylusHeldUndo : kStylusHeldRedo;
    if (gameRecord.gameState == GameState::Menu) return undo ? kMenuUndo : kMenuRedo;
    return undo ? kNothingToTakeBack : kNothingToDoAgain;
}

bool OnTable(const GameRecord& g, CardId card) {
    for (int column = 1; column <= COLUMNS; ++column)
        for (int row = 1; row <= ROWS; ++row)
            if (g.Tableau[column][row] == card) return true;
    return false;
}

// A waste card nobody kept (a history put back without them): the last drawn
// card when its rank fits, else the first card of the waste's rank that has
// left the table.
CardId GuessedWaste(const GameRecord& g) {
    const bool drawn = g.cardsDealt >= 1 && g.cardsDealt <= DECK_CARDS;
    if (drawn && RankOf(g.Deck[g.cardsDealt]) == g.wasteRank) return g.Deck[g.cardsDealt];
    for (int position = 1; position <= g.cardsDealt && position <= DECK_CARDS; ++position) {
        const CardId card = g.Deck[position];
        if (RankOf(card) == g.wasteRank && !OnTable(g, card)) return card;
    }
    return drawn ? g.Deck[g.cardsDealt] : 0;
}

// Moves the newest waste of `from` to `to`; the one it names, guessed if none was kept.
CardId Switch(std::vector<CardId>* from, std::vector<CardId>* to, CardId now) {
    to->push_back(now);
    const CardId back = from->empty() ? 0 : from->back();
    if (!from->empty()) from->pop_back();
    return back != 0 ? back : GuessedWaste(gameRecord);
}

}  // namespace

UndoKeys::UndoKeys(UndoHistory& history) : history_(history) {}

void UndoKeys::Look(const Moment& now) {
    if (now.record.gameState == GameState::Deal) undos_ = 0;  // a new deal is coming, fresh or replayed
    const std::size_t before = history_.UndoCount();
    history_.BetweenSteps();
    if (history_.UndoCount() == before + 1) undoWaste_.push_back(lastWaste_);
    Match();
    lastWaste_ = now.waste;
}

// The stacks follow the history: forgotten with it, never longer than it.
void UndoKeys::Match() {
    for (auto [wastes, count] : {std::make_pair(&undoWaste_, history_.UndoCount()),
                                 std::make_pair(&redoWaste_, history_.RedoCount())}) {
        wastes->resize(std::min(count, wastes->size()));
        wastes->insert(wastes->begin(), count - wastes->size(), CardId{0});  // unknown: guessed when put back
    }
}

UndoKeys::Jump UndoKeys::Undo(const Moment& now, bool stylusHeld) {
    if (stylusHeld || !history_.Undo()) return {false, now, Refused(stylusHeld, true)};
    ++undos_;
    lastWaste_ = Switch(&undoWaste_, &redoWaste_, now.waste);
    const Moment back{gameRecord, lastWaste_, now.cameFrom};
    return {true, back, TakeBackSentence(now, back)};
}

UndoKeys::Jump UndoKeys::Redo(const Moment& now, bool stylusHeld) {
    if (stylusHeld || !history_.Redo()) return {false, now, Refused(stylusHeld, false)};
    lastWaste_ = Switch(&redoWaste_, &undoWaste_, now.waste);
    const Moment again{gameRecord, lastWaste_, now.cameFrom};
    return {true, again, AgainSentence(now, again)};
}

void UndoKeys::Adopt(Wastes wastes, uint32_t undosThisDeal) {
    undoWaste_ = std::move(wastes.undo);
    redoWaste_ = std::move(wastes.redo);
    lastWaste_ = wastes.now;
    undos_ = undosThisDeal;
    Match();
}

}  // namespace assist
