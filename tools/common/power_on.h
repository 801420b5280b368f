// The game's memory as it is at power-on, for the tools and tests that run
// the program, or its steps, more than once in one process.
#pragma once

// The record on the title, the flow's flags down, no stylus and no key held.
// The back buffer and the pictures are left as they are.
void ResetGameMemory();
