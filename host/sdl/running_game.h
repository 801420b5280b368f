// What the desktop host tells its own program beyond the two contracts.
#pragma once

namespace desktop {

// True once this start found the game already running and asked it to
// raise its window (this start then ends without playing).
bool RaisedRunningGame();

}  // namespace desktop
