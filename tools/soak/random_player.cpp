#include "tools/soak/random_player.h"

#include <utility>

#include "game/game_record.h"
#include "game/plays.h"
#include "gfx/surface.h"
#include "platform/window_proc.h"

namespace soak {

namespace {

host::Event Stylus(host::EventKind kind, int x, int y) {
    return {kind, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0};
}
host::Event Key(bool down, uint32_t code) { return {down ? host::EventKind::KeyDown : host::EventKind::KeyUp, 0, 0, code}; }
host::Event Focus(bool gained) { return {gained ? host::EventKind::FocusGained : host::EventKind::FocusLost, 0, 0, 0}; }

}  // namespace

RandomPlayer::RandomPlayer(uint64_t seed) : rng_(seed) {}

void RandomPlayer::Restart() {
    plan_.clear();
    held_.clear();
    closeSent_ = false;
    quitAsked_ = false;
}

Beat RandomPlayer::Next(bool wantQuit) {
    if (plan_.empty()) Plan(wantQuit);
    Beat beat = plan_.front();
    plan_.pop_front();
    return beat;
}

int RandomPlayer::Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

bool RandomPlayer::Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

uint32_t RandomPlayer::KeyCode(KeySlot slot) { return KeySlotCode(surface.keyList, slot); }

void RandomPlayer::Add(std::vector<host::Event> events, int steps, uint32_t waitMs) {
    plan_.push_back({std::move(events), waitMs, steps});
}

// A touch at (x, y): down, held for some steps, perhaps slid, then lifted.
// Now and then down and up are both handled before the next step.
void RandomPlayer::Tap(int x, int y) {
    if (Chance(0.05)) {
        Add({Stylus(host::EventKind::StylusDown, x, y), Stylus(host::EventKind::StylusUp, x, y)});
        return;
    }
    Add({Stylus(host::EventKind::StylusDown, x, y)}, Chance(0.8) ? 1 : Uniform(2, 4));
    if (Chance(0.1)) {
        x = Uniform(0, 239);
        Add({Stylus(host::EventKind::StylusMove, x, y)}, Uniform(1, 2));
    }
    Add({Stylus(host::EventKind::StylusUp, x, y)});
}

// A tap anywhere in the zone's part of the screen.
void RandomPlayer::TapIn(const TouchZone& zone) {
    const TouchZone z = OnScreen(zone);
    Tap(Uniform(z.left, z.right), Uniform(z.top, z.bottom));
}

void RandomPlayer::Press(KeySlot slot, int holdSteps) {
    Add({Key(true, KeyCode(slot))}, holdSteps);
    Add({Key(false, KeyCode(slot))});
}

std::vector<int> RandomPlayer::PlayableColumns() const {
    const GameRecord& g = gameRecord;
    std::vector<int> columns;
    for (int col = 1; col <= COLUMNS; ++col) {
        for (int row = ROWS; row >= 1; --row) {
            const CardId card = g.Tableau[col][row];
            if (card <= 0) continue;
            if (IsPlayable(RankOf(card), g.wasteRank)) columns.push_back(col);
            break;
        }
    }
    return columns;
}

// The playable column after whose card the most columns play next.
int RandomPlayer::BestColumn(const std::vector<int>& playable) const {
    const GameRecord& g = gameRecord;
    int best = playable.front(), bestFollowers = -1;
    for (int col : playable) {
        int row = ROWS;
        while (g.Tableau[col][row] <= 0) --row;
        const int w = RankOf(g.Tableau[col][row]);
        int followers = 0;
        for (int other = 1; other <= COLUMNS; ++other) {
            for (int r = other == col ? row - 1 : ROWS; r >= 1; --r) {
                const CardId card = g.Tableau[other][r];
                if (card <= 0) continue;
                followers += IsPlayable(RankOf(card), w);
                break;
            }
        }
        if (followers > bestFollowers) {
            best = col;
            bestFollowers = followers;
        }
    }
    return best;
}

void RandomPlayer::Quit() {
    quitAsked_ = true;
    switch (Uniform(0, 2)) {
        case 0: Press(KeySlot::Start); break;
        case 1: TapIn(QUIT_ZONE); break;
        default:
            closeSent_ = true;
            Add({{host::EventKind::Close, 0, 0, 0}});
            break;
    }
}

void RandomPlayer::MenuChoice() {
    const int pick = Uniform(0, 99);
    if (pick < 30) {
        TapIn(NEW_DEAL_ZONE);
    } else if (pick < 45) {
        TapIn(REPLAY_ZONE);
    } else if (pick < 90) {
        TapIn(RESUME_ZONE);
    } else {
        Tap(Uniform(0, SCREEN_LAST_X), Uniform(0, SCREEN_LAST_Y));
    }
}

void RandomPlayer::Plan(bool wantQuit) {
    const GameRecord& g = gameRecord;
    if (wantQuit || Chance(0.0005)) return Quit();
    // Keys left held by an earlier beat are let go sooner or later.
    if (!held_.empty() && Chance(0.3)) {
        std::vector<host::Event> ups;
        for (uint32_t code : held_) ups.push_back(Key(false, code));
        held_.clear();
        return Add(ups);
    }
    switch (g.gameState) {
        case GameState::Title:
            return Chance(0.9) ? Tap(Uniform(0, QUIT_ZONE.left - 1), Uniform(0, SCREEN_LAST_Y)) : Add({}, Uniform(1, 3));
        case GameState::Menu:
            return Chance(0.85) ? MenuChoice() : Add({}, 1);
        case GameState::Deal:
        case GameState::Cleared:
            return Add({}, 1, Chance(0.2) ? static_cast<uint32_t>(Uniform(0, 5000)) : 0);
        case GameState::Play:
            break;
    }
    const std::vector<int> playable = PlayableColumns();
    // Mostly a player who plays what plays and draws when nothing does,
    // so that tables get cleared; otherwise anything at all.
    if (!playable.empty() && Chance(0.75)) return TapIn(ColumnZone(BestColumn(playable)));
    if (playable.empty() && g.cardsDealt < DECK_CARDS && Chance(0.6)) {
        if (Chance(0.5)) return TapIn(STOCK_ZONE);
        return Press(KeySlot::A, Chance(0.8) ? 1 : Uniform(2, 4));
    }
    if (playable.empty() && g.cardsDealt >= DECK_CARDS && Chance(0.6)) {
        // A dead deal: usually a new one from the menu.
        Chance(0.5) ? TapIn(MENU_BUTTON_ZONE) : Press(KeySlot::C);
        return MenuChoice();
    }
    const int pick = Uniform(0, 999);
    if (pick < 250) return TapIn(TABLE_BAND);  // any column
    if (pick < 450) {  // the stock, by touch or by A
        if (Chance(0.5)) return TapIn(STOCK_ZONE);
        if (Chance(0.2)) {  // A held through a few touches: the latch stays set
            Add({Key(true, KeyCode(KeySlot::A))});
            TapIn(TABLE_BAND);
            return Add({Key(false, KeyCode(KeySlot::A))});
        }
        return Press(KeySlot::A, Chance(0.8) ? 1 : Uniform(2, 4));
    }
    if (pick < 500) {  // the menu
        if (Chance(0.5)) TapIn(MENU_BUTTON_ZONE); else Press(KeySlot::C, Uniform(1, 2));
        return MenuChoice();
    }
    if (pick < 580) {  // the banner, held a while, perhaps slid off
        const TouchZone banner = OnScreen(BANNER_ZONE);
        const int x = Uniform(banner.left, banner.right), y = Uniform(banner.top, banner.bottom);
        Add({Stylus(host::EventKind::StylusDown, x, y)}, Uniform(1, 4));
        if (Chance(0.3)) Add({Stylus(host::EventKind::StylusMove, Uniform(0, 239), Uniform(21, 319))}, Uniform(1, 2));
        return Add({Stylus(host::EventKind::StylusUp, Uniform(0, 179), Uniform(20, 319))});
    }
    if (pick < 700) {  // any button, any code; some stay held
        uint32_t code = KeyCode(static_cast<KeySlot>(Uniform(0, KEY_SLOTS - 1)));
        if (code == KeyCode(KeySlot::Start)) code = KeyCode(KeySlot::B);  // Start quits: only in Quit()
        if (Chance(0.2)) code = static_cast<uint32_t>(rng_());
        if (Chance(0.2)) code |= static_cast<uint32_t>(Uniform(1, 0xFFFF)) << 16;  // above bit 15: ignored
        if ((code & 0xFFFF) == KeyCode(KeySlot::Start)) code = KeyCode(KeySlot::B);
        if (Chance(0.3)) {
            held_.push_back(code);
            return Add({Key(true, code)}, Uniform(1, 3));
        }
        Add({Key(true, code)}, Uniform(1, 3));
        return Add({Key(false, code)});
    }
    if (pick < 800) {  // a drag across the board
        int x = Uniform(0, 239), y = Uniform(0, 319);
        if (QUIT_ZONE.Contains(x, y)) y = QUIT_ZONE.bottom + 1;  // not through the quit corner
        Add({Stylus(host::EventKind::StylusDown, x, y)});
        for (int moves = Uniform(1, 6); moves > 0; --moves) {
            x = Uniform(0, 239);
            y = Uniform(20, 319);
            Add({Stylus(host::EventKind::StylusMove, x, y)}, Uniform(0, 1));
        }
        return Add({Stylus(host::EventKind::StylusUp, x, y)});
    }
    if (pick < 860) {  // focus lost and regained, with play in between
        Add({Focus(false)}, Uniform(0, 3));
        if (Chance(0.5)) TapIn(TABLE_BAND);
        return Add({Focus(true)}, Uniform(0, 2));
    }
    if (pick < 910) return Add({}, Uniform(1, 3), static_cast<uint32_t>(Uniform(0, 100000)));  // a wait
    if (pick < 960) return Add({}, Uniform(1, 5));                                            // idle steps
    // Anywhere at all, positions past the screen included, but not the quit corner.
    int x = Chance(0.8) ? Uniform(0, 239) : Uniform(0, 65535), y = Chance(0.8) ? Uniform(0, 319) : Uniform(0, 65535);
    if (QUIT_ZONE.Contains(x, y)) y = QUIT_ZONE.bottom + 1;
    Tap(x, y);
}

}  // namespace soak
