// One running game per user session: a named mutex, held for the process's
// life. A second start finds it taken, asks the first window to come forward
// and ends.
#pragma once

namespace win32 {

// Whether another start of the game holds the mutex (this one takes it when free).
bool AnotherInstanceRunning();

// Brings the running game's window forward; false when none was found.
bool RaiseRunningInstance();

}  // namespace win32
