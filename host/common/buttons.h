// The device's buttons as every backend names them, and the codes their key
// messages carry: each backend's DefaultKeyCodes gives these.
#pragma once

#include <array>
#include <cstdint>

#include "host/device.h"

namespace host {

// In the key list's order.
enum class Button { Up, Down, Left, Right, A, B, C, Start, None = -1 };

// Eight distinct codes, none of them the extra slots' 0xC0 and 0xC1.
inline constexpr std::array<uint16_t, kButtonCount> kButtonCodes = {0x26, 0x28, 0x25, 0x27, 0xC3, 0xC4, 0xC5, 0x86};

constexpr uint16_t CodeOf(Button button) { return kButtonCodes[static_cast<std::size_t>(button)]; }

}  // namespace host
