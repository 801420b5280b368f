/*
 * Builds the spoken sentences from pairs of Moments. NextMoment carries the waste card and the
 * screen left behind from one step boundary to the next. Change compares two records to tell a
 * deal, a menu switch, a draw or a play, finding the played column as the one whose nearest card
 * vanished while the deck stayed the same. Sentence dispatches on the Attempt, and the undo, redo,
 * hint, verdict, panel and quit helpers reuse these same pieces and name cards through CardName.
 */
#include "assist/access/words.h"

#include <cctype>
#include <cstring>

#include "assist/deal_end.h"
#include "game/plays.h"

namespace assist {

namespace {

// The card blocks as the art draws them: 1-13 spades, 14-26 hearts, 27-39
// clubs, 40-52 diamonds.
const char* const kSuits[4] = {"spades", "hearts", "clubs", "diamonds"};
// Index 0 is blank so that Rank's 1..13 index the table directly.
const char* const kRanks[14] = {"",  "ace", "2", "3",  "4",    "5",     "6",
                                "7", "8",   "9", "10", "jack", "queen", "king"};

std::string Number(long value) { return std::to_string(value); }

std::string Cards(long count) { return Number(count) + (count == 1 ? " card" : " cards"); }

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Card 14 gives (13 % 13) + 1 = 1, the ace; card 52 gives 13, the king.
int32_t Rank(CardId card) { return (card - 1) % 13 + 1; }

int TableCards(const GameRecord& g) {
    int cards = 0;
    // The row of each column's nearest card is used as that column's card count, as Position does
    // too, so the sum is the cards left on the table.
    for (int column = 1; column <= COLUMNS; ++column) cards += NearestRow(g, column);
    return cards;
}

// A deal happened between the two: the state went through Deal, or cards
// came back to the table, which only a deal does.
bool Redealt(const GameRecord& before, const GameRecord& now) {
    return (before.gameState == GameState::Deal && now.gameState != GameState::Deal) || TableCards(now) > TableCards(before);
}

bool SameDeck(const GameRecord& a, const GameRecord& b) { return std::memcmp(a.Deck, b.Deck, sizeof a.Deck) == 0; }

// The column whose nearest card left the table between the two, or 0.
int PlayedColumn(const GameRecord& before, const GameRecord& after) {
    // A changed deck means a new deal, not a play, so no column is reported; otherwise the first
    // column whose nearest card is now zero is taken.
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

std::string NoMoreMovesSentence(const GameRecord& g) {
    return "No more moves: the stock is empty and no card plays. Score " + Number(g.score) + ". M: menu for a new deal.";
}

std::string Played(const Moment& before, const Moment& after, int column) {
    const CardId card = before.record.Tableau[column][NearestRow(before.record, column)];
    std::string text = Capitalised(CardName(card)) + " on " + CardName(before.waste) + ". ";
    // An empty row 1 means the whole column is empty; the bonus told is the column number times
    // 100, e.g. 300 for column 3.
    if (after.record.Tableau[column][1] == 0) text += "Column " + Number(column) + " is empty: " + Number(column * 100) + " points. ";
    return text + Score(after.record);
}

std::string Drew(const Moment& before, const Moment& after) {
    const GameRecord& a = after.record;
    std::string text = "Drew " + CardName(after.waste) + ", " +
                       (a.stockLeft == 0 ? std::string("the stock is empty.") : Number(a.stockLeft) + " left.");
    // A score change on a draw is read as the SUPER streak being banked.
    if (a.score != before.record.score) text += " SUPER banked: score " + Number(a.score) + ".";
    return text;
}

std::string Dealt(const Moment& before, const Moment& after) {
    const GameRecord& b = before.record;
    const GameRecord& a = after.record;
    std::string which = "New deal, number ";
    // A carried score wins over a replay; a replay reached from the menu is the same deal again,
    // and any other replay was set before the game; a winnable mark then replaces all of these
    // wordings.
    if (b.carryScore != 0)
        which = "Next deal, number ";
    else if (b.replayDeal != 0 && before.cameFrom == GameState::Menu)
        which = "Same deal again, number ";
    else if (b.replayDeal != 0)
        which = "Deal number ";  // chosen before the game started
    if (before.winnable) which = b.carryScore != 0 ? "Next winnable deal, number " : "New winnable deal, number ";
    return which + Number(a.dealSeed) + ". Waste " + CardName(after.waste) + ", " + Number(a.stockLeft) +
           " in the stock. Score " + Number(a.score) + ".";
}

std::string Change(const Moment& before, const Moment& after) {
    const GameRecord& b = before.record;
    const GameRecord& a = after.record;
    // Screen changes are checked first; only a step from Play to Play or Cleared is then read as a
    // draw (more cards dealt) or as a play.
    if (b.gameState == GameState::Deal && a.gameState == GameState::Play) return Dealt(before, after);
    if (b.gameState == GameState::Play && a.gameState == GameState::Menu)
        return "Menu. Escape: back to the game, N: new deal, R: the same deal again.";
    if (b.gameState == GameState::Menu && a.gameState == GameState::Play) return "Back to the game.";
    if (b.gameState == GameState::Cleared && a.gameState == GameState::Deal) return "Table cleared. Score " + Number(a.score) + ".";
    if (b.gameState != GameState::Play || (a.gameState != GameState::Play && a.gameState != GameState::Cleared)) return "";
    std::string text;
    if (a.cardsDealt > b.cardsDealt) {
        text = Drew(before, after);
    } else {
        const int column = PlayedColumn(b, a);
        if (column == 0) return "";
        text = Played(before, after, column);
    }
    // Said only on the step that first reaches no more moves, not on every later step.
    if (a.gameState == GameState::Play && NoMoreMoves(a) && !NoMoreMoves(b)) text += " " + NoMoreMovesSentence(a);
    return text;
}

std::string ColumnRefused(const Moment& now, int column) {
    const GameRecord& g = now.record;
    const int row = NearestRow(g, column);
    if (row == 0) return "Column " + Number(column) + " is empty.";
    const CardId card = g.Tableau[column][row];
    // A playable card gets no sentence, since the play itself is told when it is made.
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
    // Starts from the old waste and screen; cameFrom changes only when the state does, so it names
    // the screen that was left last.
    Moment next{now, before.waste, before.cameFrom};
    if (now.gameState != before.record.gameState) next.cameFrom = before.record.gameState;
    // The winnable mark survives only while the deal is being made and is dropped at the first
    // step out of Deal.
    next.winnable = before.winnable && now.gameState == GameState::Deal;
    const int played = Redealt(before.record, now) ? 0 : PlayedColumn(before.record, now);
    // A play puts the played card on the waste. Otherwise a deal, a new deck or a draw puts
    // Deck[cardsDealt] there, or 0 when the count lies outside 1..DECK_CARDS. With none of these,
    // the old waste card stays.
    if (played != 0)
        next.waste = before.record.Tableau[played][NearestRow(before.record, played)];
    else if (Redealt(before.record, now) || !SameDeck(before.record, now) || now.cardsDealt != before.record.cardsDealt)
        next.waste = now.cardsDealt >= 1 && now.cardsDealt <= DECK_CARDS ? now.Deck[now.cardsDealt] : 0;
    return next;
}

std::string HintSentence(const Moment& now, const HintWords& hint) {
    const GameRecord& g = now.record;
    const std::string stuck = hint.clearable ? "" : "Cannot be cleared any more. ";
    switch (hint.next) {
        case HintWords::Next::Refused:
            return g.gameState == GameState::Cleared ? "No hint: the table is cleared." : "No hint: no deal on the table.";
        case HintWords::Next::Nothing: return stuck + "No card is left to play.";
        case HintWords::Next::Draw:
            if (!SomeColumnPlays(g)) return stuck + "No card can be played: draw.";
            return stuck + (hint.clearable ? "Hint: draw." : "For the best score: draw.");
        case HintWords::Next::Column: {
            // A column out of range or empty yields no sentence at all.
            const int row = hint.column >= 1 && hint.column <= COLUMNS ? NearestRow(g, hint.column) : 0;
            if (row == 0) return "";
            return stuck + (hint.clearable ? "Hint: " : "For the best score: ") + "column " + Number(hint.column) +
                   ", the " + CardName(g.Tableau[hint.column][row]) + " onto the " + CardName(now.waste) + ".";
        }
    }
    return "";
}

std::string TakeBackSentence(const Moment& undone, const Moment& back) {
    const GameRecord& b = back.record;
    // More cards dealt in the undone moment means a draw was taken back; otherwise PlayedColumn
    // runs from the restored record to the undone one to find the card that went back.
    if (undone.record.cardsDealt > b.cardsDealt)
        return "Took back the draw of the " + CardName(undone.waste) + ", " + Number(b.stockLeft) + " left. " + Score(b);
    const int column = PlayedColumn(b, undone.record);
    if (column == 0) return "";
    return "Took back the " + CardName(b.Tableau[column][NearestRow(b, column)]) + " to column " + Number(column) +
           ". " + Score(b);
}

std::string AgainSentence(const Moment& before, const Moment& again) {
    std::string move = Change(before, again);
    if (move.empty()) return "";
    // e.g. "Drew 5 of spades, 15 left." becomes "Again: drew 5 of spades, 15 left."
    move[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(move[0])));
    return "Again: " + move;
}

std::string VerdictSentence(Outlook outlook) {
    switch (outlook) {
        case Outlook::kClearable: return "Can be cleared.";
        case Outlook::kStuck: return "Cannot be cleared any more.";
        case Outlook::kUnknown:
        case Outlook::kCleared: return "";
    }
    return "";
}

std::string PanelInWords(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        std::string words;
        for (const char c : line)
            if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
        while (!words.empty() && words.back() == ' ') words.pop_back();
        if (words.empty()) continue;
        text += (text.empty() ? "" : " ") + words + (words.back() == '.' ? "" : ".");
    }
    return text;
}

std::string QuitSentence(const Moment& last) {
    const GameRecord& g = last.record;
    // Only states with cards dealt report a score.
    const bool dealt = g.gameState == GameState::Play || g.gameState == GameState::Menu || g.gameState == GameState::Cleared;
    return dealt ? "Kestrel closed. Score " + Number(g.score) + "." : "Kestrel closed.";
}

std::string Sentence(const Moment& before, const Moment& after, Attempt attempt) {
    switch (attempt.kind) {
        case Attempt::Kind::None: return Change(before, after);
        case Attempt::Kind::Column: return ColumnRefused(after, attempt.column);
        // An exhausted stock is the only reason given for a refused draw; otherwise the draw is
        // told when it happens.
        case Attempt::Kind::Draw: return after.record.cardsDealt >= DECK_CARDS ? "No cards left in the stock." : "";
        case Attempt::Kind::Position: return Position(after);
    }
    return "";
}

}  // namespace assist
