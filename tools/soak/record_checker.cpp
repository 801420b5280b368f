/*
 * Checks each step of the game's main loop against a model of the rules. TakeSnapshot copies the
 * record and the input globals before and after a step. CheckStep builds the expected snapshot
 * from `before` for the state the step began in, and Compare names the first field that differs.
 * While a deal is on the table, CheckInvariants tests the deck, tableau and waste against what
 * CheckDeal stored: the deal's deck, the last waste card and the cards each seed dealt.
 * NumberReader must Learn the ten digit pictures before Read returns digits, and CheckStatus uses
 * it to read SCORE, LEFT and SUPER back from a frame.
 */
#include "tools/soak/record_checker.h"

#include <cstring>
#include <sstream>

#include "game/game_flow.h"
#include "platform/window_proc.h"

namespace soak {
namespace {

// Digit pictures are 16 x 16, stored as 256 pixels.
constexpr int DIGIT_SIZE = 16;
constexpr int DIGIT_STEP = 13;       // DrawNumber puts digits 13 pixels apart
// Together with CLEAR_COLUMNS this picks columns 3..12 of each cell, the only ones no neighbouring
// digit overdraws.
constexpr int CLEAR_FIRST_COLUMN = 3;  // the next digit covers columns 13..15
constexpr int CLEAR_COLUMNS = 10;

// Card ids 1..52 run through ranks 1..13 four times: id 13 gives 13, id 14 gives 1, id 27 gives 1.
int32_t Rank(CardId id) { return (id - 1) % 13 + 1; }

// Ranks one apart either way play, and king and ace wrap: (13, 1) and (1, 13) play, (5, 7) does
// not.
bool Playable(int32_t r, int32_t w) {
    return r == w + 1 || w == r + 1 || (r == 13 && w == 1) || (r == 1 && w == 13);
}

// Counts tableau cells holding a card (positive id); cells emptied by play hold 0.
int TableCards(const GameRecord& g) {
    int cards = 0;
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row) cards += g.Tableau[col][row] > 0;
    return cards;
}

// Gives text such as "score is 5, expected 7".
std::string Mismatch(const std::string& field, long long expected, long long actual) {
    std::ostringstream text;
    text << field << " is " << actual << ", expected " << expected;
    return text.str();
}

bool IsPermutation(const GameRecord& g);

}  // namespace

// Fields are checked in a fixed order (deck, tableau, rank table, scalars, keys), and only the
// first difference is reported.
std::string Compare(const Snapshot& e, const Snapshot& a) {
    const GameRecord &x = e.record, &y = a.record;
    for (int p = 1; p <= DECK_CARDS; ++p)
        if (x.Deck[p] != y.Deck[p]) return Mismatch("Deck[" + std::to_string(p) + "]", x.Deck[p], y.Deck[p]);
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row)
            if (x.Tableau[col][row] != y.Tableau[col][row])
                return Mismatch("Tableau[" + std::to_string(col) + "][" + std::to_string(row) + "]",
                                x.Tableau[col][row], y.Tableau[col][row]);
    for (int id = 1; id <= DECK_CARDS; ++id)
        if (x.RankTable[id] != y.RankTable[id])
            return Mismatch("RankTable[" + std::to_string(id) + "]", x.RankTable[id], y.RankTable[id]);
    // Widening every value to long long lets one loop compare and print the record's fields and
    // the snapshot's globals alike.
    const struct {
        const char* name;
        long long expected, actual;
    } fields[] = {
        {"cardsDealt", x.cardsDealt, y.cardsDealt},   {"wasteRank", x.wasteRank, y.wasteRank},
        {"wasteOffset", x.wasteOffset, y.wasteOffset}, {"score", x.score, y.score},
        {"stockLeft", x.stockLeft, y.stockLeft},       {"superBonus", x.superBonus, y.superBonus},
        {"carryScore", x.carryScore, y.carryScore},   {"replayDeal", x.replayDeal, y.replayDeal},
        {"dealSeed", x.dealSeed, y.dealSeed},         {"gameState", static_cast<long long>(x.gameState), static_cast<long long>(y.gameState)},
        {"tapLatch", e.tapLatch, a.tapLatch},         {"bannerShown", e.bannerShown, a.bannerShown},
        {"titleShown", e.titleShown, a.titleShown},   {"stylusX", e.stylusX, a.stylusX},
        {"stylusY", e.stylusY, a.stylusY},            {"stylusDown", e.stylusDown, a.stylusDown},
    };
    for (const auto& field : fields)
        if (field.expected != field.actual) return Mismatch(field.name, field.expected, field.actual);
    // Key slots are compared last, by slot index.
    for (int slot = 0; slot < KEY_SLOTS; ++slot)
        if (e.keys[slot] != a.keys[slot]) return Mismatch("keyStates[" + std::to_string(slot) + "]", e.keys[slot], a.keys[slot]);
    return "";
}

