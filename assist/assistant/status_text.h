// The assistant's one line for the player: the deal's number, the hints
// taken and, when asked for, whether the table can still be cleared.
#pragma once

#include <cstdint>
#include <string>

namespace assist {

enum class Outlook { kUnknown, kClearable, kStuck, kCleared };

struct StatusFacts {
    bool dealKnown = false;  // false on the title before any deal is chosen
    int32_t deal = 0;
    int hints = 0;
    Outlook outlook = Outlook::kUnknown;  // kUnknown while the verdict is off or not ready
    bool noMoreMoves = false;             // the stock is empty and no card plays
    bool winnable = false;                // the deal was drawn among the winnable ones
    std::string titleOffer;               // on the title: what the first tap does, when it does more than deal
};

// Called by the assistant whenever a fact changes, for example
// "Kestrel · deal 4711 · can be cleared · 2 hints" ("winnable deal 4711"
// when drawn among the winnable ones), or with a deal that
// cannot go on "Kestrel · deal 4711 · no more moves"; on the title with a
// kept deal, the offer alone.
std::string StatusText(const StatusFacts& facts);

}  // namespace assist
