#include "tools/soak/random_player.h"

#include <utility>

#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"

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

uint32_t RandomPlayer::KeyCode(int slot) {
    return slot < 8 ? vdev::KeyCode(slot) : 0xC0u + static_cast<uint32_t>(slot - 8);
}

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

void RandomPlayer::Press(int slot, int holdSteps) {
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
            const int r = (card - 1) % 13 + 1, w = g.wasteRank;
            if (r == w + 1 || w == r + 1 || (r == 13 && w == 1) || (r == 1 && w == 13)) columns.push_back(col);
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
        const int w = (g.Tableau[col][row] - 1) % 13 + 1;
        int followers = 0;
        for (int other = 1; other <= COLUMNS; ++other) {
            for (int r = other == col ? row - 1 : ROWS; r >= 1; --r) {
                const CardId card = g.Tableau[other][r];
                if (card <= 0) continue;
                const int rank = (card - 1) % 13 + 1;
                followers += rank == w + 1 || w == rank + 1 || (rank == 13 && w == 1) || (rank == 1 && w == 13);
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
        case 0: Press(SlotIndex(KeySlot::Start)); break;
        case 1: Tap(Uniform(181, 239), Uniform(0, 19)); break;
        default:
            closeSent_ = true;
            Add({{host::EventKind::Close, 0, 0, 0}});
            break;
    }
}

void RandomPlayer::MenuChoice() {
    const int pick = Uniform(0, 99);
    if (pick < 30) {
        Tap(Uniform(0, 63), Uniform(18, 44));  // new deal
    } else if (pick < 45) {
        Tap(Uniform(0, 63), Uniform(46, 67));  // replay
    } else if (pick < 90) {
        Tap(Uniform(0, 63), Uniform(69, 88));  // resume
    } else {
        Tap(Uniform(0, 239), Uniform(0, 319));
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
            return Chance(0.9) ? Tap(Uniform(0, 179), Uniform(0, 319)) : Add({}, Uniform(1, 3));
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
    if (!playable.empty() && Chance(0.75)) return Tap((BestColumn(playable) - 1) * 34 + Uniform(0, 33), Uniform(21, 267));
    if (playable.empty() && g.cardsDealt < DECK_CARDS && Chance(0.6)) {
        if (Chance(0.5)) return Tap(Uniform(0, 33), Uniform(269, 319));
        return Press(SlotIndex(KeySlot::A), Chance(0.8) ? 1 : Uniform(2, 4));
    }
    if (playable.empty() && g.cardsDealt >= DECK_CARDS && Chance(0.6)) {
        // A dead deal: usually a new one from the menu.
        Chance(0.5) ? Tap(Uniform(0, 49), Uniform(0, 19)) : Press(SlotIndex(KeySlot::C));
        return MenuChoice();
    }
    const int pick = Uniform(0, 999);
    if (pick < 250) return Tap(Uniform(0, 239), Uniform(21, 267));  // any column
    if (pick < 450) {  // the stock, by touch or by A
        if (Chance(0.5)) return Tap(Uniform(0, 33), Uniform(269, 319));
        if (Chance(0.2)) {  // A held through a few touches: the latch stays set
            Add({Key(true, KeyCode(SlotIndex(KeySlot::A)))});
            Tap(Uniform(0, 239), Uniform(21, 267));
            return Add({Key(false, KeyCode(SlotIndex(KeySlot::A)))});
        }
        return Press(SlotIndex(KeySlot::A), Chance(0.8) ? 1 : Uniform(2, 4));
    }
    if (pick < 500) {  // the menu
        if (Chance(0.5)) Tap(Uniform(0, 49), Uniform(0, 19)); else Press(SlotIndex(KeySlot::C), Uniform(1, 2));
        return MenuChoice();
    }
    if (pick < 580) {  // the banner, held a while, perhaps slid off
        const int x = Uniform(81, 159), y = Uniform(0, 19);
        Add({Stylus(host::EventKind::StylusDown, x, y)}, Uniform(1, 4));
        if (Chance(0.3)) Add({Stylus(host::EventKind::StylusMove, Uniform(0, 239), Uniform(21, 319))}, Uniform(1, 2));
        return Add({Stylus(host::EventKind::StylusUp, Uniform(0, 179), Uniform(20, 319))});
    }
    if (pick < 700) {  // any button, any code; some stay held
        uint32_t code = KeyCode(Uniform(0, 9));
        if (code == KeyCode(SlotIndex(KeySlot::Start))) code = KeyCode(SlotIndex(KeySlot::B));  // Start quits: only in Quit()
        if (Chance(0.2)) code = static_cast<uint32_t>(rng_());
        if (Chance(0.2)) code |= static_cast<uint32_t>(Uniform(1, 0xFFFF)) << 16;  // above bit 15: ignored
        if ((code & 0xFFFF) == KeyCode(SlotIndex(KeySlot::Start))) code = KeyCode(SlotIndex(KeySlot::B));
        if (Chance(0.3)) {
            held_.push_back(code);
            return Add({Key(true, code)}, Uniform(1, 3));
        }
        Add({Key(true, code)}, Uniform(1, 3));
        return Add({Key(false, code)});
    }
    if (pick < 800) {  // a drag across the board
        int x = Uniform(0, 239), y = Uniform(0, 319);
        if (y <= 19 && x >= 181) y = 20;  // not through the quit corner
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
        if (Chance(0.5)) Tap(Uniform(0, 239), Uniform(21, 267));
        return Add({Focus(true)}, Uniform(0, 2));
    }
    if (pick < 910) return Add({}, Uniform(1, 3), static_cast<uint32_t>(Uniform(0, 100000)));  // a wait
    if (pick < 960) return Add({}, Uniform(1, 5));                                            // idle steps
    // Anywhere at all, positions past the screen included, but not the quit corner.
    int x = Chance(0.8) ? Uniform(0, 239) : Uniform(0, 65535), y = Chance(0.8) ? Uniform(0, 319) : Uniform(0, 65535);
    if (x >= 181 && y <= 19) y = 20;
    Tap(x, y);
}

}  // namespace soak
