#include "assist/access/words.h"

#include <cctype>
#include <cstring>

#include "game/plays.h"

namespace assist {

namespace {

// The card blocks as the art draws them: 1-13 spades, 14-26 hearts, 27-39
// clubs, 40-52 diamonds.
const char* const kSuits[4] = {"spades", "hearts", "clubs", "diamonds"};
const char* const kRanks[14] = {"",  "ace", "2", "3",  "4",    "5",     "6",
                                "7", "8",   "9", "10", "jack", "queen", "king"};

std::string Number(long value) { return std::to_string(value); }

std::string Cards(long count) { return Number(count) + (count == 1 ? " card" : " cards"); }

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

int32_t Rank(CardId card) { return (card - 1) % 13 + 1; }

int NearestRow(const GameRecord& g, int column) {
    for (int row = ROWS; row >= 1; --row)
        if (g.Tableau[column][row] != 0) return row;
    return 0;
}

bool SameDeck(const GameRecord& a, const GameRecord& b) { return std::memcmp(a.Deck, b.Deck, sizeof a.Deck) == 0; }

// The column whose nearest card left the table between the two, or 0.
int PlayedColumn(const GameRecord& before, const GameRecord& after) {
    if (!SameDeck(before, after)) return 0;
    for (int column = 1; column <= COLUMNS; ++column) {
        const int row = NearestRow(before, column);
        if (row != 0 && after.Tableau[column][row] == 0) return column;
    }
    return 0;
}

std::string Score(const GameRecord& g) {
    return "Score " + Number(g.score) + ", SUPER " + Number(g.superBonus) + ".";
}

std::string Played(const Moment& before, const Moment& after, int column) {
    const CardId card = before.record.Tableau[column][NearestRow(before.record, column)];
    std::string text = Capitalised(CardName(card)) + " on " + CardName(before.waste) + ". ";
    if (after.record.Tableau[column][1] == 0) text += "Column " + Number(column) + " is empty: " + Number(column * 100) + " points. ";
    return text + Score(after.record);
}

std::string Drew(const Moment& before, const Moment& after) {
    const GameRecord& a = after.record;
    std::string text = "Drew " + CardName(after.waste) + ", " +
                       (a.stockLeft == 0 ? std::string("the stock is empty.") : Number(a.stockLeft) + " left.");
    if (a.score != before.record.score) text += " SUPER banked: score " + Number(a.score) + ".";
    return text;
}

std::string Dealt(const Moment& before, const Moment& after) {
    const GameRecord& b = before.record;
    const GameRecord& a = after.record;
    const std::string which = b.replayDeal != 0 ? "Same deal again, " : b.carryScore != 0 ? "Next deal, " : "New deal, ";
    return which + "number " + Number(a.dealSeed) + ". Waste " + CardName(after.waste) + ", " + Number(a.stockLeft) +
           " in the stock. Score " + Number(a.score) + ".";
}

std::string Change(const Moment& before, const Moment& after) {
    const GameRecord& b = before.record;
    const GameRecord& a = after.record;
    if (b.gameState == GameState::Deal && a.gameState == GameState::Play) return Dealt(before, after);
    if (b.gameState == GameState::Play && a.gameState == GameState::Menu)
        return "Menu. Escape: back to the game, N: new deal, R: the same deal again.";
    if (b.gameState == GameState::Menu && a.gameState == GameState::Play) return "Back to the game.";
    if (b.gameState == GameState::Cleared && a.gameState == GameState::Deal) return "Table cleared. Score " + Number(a.score) + ".";
    if (b.gameState != GameState::Play || (a.gameState != GameState::Play && a.gameState != GameState::Cleared)) return "";
    if (a.cardsDealt > b.cardsDealt) return Drew(before, after);
    const int column = PlayedColumn(b, a);
    return column != 0 ? Played(before, after, column) : "";
}

std::string ColumnRefused(const Moment& now, int column) {
    const GameRecord& g = now.record;
    const int row = NearestRow(g, column);
    if (row == 0) return "Column " + Number(column) + " is empty.";
    const CardId card = g.Tableau[column][row];
    if (IsPlayable(Rank(card), g.wasteRank)) return "";
    return "Column " + Number(column) + ": the " + CardName(card) + " is not next to the " + CardName(now.waste) + ".";
}

std::string Position(const Moment& now) {
    const GameRecord& g = now.record;
    if (g.gameState == GameState::Title) return "Kestrel. Space or Enter starts a deal; W says the position.";
    std::string text = g.gameState == GameState::Menu ? "The menu is open. " : "";
    text += "Waste " + CardName(now.waste) + ".";
    for (int column = 1; column <= COLUMNS; ++column) {
        const int row = NearestRow(g, column);
        text += " Column " + Number(column) + ": ";
        text += row == 0 ? "empty." : CardName(g.Tableau[column][row]) + ", " + Cards(row) + ".";
    }
    text += " Stock " + Number(g.stockLeft) + ". " + Score(g);
    return text;
}

}  // namespace

std::string CardName(CardId card) {
    if (card < 1 || card > DECK_CARDS) return "no card";
    return std::string(kRanks[Rank(card)]) + " of " + kSuits[(card - 1) / 13];
}

Moment NextMoment(const Moment& before, const GameRecord& now) {
    Moment next{now, before.waste};
    const int played = PlayedColumn(before.record, now);
    if (played != 0)
        next.waste = before.record.Tableau[played][NearestRow(before.record, played)];
    else if (!SameDeck(before.record, now) || now.cardsDealt != before.record.cardsDealt)
        next.waste = now.cardsDealt >= 1 && now.cardsDealt <= DECK_CARDS ? now.Deck[now.cardsDealt] : 0;
    return next;
}

std::string Sentence(const Moment& before, const Moment& after, Attempt attempt) {
    switch (attempt.kind) {
        case Attempt::Kind::None: return Change(before, after);
        case Attempt::Kind::Column: return ColumnRefused(after, attempt.column);
        case Attempt::Kind::Draw: return after.record.cardsDealt >= DECK_CARDS ? "No cards left in the stock." : "";
        case Attempt::Kind::Position: return Position(after);
    }
    return "";
}

}  // namespace assist
