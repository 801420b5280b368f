// What a desktop host tells its own program beyond the two contracts: both
// the SDL and the Windows host implement this.
#pragma once

#include <string>

namespace desktop {

// True once this start found the game already running and asked it to
// raise its window (this start then ends without playing).
bool RaisedRunningGame();

// The one line a start that raised the running game says; `deal` is the
// --deal asked for, or negative.
inline std::string RunningGameNotice(int deal) {
    return deal >= 0 ? "the running game was raised; deal " + std::to_string(deal) + " was not started"
                     : "the running game was raised";
}

}  // namespace desktop