namespace {

// Each of the 52 positions must hold an id in 1..52 not seen before; 52 distinct values from 52
// then cover every id once.
bool IsPermutation(const GameRecord& g) {
    bool seen[DECK_CARDS + 1] = {};
    for (int p = 1; p <= DECK_CARDS; ++p) {
        const CardId card = g.Deck[p];
        if (card < 1 || card > DECK_CARDS || seen[card]) return false;
        seen[card] = true;
    }
    return true;
}

}  // namespace

// Copies every global a step reads or writes, so a later Compare sees the whole change a step
// made.
Snapshot TakeSnapshot() {
    Snapshot s;
    s.record = gameRecord;
    s.tapLatch = tapLatch;
    s.bannerShown = bannerShown;
    s.titleShown = titleShown;
    s.stylusX = stylusX;
    s.stylusY = stylusY;
    s.stylusDown = stylusDown;
    std::memcpy(s.keys, surface.keyStates, sizeof s.keys);
    return s;
}

// Fails on the first digit that is missing, smaller than 256 pixels, blank in the clear columns,
// or equal to an earlier digit there; learned_ is set only when all ten pass.
bool NumberReader::Learn(const Image* const digits[10], std::string* why) {
    for (int d = 0; d < 10; ++d) {
        const Image* image = digits[d];
        if (image == nullptr || image->pixels == nullptr || image->pixelCount < DIGIT_SIZE * DIGIT_SIZE) {
            *why = "digit " + std::to_string(d) + " has no 16 x 16 picture";
            return false;
        }
        // Screen row r of the cell shows stored row 15 - r: rows are stored bottom-up.
        for (int r = 0; r < DIGIT_SIZE; ++r)
            for (int c = 0; c < CLEAR_COLUMNS; ++c)
                cells_[d][r * CLEAR_COLUMNS + c] = image->pixels[(DIGIT_SIZE - 1 - r) * DIGIT_SIZE + CLEAR_FIRST_COLUMN + c];
    }
    // Pixel 0 is transparent, so it is compared as the background it would show over.
    const auto shown = [this](int d, int k) { return cells_[d][k] != 0 ? cells_[d][k] : BACKGROUND; };
    for (int d = 0; d < 10; ++d) {
        bool blank = true;
        for (int k = 0; k < DIGIT_SIZE * CLEAR_COLUMNS; ++k) blank = blank && shown(d, k) == BACKGROUND;
        if (blank) {
            *why = "digit " + std::to_string(d) + " shows nothing in columns 3..12";
            return false;
        }
        // Each digit is compared only with lower ones, so every pair is tested once.
        for (int other = 0; other < d; ++other) {
            bool same = true;
            for (int k = 0; k < DIGIT_SIZE * CLEAR_COLUMNS; ++k) same = same && shown(d, k) == shown(other, k);
            if (same) {
                *why = "digits " + std::to_string(other) + " and " + std::to_string(d) + " look alike";
                return false;
            }
        }
    }
    learned_ = true;
    return true;
}

// Returns "?" before Learn succeeds. Otherwise it reads cells left to right and stops at a blank
// cell, the window's edge or maxDigits.
std::string NumberReader::Read(const uint16_t* frame, int x, int y, int maxDigits) const {
    std::string digits;
    if (!learned_) return "?";
    for (int k = 0; k < maxDigits; ++k) {
        // Cell k starts 13k pixels right of x, skipping its 3 overdrawn columns: for x = 104, k =
        // 1 the columns read are 120..129.
        const int left = x + DIGIT_STEP * k + CLEAR_FIRST_COLUMN;
        // For SUPER at x = 144, cell 7 would start at 238 and end at 247, so at most 7 cells are
        // read there.
        if (left + CLEAR_COLUMNS - 1 > 239) break;  // past the blits' window
        uint16_t cell[DIGIT_SIZE * CLEAR_COLUMNS];
        bool blank = true;
        for (int r = 0; r < DIGIT_SIZE; ++r) {
            for (int c = 0; c < CLEAR_COLUMNS; ++c) {
                // Screen rows start one below y, and the frame's rows are BACK_BUFFER_PITCH pixels
                // apart.
                const uint16_t pixel = frame[left + c + BACK_BUFFER_PITCH * (y + 1 + r)];
                cell[r * CLEAR_COLUMNS + c] = pixel;
                blank = blank && pixel == BACKGROUND;
            }
        }
        if (blank) break;
        int found = -1;
        for (int d = 0; d < 10 && found < 0; ++d) {
            bool match = true;
            for (int k2 = 0; k2 < DIGIT_SIZE * CLEAR_COLUMNS && match; ++k2)
                match = cell[k2] == (cells_[d][k2] != 0 ? cells_[d][k2] : BACKGROUND);
            if (match) found = d;
        }
        // The digits read so far are kept in front of the "?".
        if (found < 0) return digits + "?";
        digits += static_cast<char>('0' + found);
    }
    return digits;
}

