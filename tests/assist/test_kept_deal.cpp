// The kept deal's byte form: a history played on the real game (the
// fixture's plain pictures) packed and unpacked byte for byte, packed again
// with one move more exactly as a fresh packer packs it, and a table of bad
// files that are all refused with the right reason. Then the runs and the
// base64 of the page's storage on their own.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assist/keep/kept_deal.h"
#include "assist/keep/kept_stores.h"
#include "assist/undo/undo.h"
#include "savestate/snapshot.h"
#include "tests/assist/shared_storage.h"
#include "tests/savestate/play_driver.h"

namespace {

using assist::KeptResult;
using savestate::Snapshot;

constexpr int kSeed = 4711;

class KeptDeal : public game_fixture::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The hook records the game's state into history_ before each step, so every move played
        // below becomes one moment of the history that is packed.
        play_driver::BeforeStep() = [this] { history_.BetweenSteps(); };
        play_driver::Deal(kSeed);
    }
    void TearDown() override {
        // The hook captures this, so it is cleared here; left in place, a later test's steps would
        // call into a fixture that no longer exists.
        play_driver::BeforeStep() = nullptr;
        GameTest::TearDown();
    }
    // Plays the first legal move count times, then takes one step more so that the state after the
    // last move is seen and recorded too.
    void PlayMoves(int count) {
        for (int i = 0; i < count; ++i) play_driver::Play(play_driver::LegalMoves().front());
        play_driver::Step();  // the look after the last move
    }
    // Builds what is packed from the history's timeline, with fixed progress numbers and one waste
    // value per state counting down from 52; with 7 states the wastes are 52, 51, 50, 49, 48, 47,
    // 46.
    assist::DealToKeep ToKeep() const {
        const assist::UndoHistory::Timeline timeline = history_.Moments();
        std::vector<uint32_t> wastes;
        for (std::size_t i = 0; i < timeline.states.size(); ++i) wastes.push_back(static_cast<uint32_t>(52 - i));
        return {{120, 75, 2, 1}, timeline.states, timeline.now, wastes};
    }

    assist::UndoHistory history_;
};

// Compares every field of the unpacked deal with what was packed. Each state is compared through
// FirstDifference, which yields the name of the first part that differs, or null when the two are
// the same.
void ExpectSameDeal(const assist::DealToKeep& packed, const assist::KeptDeal& unpacked) {
    ASSERT_EQ(unpacked.states.size(), packed.states.size());
    EXPECT_EQ(unpacked.now, packed.now);
    EXPECT_EQ(unpacked.progress.carried, packed.progress.carried);
    EXPECT_EQ(unpacked.progress.seconds, packed.progress.seconds);
    EXPECT_EQ(unpacked.progress.hints, packed.progress.hints);
    EXPECT_EQ(unpacked.progress.undos, packed.progress.undos);
    EXPECT_EQ(unpacked.wastes, packed.wastes);
    for (std::size_t i = 0; i < packed.states.size(); ++i) {
        const char* part = savestate::FirstDifference(*unpacked.states[i], *packed.states[i]);
        EXPECT_EQ(part, nullptr) << "state " << i << " differs in its " << part;
    }
}

// Six moves give the dealt state plus six, so 7 states. The two undos leave now at index 4, and
// the step after them records that look.
TEST_F(KeptDeal, AHistoryComesBackByteForByte) {
    PlayMoves(6);
    ASSERT_TRUE(history_.Undo());
    ASSERT_TRUE(history_.Undo());
    play_driver::Step();
    const assist::DealToKeep deal = ToKeep();
    ASSERT_EQ(deal.states.size(), 7u);
    ASSERT_EQ(deal.now, 4u);
    assist::KeptDealPacker packer;
    const std::vector<uint8_t> bytes = packer.Pack(deal);
    assist::KeptDeal back;
    ASSERT_EQ(assist::Unpack(bytes.data(), bytes.size(), &back), KeptResult::Ok);
    ExpectSameDeal(deal, back);
    // The same history packed from what was unpacked gives the same bytes.
    assist::DealToKeep again{back.progress, {}, back.now, back.wastes};
    for (const auto& state : back.states) again.states.push_back(state.get());
    EXPECT_EQ(assist::KeptDealPacker().Pack(again), bytes);
    const std::size_t raw = savestate::Serialise(*deal.states[0]).size();
    std::printf("7 states: %zu bytes packed; one raw snapshot is %zu\n", bytes.size(), raw);
    // Seven states must pack smaller than 7/4 of one raw snapshot, which only holds if states
    // after the first are stored as differences.
    EXPECT_LT(bytes.size(), 7 * raw / 4) << "the differences are not packed";
}

