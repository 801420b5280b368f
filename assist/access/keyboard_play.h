// The whole game from the keyboard: what a player key becomes for the game,
// given the game's record at the moment the key is delivered.
//   1-7          play that column (a tap at the column)
//   Space, Enter draw (button A); on the title, start
//   Escape, M    the menu (a tap on the menu button); while the menu shows,
//                Escape resumes
//   N, R         while the menu shows: a new deal, the same deal again
// Every tap is lifted at a spot that lies in no zone of any screen, so the
// last stylus position never acts on its own. Other keys do nothing here.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_record.h"
#include "game/touch_zones.h"
#include "host/players.h"

namespace assist {

// The keyboard taps at the game's named tap points (game/touch_zones.h) and
// at these two of its own: any touch on the title starts, and a tap is
// lifted where no zone of any screen lies.
constexpr TapPoint kTitleTapPoint{120, 160};
constexpr TapPoint kRestPoint{120, 300};

// The companion, when a player key is delivered: the device events it stands
// for now, in order; none when it means nothing in this state or when the
// pointer holds the stylus (a second touch cannot be made). aCode is the key
// code of button A in the device's key list.
std::vector<host::Event> KeyboardPlay(uint32_t key, const GameRecord& record, bool stylusHeld, uint32_t aCode);

// The column (1..7) a player key plays, or 0.
int ColumnOfKey(uint32_t key);
bool IsDrawKey(uint32_t key);

}  // namespace assist
