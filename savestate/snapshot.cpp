/*
 * Copies the game's globals, back buffer and shown frame into a Snapshot and back, compares two
 * snapshots, and turns them into a byte form and back. Take and Restore work on live state and
 * belong between steps. Serialise writes a header, then every field in EachField's order, then a
 * CRC-32 of everything before it. Parse checks the header, the length and the CRC before it loads
 * fields in that same order, then rejects values the game cannot hold. A field added to Snapshot
 * must be added to EachField and kBodyBytes alike, or the two directions fall out of step.
 */
#include "savestate/snapshot.h"

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>

#include "game/game_flow.h"
#include "host/players.h"
#include "platform/window_proc.h"

namespace savestate {

// Take and Restore memcpy whole arrays by their own sizes, so these asserts tie those sizes to
// what the host and the surface actually hold.
static_assert(sizeof(Snapshot::shown) == host::kFrameBytes, "the shown frame is one whole frame");
static_assert(sizeof(Snapshot::backBuffer) == static_cast<std::size_t>(BACK_BUFFER_BYTES), "the whole back buffer");

void Take(Snapshot* out) {
    out->record = gameRecord;
    out->tapLatch = tapLatch;
    out->bannerShown = bannerShown;
    out->titleShown = titleShown;
    out->stylusX = stylusX;
    out->stylusY = stylusY;
    out->stylusDown = stylusDown;
    std::memcpy(out->keyStates, surface.keyStates, sizeof out->keyStates);
    std::memcpy(out->backBuffer, surface.backBuffer, sizeof out->backBuffer);
    std::memcpy(out->shown, host::ShownFrame(), sizeof out->shown);
}

void Restore(const Snapshot& snapshot, Input input) {
    gameRecord = snapshot.record;
    bannerShown = snapshot.bannerShown;
    titleShown = snapshot.titleShown;
    // With KeptAsNow the latch, stylus and keys keep their live values, so input the game has
    // already seen is not replayed or lost by the restore.
    if (input == Input::Restored) {
        tapLatch = snapshot.tapLatch;
        stylusX = snapshot.stylusX;
        stylusY = snapshot.stylusY;
        stylusDown = snapshot.stylusDown;
        std::memcpy(surface.keyStates, snapshot.keyStates, sizeof snapshot.keyStates);
    }
    std::memcpy(surface.backBuffer, snapshot.backBuffer, sizeof snapshot.backBuffer);
    // The taken frame goes back to the host as well, so the screen shows what the restored state
    // last drew.
    host::ShowFrame(snapshot.shown);
}

namespace {

bool Same(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// The record's words in order, all but its state (EachField adds it).
template <typename Record, typename Visit>
void EachRecordWord(Record& g, Visit visit) {
    for (auto& card : g.Deck) visit(card);
    for (auto& column : g.Tableau)
        for (auto& card : column) visit(card);
    for (auto& rank : g.RankTable) visit(rank);
    visit(g.cardsDealt);
    visit(g.wasteRank);
    visit(g.wasteOffset);
    visit(g.score);
    visit(g.stockLeft);
    visit(g.superBonus);
    visit(g.carryScore);
    visit(g.replayDeal);
    visit(g.dealSeed);
}

// Serialise calls this on a const Snapshot and Parse on a mutable one, so one list of fields fixes
// the byte order for writing and reading alike.
template <typename Snap, typename Visit>
void EachField(Snap& s, Visit visit) {
    EachRecordWord(s.record, visit);
    // gameState goes after the record's other words, not at its place in the struct: the byte
    // order follows this list, not the layout.
    visit(s.record.gameState);
    visit(s.tapLatch);
    visit(s.bannerShown);
    visit(s.titleShown);
    visit(s.stylusX);
    visit(s.stylusY);
    visit(s.stylusDown);
    for (auto& key : s.keyStates) visit(key);
    for (auto& pixel : s.backBuffer) visit(pixel);
    for (auto& pixel : s.shown) visit(pixel);
}

// 8 bytes of magic plus 4 for the version and 4 for the length make 16.
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 + 4;  // magic, version, body length
constexpr std::size_t kCheckBytes = 4;

// Each field goes out in its own size, so the body is the fields' sizes added up.
constexpr std::size_t kBodyBytes = sizeof(GameRecord) + 6 * sizeof(int32_t) + sizeof(Snapshot::keyStates) +
                                   sizeof(Snapshot::backBuffer) + sizeof(Snapshot::shown);
static_assert(sizeof(GameRecord) % 4 == 0 && alignof(GameRecord) == 4, "the record is 32-bit words only");

// Least significant byte first: 0x0102 with 4 bytes goes out as 02 01 00 00.
void PutWord(std::vector<uint8_t>* out, uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetWord(const uint8_t* in, std::size_t bytes) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

// A field's bits as an unsigned word of its own size.
template <typename T>
using Bits = std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>;

// Writes the field little-endian at *at and moves on.
template <typename T>
void Store(uint8_t** at, const T& field) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "fields are 16 or 32 bits");
    // Copying into an unsigned word of the same size lets signed fields shift without sign
    // extension, so an int16_t of -1 becomes 0xFFFF and goes out as FF FF.
    Bits<T> bits;
    std::memcpy(&bits, &field, sizeof field);
    for (std::size_t i = 0; i < sizeof field; ++i) (*at)[i] = static_cast<uint8_t>(bits >> (8 * i));
    *at += sizeof field;
}

template <typename T>
void Load(const uint8_t** in, T& field) {
    // For 2-byte fields the 32-bit value is narrowed to 16 bits, and the memcpy back restores the
    // sign: FF FF gives 0xFFFF, which is -1 again.
    const Bits<T> bits = static_cast<Bits<T>>(GetWord(*in, sizeof field));
    std::memcpy(&field, &bits, sizeof field);
    *in += sizeof field;
}

bool OneOrZero(int32_t value) { return value == 0 || value == 1; }

bool CardOrNone(int32_t card) { return card >= 0 && card <= DECK_CARDS; }

// Positions 1..52 hold every card once, or (before the first deal) none.
bool DeckPossible(const GameRecord& g) {
    // Index 0 stands for an empty position, and it may repeat. Only nonzero cards must be unique,
    // and positions 1 to 52 must be either all filled or all empty.
    bool seen[DECK_CARDS + 1] = {};
    int zeros = 0;
    for (int position = 1; position <= DECK_CARDS; ++position) {
        const CardId card = g.Deck[position];
        if (!CardOrNone(card) || (card != 0 && seen[card])) return false;
        seen[card] = true;
        zeros += card == 0;
    }
    return zeros == 0 || zeros == DECK_CARDS;
}

// Values the game can hold between steps: a save state with others would
// send it where it has never been.
bool Possible(const Snapshot& s) {
    const GameRecord& g = s.record;
    const int32_t state = static_cast<int32_t>(g.gameState);
    // This relies on Deal and Cleared being the lowest and highest states in the enum's order.
    if (state < static_cast<int32_t>(GameState::Deal) || state > static_cast<int32_t>(GameState::Cleared)) return false;
    if (!OneOrZero(s.tapLatch) || !OneOrZero(s.bannerShown) || !OneOrZero(s.titleShown) || !OneOrZero(s.stylusDown))
        return false;
    if (s.stylusX < 0 || s.stylusX > 0xFFFF || s.stylusY < 0 || s.stylusY > 0xFFFF) return false;
    for (int16_t key : s.keyStates)
        if (!OneOrZero(key)) return false;
    if (!DeckPossible(g)) return false;
    for (const auto& column : g.Tableau)
        for (CardId card : column)
            if (!CardOrNone(card)) return false;
    return g.cardsDealt >= 0 && g.cardsDealt <= DECK_CARDS;
}

const std::array<uint32_t, 256>& CrcTable() {
    // Built once on first use from the reflected polynomial. Each entry is the CRC register after
    // eight shifts of one byte value.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

const char* FirstDifference(const Snapshot& a, const Snapshot& b) {
    // The checks run in a fixed order, so when several parts differ, only the earliest in that
    // order is named.
    if (!Same(&a.record, &b.record, sizeof a.record)) return "record";
    if (a.tapLatch != b.tapLatch || a.bannerShown != b.bannerShown || a.titleShown != b.titleShown) return "flags";
    if (a.stylusX != b.stylusX || a.stylusY != b.stylusY || a.stylusDown != b.stylusDown) return "stylus";
    if (!Same(a.keyStates, b.keyStates, sizeof a.keyStates)) return "keys";
    if (!Same(a.backBuffer, b.backBuffer, sizeof a.backBuffer)) return "back buffer";
    if (!Same(a.shown, b.shown, sizeof a.shown)) return "shown frame";
    return nullptr;
}

uint32_t Crc32(const uint8_t* bytes, std::size_t size) {
    const std::array<uint32_t, 256>& table = CrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> Serialise(const Snapshot& snapshot) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + kBodyBytes + kCheckBytes);
    out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
    PutWord(&out, kFormatVersion, 4);
    PutWord(&out, static_cast<uint32_t>(kBodyBytes), 4);
    // The buffer now holds the header and a zeroed body. The CRC's four bytes are appended after
    // it, which still fits the reserved size.
    out.resize(kHeaderBytes + kBodyBytes);  // written in place: one field at a time costs no growth
    uint8_t* at = out.data() + kHeaderBytes;
    EachField(snapshot, [&at](const auto& field) { Store(&at, field); });
    // The check value covers both the header and the body, so a changed version or length fails it
    // too.
    PutWord(&out, Crc32(out.data(), out.size()), 4);
    return out;
}

ParseResult Parse(const uint8_t* bytes, std::size_t size, Snapshot* out) {
    if (size == 0) return ParseResult::Truncated;
    // Only the bytes present are compared with the magic. So "KES" alone is reported as Truncated,
    // while "ABC" is reported as Foreign.
    const std::size_t magicSeen = size < sizeof kMagic ? size : sizeof kMagic;
    if (std::memcmp(bytes, kMagic, magicSeen) != 0) return ParseResult::Foreign;
    if (size < kHeaderBytes) return ParseResult::Truncated;
    const uint32_t version = GetWord(bytes + sizeof kMagic, 4);
    if (version == 0) return ParseResult::Foreign;
    if (version > kFormatVersion) return ParseResult::FutureVersion;
    const uint32_t body = GetWord(bytes + sizeof kMagic + 4, 4);
    // One version has one body size, so any other length is treated as damage rather than as a
    // different format.
    if (body != kBodyBytes) return ParseResult::Damaged;
    const std::size_t whole = kHeaderBytes + body + kCheckBytes;
    if (size < whole) return ParseResult::Truncated;
    // Bytes after the check value are trailing data, and they are refused.
    if (size > whole) return ParseResult::Damaged;
    if (GetWord(bytes + whole - kCheckBytes, 4) != Crc32(bytes, whole - kCheckBytes)) return ParseResult::Damaged;
    // The snapshot is parsed into a temporary, so *out stays untouched when the values turn out
    // Impossible.
    const auto parsed = std::make_unique<Snapshot>();  // large: kept off the stack
    const uint8_t* in = bytes + kHeaderBytes;
    EachField(*parsed, [&in](auto& field) { Load(&in, field); });
    if (!Possible(*parsed)) return ParseResult::Impossible;
    *out = *parsed;
    return ParseResult::Ok;
}

const char* Describe(ParseResult result) {
    switch (result) {
        case ParseResult::Ok: return "a save state";
        case ParseResult::Truncated: return "truncated";
        case ParseResult::Foreign: return "not a save state of this game";
        case ParseResult::FutureVersion: return "from a later version";
        case ParseResult::Damaged: return "damaged";
        case ParseResult::Impossible: return "holds values the game never has";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}

}  // namespace savestate