// The packer reuses what it packed before: a move more, an undo, a redo and a
// new line each pack exactly as a packer that never saw the history before.
TEST_F(KeptDeal, PackingAgainAfterEachChangeIsPackingAfresh) {
    // One packer is kept across every change, and its output is compared each time with a packer
    // that has never seen the history.
    assist::KeptDealPacker remembering;
    const std::vector<std::function<void()>> changes = {
        [this] { PlayMoves(1); },
        [this] { PlayMoves(3); },
        [this] { history_.Undo(); },
        [this] { history_.Undo(); },
        [this] { history_.Redo(); },
        [this] { PlayMoves(1); },  // forgets what could be redone
    };
    // One move first, so the history already holds more than the dealt state before the first
    // change.
    PlayMoves(1);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        play_driver::Step();
        const assist::DealToKeep deal = ToKeep();
        EXPECT_EQ(remembering.Pack(deal), assist::KeptDealPacker().Pack(deal)) << "after change " << i;
    }
}

// ---- Bad files ----

void PutWord(std::vector<uint8_t>* bytes, std::size_t at, uint32_t value) {
    // Writes value as four bytes, lowest first: 0x01020304 at offset 8 becomes 04 03 02 01 in
    // bytes 8 to 11.
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The check value made right again after a change, so that what is judged is the change.
void Recheck(std::vector<uint8_t>* bytes) {
    // The last four bytes hold the CRC-32 of everything before them. Rewriting them after an edit
    // means the edit itself is judged, not a failed check.
    const std::size_t body = bytes->size() - 4;
    PutWord(bytes, body, savestate::Crc32(bytes->data(), body));
}

// Three moves give 4 states. Each case alters the good bytes in one way and names the result
// Unpack must give.
TEST_F(KeptDeal, BadFilesAreRefusedWithTheirReason) {
    PlayMoves(3);
    const assist::DealToKeep deal = ToKeep();
    const std::vector<uint8_t> good = assist::KeptDealPacker().Pack(deal);
    // States the game never has, packed with a good check value.
    auto packedWith = [&deal](const std::function<void(Snapshot*)>& change, std::size_t which) {
        std::vector<std::unique_ptr<Snapshot>> copies;
        assist::DealToKeep changed{deal.progress, {}, deal.now, deal.wastes};
        for (const Snapshot* state : deal.states) {
            copies.push_back(std::make_unique<Snapshot>(*state));
            changed.states.push_back(copies.back().get());
        }
        change(copies[which].get());
        return assist::KeptDealPacker().Pack(changed);
    };
    // The edits below address the counts from this offset. The state count sits at +16, now at
    // +20, a waste at +24 and a state's length at +28. The word at offset 8 is the version: 0 is
    // refused as foreign and 2 as a future version.
    constexpr std::size_t kCounts = 16;  // the counts after the header
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        KeptResult expected;
    } cases[] = {
        {"empty", [] { return std::vector<uint8_t>(); }, KeptResult::Truncated},
        {"cut in the magic", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 5); }, KeptResult::Truncated},
        {"cut in the header", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 13); }, KeptResult::Truncated},
        {"cut in a state", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2); }, KeptResult::Truncated},
        {"cut before the check value", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 1); }, KeptResult::Truncated},
        {"a byte more", [&] { auto b = good; b.push_back(0); return b; }, KeptResult::Damaged},
        {"a save state, not a kept deal", [&] { return savestate::Serialise(*deal.states[0]); }, KeptResult::Foreign},
        {"text", [] { const std::string t = "hello, world\n"; return std::vector<uint8_t>(t.begin(), t.end()); }, KeptResult::Foreign},
        {"version 0", [&] { auto b = good; PutWord(&b, 8, 0); Recheck(&b); return b; }, KeptResult::Foreign},
        {"version 2", [&] { auto b = good; PutWord(&b, 8, 2); Recheck(&b); return b; }, KeptResult::FutureVersion},
        {"one bit flipped", [&] { auto b = good; b[good.size() / 2] ^= 0x10; return b; }, KeptResult::Damaged},
        {"the check value wrong", [&] { auto b = good; b.back() ^= 1; return b; }, KeptResult::Damaged},
        {"no state", [&] { auto b = good; PutWord(&b, kCounts + 16, 0); Recheck(&b); return b; }, KeptResult::Damaged},
        {"more states than a deal has", [&] { auto b = good; PutWord(&b, kCounts + 16, 53); Recheck(&b); return b; }, KeptResult::Damaged},
        {"fewer states than written", [&] { auto b = good; PutWord(&b, kCounts + 16, 2); PutWord(&b, kCounts + 20, 1); Recheck(&b); return b; }, KeptResult::Damaged},
        {"now past the states", [&] { auto b = good; PutWord(&b, kCounts + 20, 4); Recheck(&b); return b; }, KeptResult::Damaged},
        {"a state's length past the end", [&] { auto b = good; PutWord(&b, kCounts + 28, 0x7FFFFFFF); Recheck(&b); return b; }, KeptResult::Damaged},
        {"a waste card that is no card", [&] { auto b = good; PutWord(&b, kCounts + 24, 53); Recheck(&b); return b; }, KeptResult::Impossible},
        {"a deck with a card twice", [&] { return packedWith([](Snapshot* s) { s->record.Deck[9] = s->record.Deck[10]; }, 2); }, KeptResult::Impossible},
        {"a state of another deal", [&] { return packedWith([](Snapshot* s) { s->record.dealSeed += 1; }, 1); }, KeptResult::Impossible},
        {"a state on the title", [&] { return packedWith([](Snapshot* s) { s->record.gameState = GameState::Title; }, 3); }, KeptResult::Impossible},
    };
    // out.now starts at 99 so that any write into out by a refused Unpack shows. An empty input is
    // handed over as nullptr with a size of 0.
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = c.make();
        assist::KeptDeal out;
        out.now = 99;
        EXPECT_EQ(assist::Unpack(bytes.empty() ? nullptr : bytes.data(), bytes.size(), &out), c.expected) << c.name;
        EXPECT_EQ(out.now, 99u) << c.name << ": written though refused";
    }
    assist::KeptDeal out;
    // The unaltered bytes still read back, so the refusals above come from the edits alone.
    EXPECT_EQ(assist::Unpack(good.data(), good.size(), &out), KeptResult::Ok);
}

