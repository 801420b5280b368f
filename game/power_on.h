// The game's memory as it is at power-on. Called by whatever runs the
// program, or its steps, more than once in one process: the soak before each
// run, the window-procedure fuzzer before each input, the test fixture.
#pragma once

// The record on the title, the flow's flags down, no stylus and no key held.
// The back buffer and the pictures are left as they are.
void ResetGameMemory();
