// kestrel-fuzz-seeds OUTDIR: the hand-made part of the fuzzers' seed corpus
// (the art tool makes the rest): edge-sized picture files, simulator scripts,
// and message sequences for the window procedure target, in its encoding
// (see fuzz_window_proc.cpp), statistics journals and kept deals.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assist/keep/kept_deal.h"
#include "assist/stats/stats_journal.h"
#include "game/touch_zones.h"
#include "gfx/surface.h"

namespace {

namespace fs = std::filesystem;

// Builds a message sequence as bytes, one record per call. Stylus records are an opcode (0 down, 1
// up, 2 move) then x and y, five bytes in all. Key records are opcode 3 or 4 then the slot. Other
// records are opcode 5, the kind, then sixteen zero bytes. Steps are opcode 6, and waits are
// opcode 7 with two words. Every builder returns *this so that calls chain.
class Sequence {
public:
    // Word keeps only the low 16 bits of x and y, so a negative coordinate wraps; -1 is written as
    // 0xFF 0xFF.
    Sequence& Stylus(int op, int x, int y) {
        bytes_.push_back(static_cast<uint8_t>(op));
        Word(x);
        Word(y);
        return *this;
    }
    Sequence& Down(int x, int y) { return Stylus(0, x, y); }
    Sequence& Up(int x, int y) { return Stylus(1, x, y); }
    Sequence& Move(int x, int y) { return Stylus(2, x, y); }
    Sequence& Key(bool down, int slot) {
        bytes_.push_back(down ? 3 : 4);
        bytes_.push_back(static_cast<uint8_t>(slot));
        return *this;
    }
    Sequence& Other(int kind) {  // 0 create, 1 destroy, 2 activate, 3 set focus, 4 kill focus, 5 paint
        bytes_.push_back(5);
        bytes_.push_back(static_cast<uint8_t>(kind));
        // The sixteen zero bytes make each such record 18 bytes long, whatever the kind.
        bytes_.insert(bytes_.end(), 16, 0);
        return *this;
    }
    Sequence& Steps(int n) {
        bytes_.push_back(6);
        // The count is stored less one, so Steps(1) writes 0 and Steps(256) writes 255; n of 0
        // casts -1 to 255.
        bytes_.push_back(static_cast<uint8_t>(n - 1));
        return *this;
    }
    Sequence& Wait(uint32_t ms) {
        bytes_.push_back(7);
        // The 32-bit wait is split into the low half then the high half. For 3000000000
        // (0xB2D05E00) that is the word 0x5E00, then 0xB2D0.
        Word(static_cast<int>(ms & 0xFFFF));
        Word(static_cast<int>(ms >> 16));
        return *this;
    }
    // Down, one step, up, one step: 12 bytes, and a step follows each stylus change.
    Sequence& Tap(int x, int y) { return Down(x, y).Steps(1).Up(x, y).Steps(1); }
    Sequence& Tap(TapPoint p) { return Tap(p.x, p.y); }
    Sequence& Down(TapPoint p) { return Down(p.x, p.y); }
    Sequence& Press(KeySlot slot) { return Press(SlotIndex(slot)); }
    // The same pattern for a key: down, step, up, step, 8 bytes.
    Sequence& Press(int slot) { return Key(true, slot).Steps(1).Key(false, slot).Steps(1); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    // Little-endian: the low byte goes first.
    void Word(int value) {
        bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    std::vector<uint8_t> bytes_;
};

// The file is truncated first, so an empty vector leaves a zero-length file. The result is the
// stream's state after the write, false if the open or the write failed.
bool Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Copies the characters byte for byte into the binary writer.
bool Write(const fs::path& file, const std::string& text) { return Write(file, std::vector<uint8_t>(text.begin(), text.end())); }

// The tap at (120, 160) plus one more step is the common opening of most window procedure
// sequences below.
Sequence Dealt() { return Sequence().Tap(120, 160).Steps(1); }

// Statistics journals: good lines of every ending, a cut-off line, a damaged one.
bool WriteJournalSeeds(const fs::path& folder) {
    std::string good;
    for (uint32_t n = 0; n < 8; ++n) {
        assist::DealEntry entry;
        // n * 8123 % 65000 stays below 65000; n = 7 gives 56861.
        entry.deal = n * 8123 % 65000;
        // The endings cycle through the values 0 to 3, so each appears twice among the eight
        // entries.
        entry.ending = static_cast<assist::DealEnding>(n % 4);
        // Only Cleared entries have no cards left; the others have n * 4, e.g. 28 for n = 7.
        entry.left = entry.ending == assist::DealEnding::Cleared ? 0 : n * 4;
        // For n = 7 (left 28) this gives 35 - 28 + 7 = 14 moves.
        entry.moves = 35 - entry.left + n;
        // Carried points alternate: zero for even n, n * 1000 for odd n.
        entry.carried = n % 2 == 0 ? 0 : n * 1000;
        entry.score = entry.carried + n * 333;
        entry.hints = n;
        entry.seconds = n * 60;
        entry.date = 1718000000 + n * 300;
        good += assist::FormatEntry(entry);
    }
    std::string damaged = good;
    // XOR with 0x04 flips one bit of the middle character, so the damage sits inside one entry
    // with intact entries around it.
    damaged[damaged.size() / 2] ^= 0x04;
    // The && chain stops at the first failed write, and later files are then not written. The
    // cut-off copy drops the last 30 characters.
    return Write(folder / "good.journal", good) && Write(folder / "cut-off.journal", good.substr(0, good.size() - 30)) &&
           Write(folder / "damaged.journal", damaged) && Write(folder / "empty.journal", std::string());
}

// Kept deals of states made by hand (a shuffled deck, cards on the table, a
// frame of stripes), each state a move on from the one before: one state,
// three with the game now in the middle.
bool WriteKeptDealSeeds(const fs::path& folder) {
    std::vector<std::unique_ptr<savestate::Snapshot>> states;
    for (int k = 0; k < 3; ++k) {
        auto state = std::make_unique<savestate::Snapshot>();
        state->record.gameState = GameState::Play;
        state->record.dealSeed = 4711;
        // Position 0 is left alone; positions 1 to DECK_CARDS hold (7 * position) mod DECK_CARDS,
        // plus 1.
        for (int position = 1; position <= DECK_CARDS; ++position) state->record.Deck[position] = (position * 7) % DECK_CARDS + 1;
        // In state k the first k columns lack their last row, so each state has one card fewer on
        // the table than the one before.
        for (int column = 1; column <= COLUMNS; ++column)
            for (int row = 1; row <= ROWS - (column <= k ? 1 : 0); ++row) state->record.Tableau[column][row] = column * ROWS + row - 5;
        // 36, 37 and 38 cards dealt for the three states.
        state->record.cardsDealt = 36 + k;
        state->record.score = static_cast<uint32_t>(50 * k);
        // Stripes: each run of 256 pixels takes one of five levels, 0, 0x1111, 0x2222, 0x3333 or
        // 0x4444, in turn.
        for (std::size_t pixel = 0; pixel < BACK_BUFFER_PIXELS; ++pixel)
            state->backBuffer[pixel] = static_cast<uint16_t>(pixel / 256 % 5 * 0x1111);
        // 40 * k pixels fill an 8-pixel-wide block from pixel 20000, one row of 8 per 256 pixels;
        // k = 2 gives 10 rows.
        for (std::size_t pixel = 0; pixel < static_cast<std::size_t>(40 * k); ++pixel)
            state->backBuffer[20000 + 256 * (pixel / 8) + pixel % 8] = static_cast<uint16_t>(0xF800 + pixel);  // a card drawn
        // The shown frame is made equal to the back buffer.
        std::copy(std::begin(state->backBuffer), std::end(state->backBuffer), std::begin(state->shown));
        states.push_back(std::move(state));
    }
    assist::KeptDealPacker packer;
    const std::vector<uint8_t> one = packer.Pack({{0, 30, 1, 0}, {states[0].get()}, 0});
    const std::vector<uint8_t> three =
        assist::KeptDealPacker().Pack({{100, 95, 2, 1}, {states[0].get(), states[1].get(), states[2].get()}, 1});
    // cut.kept is the first half of the three-state bytes.
    return Write(folder / "one-state.kept", one) && Write(folder / "three-states.kept", three) &&
           Write(folder / "cut.kept", std::vector<uint8_t>(three.begin(), three.begin() + three.size() / 2));
}

}  // namespace

int main(int argc, char** argv) {
    // Exit 2 for a wrong argument count, 1 for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrel-fuzz-seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    // create_directories throws std::filesystem::filesystem_error if a folder cannot be made.
    for (const char* folder : {"loader", "sim_script", "window_proc", "stats_journal", "kept_deal"}) fs::create_directories(out / folder);
    bool ok = true;

    // Picture files around the header's end: none, part of a pixel, one, two.
    std::vector<uint8_t> bmp(54, 0);
    // Only the "BM" signature is set; the other 52 header bytes stay zero.
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Bytes past the 54-byte header are filled with k * 37 truncated to a byte; k = 54 gives 1998
    // mod 256 = 206.
    for (std::size_t size : {0, 53, 54, 56, 57, 59, 60}) {
        // min keeps the header copy in bounds for sizes above 54.
        std::vector<uint8_t> bytes(bmp.begin(), bmp.begin() + static_cast<long>(std::min<std::size_t>(size, 54)));
        for (std::size_t k = bytes.size(); k < size; ++k) bytes.push_back(static_cast<uint8_t>(k * 37));
        ok &= Write(out / "loader" / ("size-" + std::to_string(size) + ".bmp"), bytes);
    }

    // Each row is a file name and a script. The last four rows are named as bad input; 4294967296
    // is one past the largest 32-bit value, and one script ends in "\r\n".
    const char* scripts[][2] = {
        {"deal-draw-play", "down 120 160\nstep\nup 120 160\nstep\nkey A down\nstep\nkey A up\nstep 2\ndown 10 200\nstep\nup 10 200\nclose\n"},
        {"menu", "# the menu items\ndown 10 10\nstep\nup 10 10\nstep\ndown 10 75\nstep\nup 10 75\nmove 10 30\nstep 3\n"},
        {"keys-focus-wait", "key Start down\nkey ExtraC1 up\nfocus lost\nwait 4294967295\nfocus gained\nstep 100000000\r\n"},
        {"undo-redo", "key A down\nstep\nkey A up\nstep\nundo\nredo\nstep\n"},
        {"bad-undo", "undo 2\n"},
        {"bad", "down 1 2 3\n"},
        {"bad-number", "wait 4294967296\n"},
        {"bad-key", "key Middle down\n"},
    };
    for (const auto& script : scripts) ok &= Write(out / "sim_script" / (std::string(script[0]) + ".txt"), script[1]);

    // Three rounds over the seven columns, each tap lower by 20, from y = 120 to 240.
    Sequence columns = Dealt();
    for (int round = 0; round < 3; ++round)
        for (int col = 0; col < 7; ++col) columns.Tap(ColumnTap(col + 1).x, 120 + col * 20);
    Sequence draws = Dealt();
    for (int k = 0; k < 17; ++k) draws.Press(KeySlot::A);
    Sequence stock = Dealt();
    // Stock taps alternate with taps stepping along the columns at y = 100.
    for (int k = 0; k < 8; ++k) stock.Tap(STOCK_TAP).Tap(k * COLUMN_SPAN + 5, 100);
    const Sequence menus = Dealt().Tap(MENU_BUTTON_TAP).Tap(RESUME_TAP).Press(KeySlot::C).Tap(REPLAY_TAP).Steps(1)
                               .Tap(MENU_BUTTON_TAP).Down(NEW_DEAL_TAP).Steps(3);
    const Sequence banner = Dealt().Down(BANNER_TAP).Steps(2).Move(120, 200).Steps(1).Up(170, 200).Steps(1);
    const Sequence focus = Dealt().Other(4).Tap(50, 100).Other(3).Other(5).Other(2).Other(0).Steps(2);
    const Sequence destroy = Dealt().Tap(80, 100).Other(1).Down(10, 10).Steps(1);
    const Sequence quitKey = Dealt().Key(true, SlotIndex(KeySlot::Start)).Steps(1);
    // The only sequence without the Dealt opening.
    const Sequence quitCorner = Sequence().Down(QUIT_TAP).Steps(1);
    // A is held through the taps and released before a wait of 3000000000 ms, which needs both
    // words of the wait record.
    const Sequence held = Dealt().Key(true, SlotIndex(KeySlot::A)).Steps(1).Tap(STOCK_TAP).Tap(ColumnTap(2)).Key(false, SlotIndex(KeySlot::A)).Wait(3000000000u).Steps(2);
    // The entries hold references, so the Sequence objects above must outlive this array.
    const struct {
        const char* name;
        const Sequence& sequence;
    } sequences[] = {{"columns", columns}, {"draws", draws},   {"stock", stock},        {"menus", menus},
                     {"banner", banner},   {"focus", focus},   {"destroy", destroy},    {"quit-key", quitKey},
                     {"quit-corner", quitCorner}, {"held-a", held}};
    for (const auto& s : sequences) ok &= Write(out / "window_proc" / (std::string(s.name) + ".bin"), s.sequence.Bytes());
    ok &= WriteJournalSeeds(out / "stats_journal");
    ok &= WriteKeptDealSeeds(out / "kept_deal");
    // ok gathers every result with &=, so one failed file makes the exit code 1 while the
    // remaining groups are still written.
    if (!ok) std::fprintf(stderr, "kestrel-fuzz-seeds: cannot write under %s\n", out.c_str());
    return ok ? 0 : 1;
}