// Bytes changed at random past the check value (made right again): never a
// crash or a read past the input, and a deal read from them packs back to them.
TEST_F(KeptDeal, RandomChangesAreRefusedOrReadWhole) {
    // A fixed seed keeps the 300 rounds the same on every run.
    PlayMoves(2);
    const std::vector<uint8_t> good = assist::KeptDealPacker().Pack(ToKeep());
    std::mt19937 random(2026);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // Positions run from 16 to size minus 5, skipping the 16 header bytes and the 4-byte
            // check value.
            const std::size_t at = 16 + random() % (bytes.size() - 20);  // past the header, before the check value
            bytes[at] = static_cast<uint8_t>(random());
        }
        // About one round in four is also cut to between 16 and size minus 1 bytes, while the
        // counts inside still describe the longer file.
        if (random() % 4 == 0) bytes.resize(16 + random() % (bytes.size() - 16));  // cut, the length left as it was
        // Below 20 bytes there is no room for the check value, so the cut bytes are left as they
        // are.
        if (bytes.size() >= 20) Recheck(&bytes);
        assist::KeptDeal out;
        if (assist::Unpack(bytes.data(), bytes.size(), &out) != KeptResult::Ok) {
            ++refused;
            continue;
        }
        assist::DealToKeep again{out.progress, {}, out.now, out.wastes};
        for (const auto& state : out.states) again.states.push_back(state.get());
        // Any bytes that are accepted must pack back to exactly themselves, so no second spelling
        // of a deal can be read.
        EXPECT_EQ(assist::KeptDealPacker().Pack(again), bytes) << "round " << round;
    }
    // At least one round must be refused, or the changes would not be reaching anything that is
    // checked.
    EXPECT_GT(refused, 0);
}

// ---- The runs and the page's base64 ----