// Forgets only the current deal. decksBySeed_ and the counters persist, so a seed's cards are
// compared across runs of the program.
void RecordChecker::Restart() {
    dealt_ = false;
    cleared_ = false;
    lastWaste_ = 0;
}

// Valid only after CheckDeal filled deck_ and lastWaste_.
std::string RecordChecker::CheckInvariants(const GameRecord& g) const {
    if (!IsPermutation(g)) return "Deck[1..52] is not a permutation of 1..52";
    for (int p = 1; p <= DECK_CARDS; ++p)
        if (g.Deck[p] != deck_[p]) return Mismatch("Deck[" + std::to_string(p) + "] changed within the deal", deck_[p], g.Deck[p]);
    for (int id = 1; id <= DECK_CARDS; ++id)
        if (g.RankTable[id] != Rank(id)) return Mismatch("RankTable[" + std::to_string(id) + "]", Rank(id), g.RankTable[id]);
    for (int col = 1; col <= COLUMNS; ++col) {
        for (int row = 1; row <= ROWS; ++row) {
            // The table is dealt row by row from the deck, so the card at (col, row) is Deck[(row
            // - 1) * COLUMNS + col].
            const CardId cell = g.Tableau[col][row], dealt = g.Deck[(row - 1) * COLUMNS + col];
            const std::string name = "Tableau[" + std::to_string(col) + "][" + std::to_string(row) + "]";
            if (cell != 0 && cell != dealt) return Mismatch(name + " holds neither its dealt card nor 0", dealt, cell);
            // Cards leave a column only from its top, so an empty cell never lies under a card.
            if (row > 1 && cell != 0 && g.Tableau[col][row - 1] == 0) return name + " holds a card below an empty cell";
        }
    }
    if (g.cardsDealt < FIRST_WASTE_POSITION || g.cardsDealt > DECK_CARDS)
        return Mismatch("cardsDealt out of 36..52", FIRST_WASTE_POSITION, g.cardsDealt);
    if (g.stockLeft != DECK_CARDS - g.cardsDealt) return Mismatch("stockLeft (52 - cardsDealt)", DECK_CARDS - g.cardsDealt, g.stockLeft);
    // The first waste card, each draw since, and each card played off the table: with cardsDealt
    // 40 and 3 cards played, 1 + 4 + 3 = 8 cards, so wasteOffset must be 24.
    const int wasteCards = 1 + (g.cardsDealt - FIRST_WASTE_POSITION) + (TABLE_CARDS - TableCards(g));
    if (g.wasteOffset != 3 * wasteCards) return Mismatch("wasteOffset (3 x cards on the waste)", 3 * wasteCards, g.wasteOffset);
    if (g.wasteRank != Rank(lastWaste_))
        return Mismatch("wasteRank (rank of card " + std::to_string(lastWaste_) + ", the last put on the waste)",
                        Rank(lastWaste_), g.wasteRank);
    return "";
}

