// The rules of play and the score: drawing from the stock, playing a
// column's nearest card onto the waste, the SUPER streak, and the timed
// sequence that scores a cleared table.
#pragma once

#include <cstdint>

// True when a card of rank r may go on a waste of rank w: one apart, with
// king and ace next to each other both ways.
bool IsPlayable(int32_t r, int32_t w);
// Turns the next stock card onto the waste, banking the streak. Called only
// while the stock has cards.
void DrawFromStock();
// Plays the nearest card of the column under stylus x if it matches the
// waste. Always ends with a Present.
void PlayColumn(int32_t x);
// The step of a cleared table: banks the streak, shows the bonus stages on
// the clock (about 3.5 s), then leads to a new deal that keeps the score.
void FinishClearedTable();
