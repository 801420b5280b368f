// What the browser host offers the program's composition root beside
// host/host.h: the page around the picture.
#pragma once

#include <cstdint>

namespace web {

// Set once by the composition root before the game starts: called each time
// the game is about to run a step with no input waiting (it may read the
// game's record then).
void OnBetweenSteps(void (*callback)());
// The deal on the table, shown under the picture as a link to itself; -1 for none.
void ShowDealNumber(int32_t deal);
// The line under the picture ("" clears it).
void SetStatusText(const char* text);
// One sentence for screen readers (a polite live region).
void Announce(const char* sentence);
// The game's loop has ended with exitCode: the last picture stays, dimmed,
// with "Play again" (or, for a failure, a message saying so).
void GameEnded(int exitCode);

}  // namespace web