// The shuffle is not modelled: the deck is taken from `after`, and every other field the deal sets
// is derived from it and from `before`.
std::string RecordChecker::CheckDeal(const Snapshot& before, const Snapshot& after) {
    const GameRecord& g = after.record;
    if (!IsPermutation(g)) return "the deal's Deck[1..52] is not a permutation of 1..52";
    if (g.dealSeed < 0 || g.dealSeed >= DEAL_SEEDS) return Mismatch("dealSeed out of 0..64999", 0, g.dealSeed);
    Snapshot e = before;
    GameRecord& x = e.record;
    std::memcpy(x.Deck, g.Deck, sizeof x.Deck);
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) x.Tableau[col][row] = g.Deck[(row - 1) * COLUMNS + col];
    for (int id = 1; id <= DECK_CARDS; ++id) x.RankTable[id] = Rank(id);
    // A replay keeps the earlier seed, so a replayed deal must match that seed's stored cards.
    if (before.record.replayDeal == 0) x.dealSeed = g.dealSeed;
    x.cardsDealt = FIRST_WASTE_POSITION;
    x.stockLeft = DECK_CARDS - FIRST_WASTE_POSITION;
    x.wasteOffset = 3;
    x.wasteRank = Rank(g.Deck[FIRST_WASTE_POSITION]);
    x.superBonus = 0;
    // The score carries over only when carryScore was set by a cleared table.
    if (before.record.carryScore == 0) x.score = 0;
    x.carryScore = 0;
    x.replayDeal = 0;
    x.gameState = GameState::Play;
    std::string error = Compare(e, after);
    if (!error.empty()) return "deal: " + error;

    // The same seed always gives the same cards.
    std::array<CardId, DECK_CARDS + 1> deck{};
    std::memcpy(deck.data() + 1, g.Deck + 1, DECK_CARDS * sizeof(CardId));
    // Card ids start at 1 and the deck passed IsPermutation, so known[1] stays 0 only for a seed
    // never dealt.
    std::array<CardId, DECK_CARDS + 1>& known = decksBySeed_[static_cast<std::size_t>(g.dealSeed)];
    if (known[1] == 0) known = deck;
    if (known != deck) return "dealSeed " + std::to_string(g.dealSeed) + " dealt other cards than before";
    // A deal that passed Compare starts a new table: Play steps are now allowed, and deck_ and
    // lastWaste_ feed CheckInvariants.
    dealt_ = true;
    cleared_ = false;
    deck_ = deck;
    lastWaste_ = g.Deck[FIRST_WASTE_POSITION];
    ++deals_;
    return CheckInvariants(g);
}

// StepPlay's seven tests as the rules state them.
Snapshot RecordChecker::ExpectPlay(const Snapshot& before, CardId* lastWaste) const {
    // The tests run in order and each sees the latch the earlier ones left, so a draw in the first
    // test blocks the menu and column tests in that step; lastWaste is written only when a card
    // reaches the waste.
    Snapshot e = before;
    GameRecord& g = e.record;
    const bool a = before.keys[SlotIndex(KeySlot::A)] == 1, c = before.keys[SlotIndex(KeySlot::C)] == 1, down = before.stylusDown == 1;
    const int32_t x = before.stylusX, y = before.stylusY;
    // A draw needs cards in the stock, a released latch, and either A or a touch at x <= 33, y >=
    // 269.
    if (g.cardsDealt < DECK_CARDS && e.tapLatch == 0 && (a || (down && x <= 33 && y >= 269))) {
        e.tapLatch = 1;
        const CardId card = g.Deck[g.cardsDealt + 1];
        g.cardsDealt += 1;
        g.wasteRank = Rank(card);
        g.stockLeft -= 1;
        g.score += g.superBonus;
        g.superBonus = 0;
        g.wasteOffset += 3;
        *lastWaste = card;
    }
    // The latch clears only when neither A nor the stylus is down, so holding either gives one
    // action per hold.
    if (!a && !down) e.tapLatch = 0;
    if (down && x >= 81 && x <= 159 && y <= 19 && e.bannerShown == 0) e.bannerShown = 1;
    if (!down && e.bannerShown == 1) e.bannerShown = 0;
    // The menu opens on C or a touch at x <= 49, y <= 19, only if no earlier test set the latch.
    if (e.tapLatch == 0 && (c || (x <= 49 && y <= 19 && down))) {
        e.tapLatch = 1;
        g.gameState = GameState::Menu;
    }
    if (down && e.tapLatch == 0 && y >= 21 && y <= 267) {
        e.tapLatch = 1;
        // Columns are 34 pixels wide: x = 100 gives column 3. For a column past COLUMNS the loop
        // never runs, so nothing plays.
        const int col = x / 34 + 1;
        int row = 0;
        for (int r = ROWS; col <= COLUMNS && r >= 1 && row == 0; --r)
            if (g.Tableau[col][r] > 0) row = r;
        if (row > 0 && Playable(Rank(g.Tableau[col][row]), g.wasteRank)) {
            const CardId card = g.Tableau[col][row];
            g.wasteOffset += 3;
            g.Tableau[col][row] = 0;
            // Each play doubles the bonus, starting it at 2: 0 to 2, 2 to 4, 4 to 8.
            g.superBonus *= 2;
            if (g.superBonus == 0) g.superBonus = 2;
            // Row 5 adds 50; emptying column 2 by playing its row-1 card adds 10 and then 200.
            g.score += static_cast<uint32_t>(row * 10);
            if (g.Tableau[col][1] == 0) g.score += static_cast<uint32_t>(col * 100);
            if (TableCards(g) == 0) g.gameState = GameState::Cleared;
            g.wasteRank = Rank(card);
            *lastWaste = card;
        }
    }
    return e;
}

