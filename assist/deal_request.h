// Deals by number: a deal's number is the game's deal seed, 0 to 64999. A
// requested deal goes through the game's own replay path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace assist {

// The deal number written in text: decimal digits only, 0 to 64999; nothing otherwise.
std::optional<int32_t> ParseDealNumber(const std::string& text);

// Called before the game starts: the first deal after the title is `deal`
// (the record's replay of a chosen seed), later deals are fresh as usual.
void RequestFirstDeal(int32_t deal);

// The number of the deal on the table, or -1 while none is (the title).
int32_t DealOnTable();

}  // namespace assist
