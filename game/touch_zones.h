// Where the stylus acts: the touch zones the game flow tests the stylus
// against, and for each a point a tap should land on. Every program that taps
// for a player (the soak, the simulator's tests, the scene tool, the fuzzers'
// seeds, keyboard play) aims at these points or picks inside these zones.
#pragma once

#include <cstdint>

#include "game/game_record.h"

// A rectangle of stylus positions, bounds inclusive. An edge at OPEN_EDGE_LOW
// or OPEN_EDGE_HIGH has no bound: positions past the screen fall in too.
struct TouchZone {
    int32_t left, top, right, bottom;
    constexpr bool Contains(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct TapPoint {
    int32_t x, y;
};

constexpr int32_t OPEN_EDGE_LOW = INT32_MIN;
constexpr int32_t OPEN_EDGE_HIGH = INT32_MAX;
// The last visible column and row, the edges a tool's picks stay within.
constexpr int32_t SCREEN_LAST_X = 239;
constexpr int32_t SCREEN_LAST_Y = 319;

// ---- Play ----
constexpr TouchZone STOCK_ZONE{OPEN_EDGE_LOW, 269, 33, OPEN_EDGE_HIGH};
constexpr TouchZone MENU_BUTTON_ZONE{OPEN_EDGE_LOW, OPEN_EDGE_LOW, 49, 19};
constexpr TouchZone BANNER_ZONE{81, OPEN_EDGE_LOW, 159, 19};
// A tap in this band plays the column under it (COLUMN_SPAN wide each).
constexpr TouchZone TABLE_BAND{OPEN_EDGE_LOW, 21, OPEN_EDGE_HIGH, 267};
constexpr int32_t COLUMN_SPAN = 34;
// ---- Menu: the items of the panel ----
constexpr TouchZone NEW_DEAL_ZONE{OPEN_EDGE_LOW, 18, 63, 44};
constexpr TouchZone REPLAY_ZONE{OPEN_EDGE_LOW, 46, 63, 67};
constexpr TouchZone RESUME_ZONE{OPEN_EDGE_LOW, 69, 63, 88};
// ---- Every screen: the quit gesture, also with the stylus up ----
constexpr TouchZone QUIT_ZONE{181, OPEN_EDGE_LOW, OPEN_EDGE_HIGH, 19};

// The column a table tap at x plays: 1..7, or 8 and more past the last.
constexpr int32_t ColumnUnder(int32_t x) { return x / COLUMN_SPAN + 1; }
// The column's share of the table band, for tools that tap anywhere in it.
constexpr TouchZone ColumnZone(int32_t col) {
    return {(col - 1) * COLUMN_SPAN, TABLE_BAND.top, col * COLUMN_SPAN - 1, TABLE_BAND.bottom};
}
// The part of a zone on the screen, for tools that pick a position in it.
constexpr TouchZone OnScreen(TouchZone zone) {
    return {zone.left < 0 ? 0 : zone.left, zone.top < 0 ? 0 : zone.top,
            zone.right > SCREEN_LAST_X ? SCREEN_LAST_X : zone.right,
            zone.bottom > SCREEN_LAST_Y ? SCREEN_LAST_Y : zone.bottom};
}

// Column taps lie below every menu item, so a stylus left on a column never
// lies on an item when the menu opens.
constexpr int32_t COLUMN_TAP_Y = 150;
constexpr TapPoint ColumnTap(int32_t col) { return {(col - 1) * COLUMN_SPAN + COLUMN_SPAN / 2, COLUMN_TAP_Y}; }
constexpr TapPoint STOCK_TAP{16, 294};
constexpr TapPoint MENU_BUTTON_TAP{24, 10};
constexpr TapPoint BANNER_TAP{120, 10};
constexpr TapPoint NEW_DEAL_TAP{31, 31};
constexpr TapPoint REPLAY_TAP{31, 56};
constexpr TapPoint RESUME_TAP{31, 78};
constexpr TapPoint QUIT_TAP{210, 10};

namespace touch_zones_checks {
constexpr bool In(TapPoint p, TouchZone z) { return z.Contains(p.x, p.y); }
constexpr bool InAnyMenuItem(TapPoint p) { return In(p, NEW_DEAL_ZONE) || In(p, REPLAY_ZONE) || In(p, RESUME_ZONE); }
constexpr bool ColumnTapsFit() {
    for (int32_t col = 1; col <= COLUMNS; ++col) {
        const TapPoint p = ColumnTap(col);
        if (!In(p, ColumnZone(col)) || ColumnUnder(p.x) != col || InAnyMenuItem(p) || In(p, QUIT_ZONE)) return false;
    }
    return true;
}
static_assert(ColumnTapsFit(), "each column tap plays its column and picks no menu item");
static_assert(In(STOCK_TAP, STOCK_ZONE) && !In(STOCK_TAP, TABLE_BAND), "the stock tap only draws");
static_assert(In(MENU_BUTTON_TAP, MENU_BUTTON_ZONE) && !InAnyMenuItem(MENU_BUTTON_TAP) && !In(MENU_BUTTON_TAP, BANNER_ZONE),
              "the menu button tap opens the menu and, left there, picks no item");
static_assert(In(BANNER_TAP, BANNER_ZONE) && !In(BANNER_TAP, MENU_BUTTON_ZONE) && !In(BANNER_TAP, QUIT_ZONE),
              "the banner tap only shows the banner");
static_assert(In(NEW_DEAL_TAP, NEW_DEAL_ZONE) && !In(NEW_DEAL_TAP, REPLAY_ZONE) && !In(NEW_DEAL_TAP, RESUME_ZONE),
              "one item per menu tap");
static_assert(In(REPLAY_TAP, REPLAY_ZONE) && !In(REPLAY_TAP, NEW_DEAL_ZONE) && !In(REPLAY_TAP, RESUME_ZONE),
              "one item per menu tap");
static_assert(In(RESUME_TAP, RESUME_ZONE) && !In(RESUME_TAP, NEW_DEAL_ZONE) && !In(RESUME_TAP, REPLAY_ZONE),
              "one item per menu tap");
static_assert(In(QUIT_TAP, QUIT_ZONE), "the quit tap quits");
}  // namespace touch_zones_checks
