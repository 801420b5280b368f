// Every move in words, for players who listen rather than look: one short
// sentence from the game's record before and after a change, or about a key
// that changed nothing. The desktop prints them (kestrel --announce).
#pragma once

#include <string>

#include "game/game_record.h"

namespace assist {

// A record as the player saw it at a step boundary, with the card on top of
// the waste, which the record keeps only by its rank.
struct Moment {
    GameRecord record;
    CardId waste = 0;
};

// The moment after `before` once the game has gone on to `now`: the waste
// card follows the last play, draw or deal.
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

// "7 of hearts", "ace of spades": the card as its picture shows it.
std::string CardName(CardId card);

}  // namespace assist
