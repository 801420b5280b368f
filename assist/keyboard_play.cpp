#include "assist/keyboard_play.h"

#include "game/board.h"

namespace assist {

namespace {

constexpr uint16_t kTableBandMiddle = 150;

std::vector<host::Event> TapAt(TapPoint point) {
    return {{host::EventKind::StylusDown, point.x, point.y, 0},
            {host::EventKind::StylusUp, kRestPoint.x, kRestPoint.y, 0}};
}

std::vector<host::Event> Press(uint32_t code) {
    return {{host::EventKind::KeyDown, 0, 0, code}, {host::EventKind::KeyUp, 0, 0, code}};
}

bool IsMenuKey(uint32_t key) { return key == host::kPlayerKeyEscape || key == 'M'; }

std::vector<host::Event> OnTitle(uint32_t key) {
    return IsDrawKey(key) ? TapAt(kTitleTapPoint) : std::vector<host::Event>{};
}

std::vector<host::Event> InPlay(uint32_t key, uint32_t aCode) {
    if (ColumnOfKey(key) != 0) return TapAt(ColumnTapPoint(ColumnOfKey(key)));
    if (IsDrawKey(key)) return Press(aCode);
    if (IsMenuKey(key)) return TapAt(kMenuButtonTapPoint);
    return {};
}

std::vector<host::Event> InMenu(uint32_t key) {
    if (key == host::kPlayerKeyEscape) return TapAt(kResumeTapPoint);
    if (key == 'N') return TapAt(kNewDealTapPoint);
    if (key == 'R') return TapAt(kReplayTapPoint);
    return {};
}

}  // namespace

// The middle of each zone; the menu items lie in the panel's left 64 pixels.
const TapPoint kTitleTapPoint{120, 160};
const TapPoint kMenuButtonTapPoint{24, 10};
const TapPoint kNewDealTapPoint{30, 31};
const TapPoint kReplayTapPoint{30, 56};
const TapPoint kResumeTapPoint{30, 78};
// In the pile strip right of the stock: no zone of the title, play or menu.
const TapPoint kRestPoint{120, 300};

TapPoint ColumnTapPoint(int column) {
    return {static_cast<uint16_t>(ColumnX(column) + CARD_WIDTH / 2), kTableBandMiddle};
}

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