TEST(KeptRuns, RoundTripAndBadRunsRefused) {
    // before holds i*7 in each byte. now differs from it at byte 10 and in the twelve bytes from
    // 40 to 51 set to 0x55, so the packed runs must cover both changes and the unchanged spans.
    std::vector<uint8_t> before(64), now(64);
    for (std::size_t i = 0; i < now.size(); ++i) before[i] = static_cast<uint8_t>(i * 7);
    now = before;
    now[10] = 0xAA;  // a literal among repeats
    for (std::size_t i = 40; i < 52; ++i) now[i] = 0x55;
    std::vector<uint8_t> runs;
    assist::PackRuns(now.data(), before.data(), now.size(), &runs);
    // The output size is given to UnpackRuns, which must fill exactly those 64 bytes.
    std::vector<uint8_t> back(64);
    ASSERT_TRUE(assist::UnpackRuns(runs.data(), runs.size(), before.data(), back.size(), back.data()));
    EXPECT_EQ(back, now);
    // The bad runs are built around 32 units for the 64-byte output: 4 falls short and 33
    // overshoots. In the cases here, a low bit of 1 marks a repeat and a low bit of 0 marks a
    // literal.
    struct Bad {
        const char* name;
        std::vector<uint8_t> runs;
    } bad[] = {
        {"nothing", {}},
        {"too few units", {(4 << 1) | 1, 0, 0}},
        {"too many units", {(33 << 1) | 1, 0, 0}},
        {"a count of 0", {0, (32 << 1) | 1, 0, 0}},
        {"a literal cut short", {(32 << 1), 1, 2}},
        {"a repeat without its unit", {(32 << 1) | 1, 0}},
        {"a count that never ends", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // The bad runs are judged with no earlier bytes to compare against.
    for (const Bad& b : bad)
        EXPECT_FALSE(assist::UnpackRuns(b.runs.data(), b.runs.size(), nullptr, back.size(), back.data())) << b.name;
}

TEST(KeptBase64, RoundTripAndOnlyTheOneSpelling) {
    // The sizes cover every remainder of division by 3, so each padding form, plus a longer input.
    for (std::size_t size : {0, 1, 2, 3, 4, 5, 255}) {
        std::vector<uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<uint8_t> back;
        ASSERT_TRUE(assist::FromBase64(assist::Base64(bytes), &back)) << size;
        EXPECT_EQ(back, bytes) << size;
    }
    EXPECT_EQ(assist::Base64({'M', 'a'}), "TWE=");
    std::vector<uint8_t> out;
    // Only the one spelling is taken. Refused are a missing =, a second =, nonzero bits left over
    // in TWF=, a space, text after the padding, characters outside the alphabet, and a leading =.
    for (const char* bad : {"TWE", "TW==", "TWF=", "T WE=", "TWE=TWE=", "****", "=TWE"})
        EXPECT_FALSE(assist::FromBase64(bad, &out)) << bad;
}

// ---- The page's storage, shared by pages ----

// What the page does when it is hidden or goes: its deal marked left, with the time.
void MarkLeft(stats_test::SharedStorage* storage, const std::string& page, int64_t ms) {
    // Thirteen zero-padded digits make the keys sort by time as text; 1700000000001 fills them
    // exactly.
    char time[16];
    std::snprintf(time, sizeof time, "%013lld", static_cast<long long>(ms));
    // Moves the page's deal from its own key to a left key carrying the time and the page, as the
    // page does when it is hidden or goes.
    storage->values[std::string(assist::kKeptLeftPrefix) + time + "." + page] = storage->values.at(assist::kKeptPrefix + page);
    storage->values.erase(assist::kKeptPrefix + page);
}

TEST(KeptInPageStorage, ThePageThatTakesTheNewestLeftDealOwnsIt) {
    stats_test::SharedStorage storage;
    // A fixed clock makes the time in the set-aside name known in advance.
    const auto clock = [] { return int64_t{1700000000000}; };
    assist::KeyedKeptStore older(storage, "older000", clock), newer(storage, "newer000", clock);
    ASSERT_TRUE(older.Write({1, 2, 3}));
    ASSERT_TRUE(newer.Write({4, 5, 6}));
    std::vector<uint8_t> bytes;
    assist::KeyedKeptStore third(storage, "third000", clock);
    // Both deals are still under their own pages' keys, so neither can be taken.
    EXPECT_EQ(third.Take(1000, &bytes), assist::KeptStore::ReadResult::Missing) << "a deal in play in a shown page is its own";
    MarkLeft(&storage, "older000", 1700000000001);
    MarkLeft(&storage, "newer000", 1700000000002);
    // The newest left deal, newer000's, is taken first and moved under third's own key.
    ASSERT_EQ(third.Take(1000, &bytes), assist::KeptStore::ReadResult::Read);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(storage.values.count("kestrel.kept.third000"), 1u) << "taken under its own key";
    assist::KeyedKeptStore fourth(storage, "fourth00", clock), fifth(storage, "fifth000", clock);
    ASSERT_EQ(fourth.Take(1000, &bytes), assist::KeptStore::ReadResult::Read);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << "the next page takes the one left before";
    EXPECT_EQ(fifth.Take(1000, &bytes), assist::KeptStore::ReadResult::Missing) << "a deal is taken back once";
    std::string aside;
    ASSERT_TRUE(fourth.SetAside("damaged", &aside));
    // The name set aside carries the reason and the clock's time.
    EXPECT_EQ(aside, "kestrel.kept-aside.damaged.1700000000000");
    EXPECT_EQ(storage.values.count("kestrel.kept.fourth00"), 0u);
    ASSERT_TRUE(third.Remove());
    EXPECT_EQ(storage.values.size(), 1u) << "only the one set aside is left";
    // With refusing set, every write to storage fails. The store then reports QuotaExceededError,
    // the web storage error for a full store.
    storage.refusing = true;
    EXPECT_FALSE(third.Write({7}));
    EXPECT_EQ(third.Problem(), "QuotaExceededError");
}

}  // namespace
