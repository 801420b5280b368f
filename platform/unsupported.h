// Used by the platform layer when the game passes a value it never passes:
// such a call fails loudly instead of being faked.
#pragma once

[[noreturn]] void Unsupported(const char* call, long value);
