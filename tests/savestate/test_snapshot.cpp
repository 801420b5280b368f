// Save states on the real game (the fixture's plain pictures): taken at
// moments that each keep something apart (a banked draw, an empty stock, the
// menu, a frame on the screen the back buffer no longer holds, the last move
// before a clear), played on from, restored byte for byte, and played on
// again exactly as the first time. Then the byte form: a round trip, and a
// table of damaged, cut and foreign inputs that Parse refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_flow.h"
#include "game/game_record.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "platform/window_proc.h"
#include "savestate/snapshot.h"
#include "solver/game_deal.h"
#include "tests/savestate/play_driver.h"

namespace {

using play_driver::Deal;
using play_driver::LegalMoves;
using play_driver::Play;
using play_driver::Press;
using play_driver::Step;
using play_driver::Tap;
using play_driver::TakeNow;
using savestate::Snapshot;

std::string Difference(const Snapshot& a, const Snapshot& b) {
    const char* part = savestate::FirstDifference(a, b);
    return part != nullptr ? part : "";
}

// Plays the first legal move, preferring a column, `count` times.
void PlayFirstMoves(int count) {
    for (int i = 0; i < count; ++i) {
        const std::vector<solver::Move> moves = LegalMoves();
        ASSERT_FALSE(moves.empty());
        Play(moves.front());
    }
}

// One input of the playing on: a tap, a press, or a step with nothing new.
struct Action {
    enum class Kind { Tap, Press, Step } kind;
    TapPoint point{0, 0};
    KeySlot slot = KeySlot::A;
};

void Perform(const Action& action) {
    switch (action.kind) {
        case Action::Kind::Tap: Tap(action.point); break;
        case Action::Kind::Press: Press(action.slot); break;
        case Action::Kind::Step: Step(); break;
    }
}

// What a player would do next: resume from the menu, play or draw, or
// wait while the game deals or counts the cleared table.
Action NextAction() {
    if (gameRecord.gameState == GameState::Menu) return {Action::Kind::Tap, RESUME_TAP};
    if (gameRecord.gameState != GameState::Play) return {Action::Kind::Step};
    const std::vector<solver::Move> moves = LegalMoves();
    if (moves.empty()) return {Action::Kind::Tap, STOCK_TAP};  // draws nothing: the cross
    if (moves.front().IsDraw()) return {Action::Kind::Press, {0, 0}, KeySlot::A};
    return {Action::Kind::Tap, ColumnTap(moves.front().column)};
}

constexpr int kSeed = 4711;  // the solver clears it

struct Moment {
    const char* name;
    std::function<void()> reach;
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

const Moment kMoments[] = {
    {"mid_deal", [] { PlayFirstMoves(5); }},
    {"after_a_banked_draw",
     [] {
         for (int i = 0; i < 20 && gameRecord.superBonus == 0; ++i) PlayFirstMoves(1);
         ASSERT_GT(gameRecord.superBonus, 0u);
         const uint32_t before = gameRecord.score;
         Press(KeySlot::A);
         ASSERT_GT(gameRecord.score, before) << "the draw banks the streak";
         ASSERT_EQ(gameRecord.superBonus, 0u);
     }},
    {"stock_empty",
     [] {
         while (gameRecord.cardsDealt < DECK_CARDS) Press(KeySlot::A);
     }},
    {"menu_open",
     [] {
         PlayFirstMoves(2);
         Press(KeySlot::C);
         ASSERT_EQ(gameRecord.gameState, GameState::Menu);
     }},
    {"resumed_with_the_menu_still_shown",
     [] {
         PlayFirstMoves(1);
         Press(KeySlot::C);
         Tap(RESUME_TAP);
         ASSERT_EQ(gameRecord.gameState, GameState::Play);
         ASSERT_NE(std::memcmp(host::ShownFrame(), surface.backBuffer, host::kFrameBytes), 0)
             << "the panel shows until the next frame";
     }},
    {"the_banner_held",
     [] {
         PlayFirstMoves(1);
         game_fixture::SetStylus(BANNER_TAP.x, BANNER_TAP.y, true);
         Step();
         ASSERT_EQ(bannerShown, 1);
     }},
    {"just_before_a_clear",
     [] {
         const solver::Verdict verdict = solver::Solve(solver::DealPosition(kSeed));
         ASSERT_TRUE(verdict.clearable);
         for (size_t i = 0; i + 1 < verdict.moves.size(); ++i) Play(verdict.moves[i]);
         ASSERT_EQ(gameRecord.gameState, GameState::Play);
     }},
};

class SnapshotAt : public game_fixture::GameTest, public testing::WithParamInterface<Moment> {};

// Restored, the game is the moment byte for byte, and goes on as it went on
// the first time. The clock is the device's, not the game's: it is set back
// too, since a new deal's seed comes from it.
TEST_P(SnapshotAt, RestoresExactlyAndPlaysOnAlike) {
    Deal(kSeed);
    GetParam().reach();
    if (HasFatalFailure()) return;
    const auto moment = TakeNow();
    const uint32_t tick = vdev::PeekTick();

    std::vector<Action> actions;
    for (int i = 0; i < 6; ++i) {
        actions.push_back(NextAction());
        Perform(actions.back());
    }
    const auto first = TakeNow();
    ASSERT_NE(Difference(*moment, *first), "") << "playing on changed nothing: the case shows nothing";

    savestate::Restore(*moment);
    EXPECT_EQ(Difference(*moment, *TakeNow()), "");
    EXPECT_EQ(std::memcmp(vdev::Screen(), moment->shown, host::kFrameBytes), 0);
    EXPECT_EQ(std::memcmp(surface.backBuffer, moment->backBuffer, host::kFrameBytes), 0);

    vdev::SetTick(tick);
    for (const Action& action : actions) Perform(action);
    EXPECT_EQ(Difference(*first, *TakeNow()), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, SnapshotAt, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// ---- The byte form ----

class ByteForm : public game_fixture::GameTest {
protected:
    void SetUp() override {
        game_fixture::GameTest::SetUp();
        Deal(kSeed);
        PlayFirstMoves(3);
        savestate::Take(&taken_);
        bytes_ = savestate::Serialise(taken_);
    }
    Snapshot taken_;
    std::vector<uint8_t> bytes_;
};

TEST_F(ByteForm, RoundTripsExactlyWithZlibsCheckValue) {
    ASSERT_GT(bytes_.size(), 2 * host::kFrameBytes);
    const uint32_t stored = bytes_[bytes_.size() - 4] | bytes_[bytes_.size() - 3] << 8 |
                            bytes_[bytes_.size() - 2] << 16 | static_cast<uint32_t>(bytes_[bytes_.size() - 1]) << 24;
    EXPECT_EQ(stored, crc32(0, bytes_.data(), static_cast<uInt>(bytes_.size() - 4)));
    auto parsed = std::make_unique<Snapshot>();
    ASSERT_EQ(savestate::Parse(bytes_.data(), bytes_.size(), parsed.get()), savestate::ParseResult::Ok);
    EXPECT_EQ(Difference(taken_, *parsed), "");
    EXPECT_EQ(savestate::Serialise(*parsed), bytes_);

    // Parsed and restored after other play, the game is back at the moment.
    PlayFirstMoves(2);
    savestate::Restore(*parsed);
    EXPECT_EQ(Difference(taken_, *TakeNow()), "");
}

// Before the first deal the deck is all zeros: a state the game has.
TEST_F(ByteForm, TheTitleBeforeAnyDealRoundTrips) {
    game_fixture::ResetWorld();
    Step();
    ASSERT_EQ(gameRecord.gameState, GameState::Title);
    const auto title = TakeNow();
    const std::vector<uint8_t> bytes = savestate::Serialise(*title);
    auto parsed = std::make_unique<Snapshot>();
    ASSERT_EQ(savestate::Parse(bytes.data(), bytes.size(), parsed.get()), savestate::ParseResult::Ok);
    EXPECT_EQ(Difference(*title, *parsed), "");
}

// Where the fields lie in the byte form: after the 16-byte header, the
// record's words in order, then the flags.
constexpr size_t kHeader = 16;
size_t RecordAt(size_t offset) { return kHeader + offset; }
const size_t kStateAt = RecordAt(offsetof(GameRecord, gameState));
const size_t kDeckAt = RecordAt(offsetof(GameRecord, Deck));  // position 0, never read
const size_t kTableauAt = RecordAt(offsetof(GameRecord, Tableau) + (1 * (ROWS + 1) + 1) * 4);
const size_t kLatchAt = RecordAt(sizeof(GameRecord));

void PutWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
// A new check value, so that only the change itself is judged.
void Reseal(std::vector<uint8_t>* bytes) {
    PutWord(bytes, bytes->size() - 4, crc32(0, bytes->data(), static_cast<uInt>(bytes->size() - 4)));
}

struct Refusal {
    const char* name;
    std::function<void(std::vector<uint8_t>*)> spoil;
    savestate::ParseResult expected;
};

TEST_F(ByteForm, RefusesWhatIsNotOneWholeSaveStateOfThisGame) {
    using R = savestate::ParseResult;
    const Refusal refusals[] = {
        {"empty", [](auto* b) { b->clear(); }, R::Truncated},
        {"half the magic", [](auto* b) { b->resize(4); }, R::Truncated},
        {"the header alone", [](auto* b) { b->resize(16); }, R::Truncated},
        {"the last byte cut", [](auto* b) { b->pop_back(); }, R::Truncated},
        {"half the body", [](auto* b) { b->resize(b->size() / 2); }, R::Truncated},
        {"a byte after the end", [](auto* b) { b->push_back(0); }, R::Damaged},
        {"a bit flipped in the back buffer", [](auto* b) { (*b)[b->size() / 3] ^= 0x10; }, R::Damaged},
        {"a bit flipped in the record", [](auto* b) { (*b)[kHeader + 40] ^= 0x01; }, R::Damaged},
        {"a bit flipped in the check value", [](auto* b) { b->back() ^= 0x80; }, R::Damaged},
        {"another body length", [](auto* b) { PutWord(b, 12, 1000); Reseal(b); }, R::Damaged},
        {"another magic", [](auto* b) { (*b)[7] = 'X'; }, R::Foreign},
        {"a PNG file", [](auto* b) { *b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}; }, R::Foreign},
        {"version 0", [](auto* b) { PutWord(b, 8, 0); Reseal(b); }, R::Foreign},
        {"version 2", [](auto* b) { PutWord(b, 8, 2); Reseal(b); }, R::FutureVersion},
        {"a future version, cut short", [](auto* b) { PutWord(b, 8, 7); b->resize(20); }, R::FutureVersion},
        {"a sixth game state", [](auto* b) { PutWord(b, kStateAt, 5); Reseal(b); }, R::Impossible},
        {"a latch of 2", [](auto* b) { PutWord(b, kLatchAt, 2); Reseal(b); }, R::Impossible},
        {"card 53 on the table", [](auto* b) { PutWord(b, kTableauAt, 53); Reseal(b); }, R::Impossible},
        {"a card twice in the deck", [](auto* b) { PutWord(b, kDeckAt + 4, (*b)[kDeckAt + 8]); Reseal(b); }, R::Impossible},
    };
    for (const Refusal& refusal : refusals) {
        std::vector<uint8_t> bytes = bytes_;
        refusal.spoil(&bytes);
        auto out = std::make_unique<Snapshot>();
        std::memset(out.get(), 0x5A, sizeof *out);
        const auto untouched = std::make_unique<Snapshot>(*out);
        EXPECT_EQ(savestate::Parse(bytes.data(), bytes.size(), out.get()), refusal.expected)
            << refusal.name << ": " << savestate::Describe(savestate::Parse(bytes.data(), bytes.size(), out.get()));
        EXPECT_EQ(std::memcmp(out.get(), untouched.get(), sizeof *out), 0) << refusal.name << ": written although refused";
    }
    // The same spoiling without a new check value is damage, whatever it changed.
    for (size_t at : {kStateAt, kLatchAt, kTableauAt, size_t{8}, size_t{12}}) {
        std::vector<uint8_t> bytes = bytes_;
        bytes[at] ^= 0x04;
        auto out = std::make_unique<Snapshot>();
        EXPECT_EQ(savestate::Parse(bytes.data(), bytes.size(), out.get()),
                  at == 8 ? R::FutureVersion : R::Damaged) << "byte " << at;
    }
}

}  // namespace
