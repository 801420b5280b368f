// Every move in words, for players who listen rather than look: one short
// sentence from the game's record before and after a change, or about a key
// that changed nothing. The desktop prints them (kestrel --announce).
#pragma once

#include <string>
#include <vector>

#include "assist/assistant/status_text.h"
#include "game/game_record.h"

namespace assist {

// A record as the player saw it at a step boundary, with the card on top of
// the waste, which the record keeps only by its rank, and the screen the
// present one was reached from (a deal from the title, the menu or a cleared
// table is told differently).
struct Moment {
    GameRecord record;
    CardId waste = 0;
    GameState cameFrom = GameState::Title;
    bool winnable = false;  // a deal coming was drawn among the winnable ones
};

// The moment after `before` once the game has gone on to `now`: the waste
// card follows the last play, draw or deal (every deal, the same one again
// included: the state went through Deal or the table was refilled).
Moment NextMoment(const Moment& before, const GameRecord& now);

// What the player asked for with a key, which the record alone cannot tell.
struct Attempt {
    enum class Kind { None, Column, Draw, Position };
    Kind kind = Kind::None;
    int column = 0;  // Column: 1..7
};

// The one sentence for the player (several short ones on one line), or ""
// when there is nothing to say. With Attempt::None it tells what changed from
// `before` to `after`; with Column or Draw, why the attempt on `after` cannot
// play (nothing when it can: the play is told when made); with Position, the
// whole position of `after`.
std::string Sentence(const Moment& before, const Moment& after, Attempt attempt = {});

// A move taken back, from the moment after it (`undone`) to the moment put
// back: "Took back the 7 of hearts to column 3. Score 52, SUPER 2.", "Took
// back the draw of the 2 of clubs, 16 left. Score 50, SUPER 2."; "" when no
// play or draw lies between them. Called by the undo key.
std::string TakeBackSentence(const Moment& undone, const Moment& back);

// A move done again, in its own words: "Again: drew 5 of spades, 15 left."
// Called by the redo key; "" when no play or draw lies between them.
std::string AgainSentence(const Moment& before, const Moment& again);

// What the undo and redo keys say when they change nothing.
constexpr char kNothingToTakeBack[] = "Nothing to take back.";
constexpr char kNothingToDoAgain[] = "Nothing to do again.";

// "7 of hearts", "ace of spades": the card as its picture shows it.
std::string CardName(CardId card);

// What the assistant answered to H, to be said when its mark is shown.
struct HintWords {
    enum class Next {
        Refused,  // no dealt table to hint on (the title, a deal coming, a cleared table)
        Nothing,  // nothing is left to play
        Draw,
        Column,
    };
    Next next = Next::Nothing;
    int column = 0;          // Column: 1..7, a column that holds a card
    bool clearable = true;   // false: the move is the best-scoring line's
};

// "Hint: column 3, the 4 of hearts onto the 5 of clubs.", "Hint: draw.",
// "No card can be played: draw."; on a table that cannot be cleared any more
// it says so before the best-scoring line's move.
std::string HintSentence(const Moment& now, const HintWords& hint);

// The verdict in words: "Can be cleared.", "Cannot be cleared any more.";
// "" for what the status line does not tell (unknown) or the words already
// told (a cleared table).
std::string VerdictSentence(Outlook outlook);

// The statistics panel's lines as one text: blanks run together, each line a
// sentence.
std::string PanelInWords(const std::vector<std::string>& lines);

// Said once when the game ends after it ran: the score of the deal left.
std::string QuitSentence(const Moment& last);

}  // namespace assist