// Builds the expected snapshot from the state the step began in.
std::string RecordChecker::CheckStep(const Snapshot& before, const Snapshot& after) {
    const GameRecord& b = before.record;
    Snapshot e = before;
    GameRecord& x = e.record;
    switch (b.gameState) {
        case GameState::Title:
            e.titleShown = 1;
            if (before.stylusDown == 1) x.gameState = GameState::Deal;
            return Compare(e, after);
        case GameState::Deal:
            return CheckDeal(before, after);
        case GameState::Play: {
            if (!Dealt()) return "a Play step without a deal on the table";
            CardId waste = lastWaste_;
            e = ExpectPlay(before, &waste);
            const std::string error = Compare(e, after);
            if (!error.empty()) return "play: " + error;
            // Counters change only after the step matched the model.
            draws_ += after.record.cardsDealt != b.cardsDealt;
            plays_ += TableCards(after.record) != TableCards(b);
            lastWaste_ = waste;
            return CheckInvariants(after.record);
        }
        case GameState::Menu: {
            // An item takes a touch made while the menu shows: the latch is
            // released as in play, and an item that acts sets it.
            const bool left = before.stylusX <= 63, down = before.stylusDown == 1;
            const int32_t y = before.stylusY;
            // The menu releases the latch like play does, but C plays no part here.
            if (before.keys[SlotIndex(KeySlot::A)] != 1 && !down) e.tapLatch = 0;
            // Bands for x <= 63: 69..88 resumes play, 18..44 deals anew, 46..67 replays; whichever
            // acts first sets the latch and blocks the rest.
            if (down && e.tapLatch == 0 && left && y >= 69 && y <= 88) {
                e.tapLatch = 1;
                x.gameState = GameState::Play;
            }
            if (down && e.tapLatch == 0 && left && y >= 18 && y <= 44) {
                e.tapLatch = 1;
                x.carryScore = 0;
                x.replayDeal = 0;
                x.gameState = GameState::Deal;
            }
            if (down && e.tapLatch == 0 && left && y >= 46 && y <= 67) {
                e.tapLatch = 1;
                x.carryScore = 0;
                x.replayDeal = 1;
                x.gameState = GameState::Deal;
            }
            const std::string error = Compare(e, after);
            if (!error.empty()) return "menu: " + error;
            // Invariants are checked only while a deal is on the table.
            return Dealt() ? CheckInvariants(after.record) : "";
        }
        case GameState::Cleared: {
            if (TableCards(b) != 0) return "a Cleared step with cards on the table";
            x.carryScore = 1;
            // With superBonus 8 and stockLeft 5, the score gains 8, then 4 more, and superBonus
            // ends at 4. With no stock left it ends at 0.
            x.score += x.superBonus;
            x.superBonus = 0;
            if (x.stockLeft > 0) {
                x.stockLeft = 0;
                x.superBonus = 4;
            }
            x.score += x.superBonus;
            x.replayDeal = 0;
            x.gameState = GameState::Deal;
            // Dealt() stays false from here until CheckDeal accepts the next deal.
            cleared_ = true;
            ++clearedTables_;
            const std::string error = Compare(e, after);
            return error.empty() ? "" : "cleared table: " + error;
        }
    }
    // Reached only for a gameState value that no case handles.
    return Mismatch("gameState out of 0..4", static_cast<long long>(GameState::Title), static_cast<long long>(b.gameState));
}

// All three numbers are read at y = 225.
std::string RecordChecker::CheckStatus(const NumberReader& reader, const uint16_t* frame, const GameRecord& g) const {
    // At most 7 digits of a number can be read: SCORE's 8th lies under LEFT,
    // SUPER's under the screen's edge.
    const struct {
        const char* name;
        int x;
        std::string value;
        int maxDigits;
    } numbers[] = {{"SCORE", 1, std::to_string(g.score), 7},
                   {"LEFT", 104, std::to_string(g.stockLeft), 2},
                   {"SUPER", 144, std::to_string(g.superBonus), 7}};
    for (const auto& number : numbers) {
        const std::string shown = reader.Read(frame, number.x, 225, number.maxDigits);
        // Only the digits that can be seen are compared: a score of 12345678 must show "1234567".
        const std::string expected = number.value.substr(0, static_cast<std::size_t>(number.maxDigits));
        if (shown != expected) return std::string(number.name) + " shows \"" + shown + "\", the record holds " + number.value;
    }
    return "";
}

}  // namespace soak
