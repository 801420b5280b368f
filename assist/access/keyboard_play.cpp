/*
 * Maps a player key to device events according to the game state. Each tap goes down at its target
 * and lifts at kRestPoint, and a draw becomes a press and release of button A. Nothing is sent
 * while the stylus is held, or in any state other than title, play and menu.
 */
#include "assist/access/keyboard_play.h"

namespace assist {

namespace {

// constexpr so that the static_assert below checks the rest point against every listed zone at
// compile time.
constexpr bool InAnyZone(TapPoint p) {
    for (const TouchZone& zone : {STOCK_ZONE, MENU_BUTTON_ZONE, BANNER_ZONE, TABLE_BAND, NEW_DEAL_ZONE, REPLAY_ZONE,
                                  RESUME_ZONE, QUIT_ZONE})
        if (zone.Contains(p.x, p.y)) return true;
    return false;
}
static_assert(!InAnyZone(kRestPoint), "a tap lifted at the rest point acts on no screen");

host::Event StylusAt(host::EventKind kind, TapPoint point) {
    return {kind, static_cast<uint16_t>(point.x), static_cast<uint16_t>(point.y), 0};
}

std::vector<host::Event> TapAt(TapPoint point) {
    return {StylusAt(host::EventKind::StylusDown, point), StylusAt(host::EventKind::StylusUp, kRestPoint)};
}

std::vector<host::Event> Press(uint32_t code) {
    return {{host::EventKind::KeyDown, 0, 0, code}, {host::EventKind::KeyUp, 0, 0, code}};
}

bool IsMenuKey(uint32_t key) { return key == host::kPlayerKeyEscape || key == 'M'; }

std::vector<host::Event> OnTitle(uint32_t key) {
    return IsDrawKey(key) ? TapAt(kTitleTapPoint) : std::vector<host::Event>{};
}

std::vector<host::Event> InPlay(uint32_t key, uint32_t aCode) {
    // Checked in this order: a column key, then draw, then menu; key '3' gives a tap at column 3.
    if (ColumnOfKey(key) != 0) return TapAt(ColumnTap(ColumnOfKey(key)));
    if (IsDrawKey(key)) return Press(aCode);
    if (IsMenuKey(key)) return TapAt(MENU_BUTTON_TAP);
    return {};
}

std::vector<host::Event> InMenu(uint32_t key) {
    if (key == host::kPlayerKeyEscape) return TapAt(RESUME_TAP);
    if (key == 'N') return TapAt(NEW_DEAL_TAP);
    if (key == 'R') return TapAt(REPLAY_TAP);
    return {};
}

}  // namespace

// Key '3' gives 3; '0' and keys past '0'+COLUMNS give 0, which callers read as no column.
int ColumnOfKey(uint32_t key) { return key >= '1' && key <= '0' + COLUMNS ? static_cast<int>(key - '0') : 0; }

bool IsDrawKey(uint32_t key) { return key == ' ' || key == host::kPlayerKeyEnter; }

std::vector<host::Event> KeyboardPlay(uint32_t key, const GameRecord& record, bool stylusHeld, uint32_t aCode) {
    if (stylusHeld) return {};
    switch (record.gameState) {
        case GameState::Title: return OnTitle(key);
        case GameState::Play: return InPlay(key, aCode);
        case GameState::Menu: return InMenu(key);
        default: return {};  // dealing or a cleared table: the feed holds keys until play
    }
}

}  // namespace assist
