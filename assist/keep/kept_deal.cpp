#include "assist/keep/kept_deal.h"

#include <cstring>

namespace assist {

namespace {

constexpr std::size_t kHeaderBytes = sizeof kKeptMagic + 4 + 4;  // magic, version, body length
constexpr std::size_t kCheckBytes = 4;
constexpr std::size_t kCountWords = 6;  // carried, seconds, hints, undos, states, now
constexpr std::size_t kShortestRepeat = 3;  // units: shorter runs cost less as part of a literal

void PutWord(std::vector<uint8_t>* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetWord(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

void PutVarint(std::vector<uint8_t>* out, uint64_t value) {
    while (value >= 0x80) {
        out->push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out->push_back(static_cast<uint8_t>(value));
}

bool GetVarint(const uint8_t* in, std::size_t size, std::size_t* at, uint64_t* value) {
    *value = 0;
    for (int shift = 0; shift < 64 && *at < size; shift += 7) {
        const uint8_t byte = in[(*at)++];
        *value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

uint16_t Unit(const uint8_t* bytes, std::size_t k) {
    return bytes == nullptr ? 0 : static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
}

// A run token: the count and whether one unit repeats (else count units follow).
void PutRun(std::vector<uint8_t>* out, std::size_t count, bool repeat) {
    PutVarint(out, static_cast<uint64_t>(count) << 1 | (repeat ? 1 : 0));
}

void PutUnit(std::vector<uint8_t>* out, uint16_t unit) {
    out->push_back(static_cast<uint8_t>(unit));
    out->push_back(static_cast<uint8_t>(unit >> 8));
}

std::size_t SnapshotBytes() {
    static const std::size_t bytes = savestate::Serialise(*std::make_unique<savestate::Snapshot>()).size();
    return bytes;
}

// The screen is most often the back buffer as shown: it is packed as its
// difference from it. The byte form ends with the back buffer, the screen
// and the check value; applied twice, this gives back what it was given.
void ShownAgainstBack(std::vector<uint8_t>* flat) {
    static_assert(sizeof(savestate::Snapshot::shown) == sizeof(savestate::Snapshot::backBuffer), "two frames alike");
    constexpr std::size_t frame = sizeof(savestate::Snapshot::shown);
    uint8_t* shown = flat->data() + flat->size() - kCheckBytes - frame;
    const uint8_t* back = shown - frame;
    for (std::size_t k = 0; k < frame; ++k) shown[k] ^= back[k];
}

// A state's bytes as they are packed: its byte form, the screen against the back buffer.
std::vector<uint8_t> Flat(const savestate::Snapshot& state) {
    std::vector<uint8_t> flat = savestate::Serialise(state);
    ShownAgainstBack(&flat);
    return flat;
}

bool SameDeal(const GameRecord& a, const GameRecord& b) {
    return a.dealSeed == b.dealSeed && std::memcmp(a.Deck, b.Deck, sizeof a.Deck) == 0;
}

// The states as the game has them: each in play, all of one deal, each
// waste card a card or not known.
bool OnePlayedDeal(const KeptDeal& deal) {
    for (const auto& state : deal.states)
        if (state->record.gameState != GameState::Play || !SameDeal(state->record, deal.states[0]->record)) return false;
    for (uint32_t waste : deal.wastes)
        if (waste > static_cast<uint32_t>(DECK_CARDS)) return false;
    return true;
}

// Reads the states after the counts; `in` ends where the check value begins.
KeptResult ReadStates(const uint8_t* in, std::size_t size, std::size_t count, KeptDeal* deal) {
    const std::size_t stateBytes = SnapshotBytes();
    std::vector<uint8_t> before, now(stateBytes), plain;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (size - at < 8) return KeptResult::Damaged;
        deal->wastes.push_back(GetWord(in + at));
        const uint32_t length = GetWord(in + at + 4);
        at += 8;
        if (length > size - at) return KeptResult::Damaged;
        if (!UnpackRuns(in + at, length, before.empty() ? nullptr : before.data(), stateBytes, now.data()))
            return KeptResult::Damaged;
        at += length;
        plain = now;
        ShownAgainstBack(&plain);
        auto state = std::make_unique<savestate::Snapshot>();
        const savestate::ParseResult parsed = savestate::Parse(plain.data(), plain.size(), state.get());
        if (parsed == savestate::ParseResult::Impossible) return KeptResult::Impossible;
        if (parsed != savestate::ParseResult::Ok) return KeptResult::Damaged;
        deal->states.push_back(std::move(state));
        before.swap(now);
        now.resize(stateBytes);
    }
    return at == size ? KeptResult::Ok : KeptResult::Damaged;
}

}  // namespace

void PackRuns(const uint8_t* now, const uint8_t* before, std::size_t size, std::vector<uint8_t>* out) {
    const std::size_t units = size / 2;
    auto unit = [&](std::size_t k) { return static_cast<uint16_t>(Unit(now, k) ^ Unit(before, k)); };
    std::size_t literal = 0;  // where the units not yet written begin
    auto flush = [&](std::size_t end) {
        if (end == literal) return;
        PutRun(out, end - literal, false);
        for (std::size_t k = literal; k < end; ++k) PutUnit(out, unit(k));
    };
    for (std::size_t i = 0; i < units;) {
        std::size_t j = i + 1;
        while (j < units && unit(j) == unit(i)) ++j;
        if (j - i >= kShortestRepeat) {
            flush(i);
            PutRun(out, j - i, true);
            PutUnit(out, unit(i));
            literal = j;
        }
        i = j;
    }
    flush(units);
}

bool UnpackRuns(const uint8_t* in, std::size_t inSize, const uint8_t* before, std::size_t size, uint8_t* out) {
    const std::size_t units = size / 2;
    std::size_t at = 0, k = 0;
    while (at < inSize) {
        uint64_t token = 0;
        if (!GetVarint(in, inSize, &at, &token)) return false;
        const uint64_t count = token >> 1;
        const bool repeat = (token & 1) != 0;
        if (count == 0 || count > units - k) return false;
        if (inSize - at < (repeat ? 2 : 2 * count)) return false;
        for (uint64_t n = 0; n < count; ++n, ++k) {
            const uint16_t unit = static_cast<uint16_t>(Unit(in + at, repeat ? 0 : n) ^ Unit(before, k));
            out[2 * k] = static_cast<uint8_t>(unit);
            out[2 * k + 1] = static_cast<uint8_t>(unit >> 8);
        }
        at += repeat ? 2 : 2 * count;
    }
    return k == units;
}

// ---- Packing, with what was packed last remembered ----

struct KeptDealPacker::Packed {
    savestate::Snapshot state;  // the state these runs were packed from
    std::vector<uint8_t> runs;  // its difference from the state before it
    std::vector<uint8_t> flat;  // its bytes as packed, kept for the last state only: the next move packs against it
};

KeptDealPacker::KeptDealPacker() = default;
KeptDealPacker::~KeptDealPacker() = default;

std::vector<uint8_t> KeptDealPacker::Pack(const DealToKeep& deal) {
    std::vector<uint8_t> out(kKeptMagic, kKeptMagic + sizeof kKeptMagic);
    PutWord(&out, kKeptVersion);
    PutWord(&out, 0);  // the body's length, once known
    for (uint32_t word : {deal.progress.carried, deal.progress.seconds, deal.progress.hints, deal.progress.undos,
                          static_cast<uint32_t>(deal.states.size()), static_cast<uint32_t>(deal.now)})
        PutWord(&out, word);
    cache_.resize(deal.states.size());
    bool chainKept = true;  // the state before this one is the one its cached runs were packed against
    for (std::size_t i = 0; i < deal.states.size(); ++i) {
        const savestate::Snapshot& state = *deal.states[i];
        const bool same = cache_[i] != nullptr && std::memcmp(&cache_[i]->state, &state, sizeof state) == 0;
        const std::vector<uint8_t>& runs = same && chainKept ? cache_[i]->runs : PackedState(deal, i);
        chainKept = same;
        PutWord(&out, i < deal.wastes.size() ? deal.wastes[i] : 0);
        PutWord(&out, static_cast<uint32_t>(runs.size()));
        out.insert(out.end(), runs.begin(), runs.end());
    }
    for (std::size_t i = 0; i + 1 < cache_.size(); ++i) std::vector<uint8_t>().swap(cache_[i]->flat);
    const uint32_t body = static_cast<uint32_t>(out.size() - kHeaderBytes);
    for (int i = 0; i < 4; ++i) out[sizeof kKeptMagic + 4 + i] = static_cast<uint8_t>(body >> (8 * i));
    PutWord(&out, savestate::Crc32(out.data(), out.size()));
    return out;
}

const std::vector<uint8_t>& KeptDealPacker::PackedState(const DealToKeep& deal, std::size_t index) {
    if (cache_[index] == nullptr) cache_[index] = std::make_unique<Packed>();
    Packed& packed = *cache_[index];
    std::memcpy(&packed.state, deal.states[index], sizeof packed.state);
    packed.flat = Flat(packed.state);
    const uint8_t* before = nullptr;
    if (index > 0) {
        Packed& previous = *cache_[index - 1];  // its state is deal.states[index - 1] by now
        if (previous.flat.empty()) previous.flat = Flat(previous.state);
        before = previous.flat.data();
    }
    packed.runs.clear();
    PackRuns(packed.flat.data(), before, packed.flat.size(), &packed.runs);
    return packed.runs;
}

// ---- Reading ----

KeptResult Unpack(const uint8_t* bytes, std::size_t size, KeptDeal* out) {
    if (size == 0) return KeptResult::Truncated;  // bytes may be null: nothing is compared
    const std::size_t magicSeen = size < sizeof kKeptMagic ? size : sizeof kKeptMagic;
    if (std::memcmp(bytes, kKeptMagic, magicSeen) != 0) return KeptResult::Foreign;
    if (size < kHeaderBytes) return KeptResult::Truncated;
    const uint32_t version = GetWord(bytes + sizeof kKeptMagic);
    if (version == 0) return KeptResult::Foreign;
    if (version > kKeptVersion) return KeptResult::FutureVersion;
    const uint64_t whole = kHeaderBytes + static_cast<uint64_t>(GetWord(bytes + sizeof kKeptMagic + 4)) + kCheckBytes;
    if (size < whole) return KeptResult::Truncated;
    if (size > whole) return KeptResult::Damaged;
    const std::size_t checked = size - kCheckBytes;
    if (GetWord(bytes + checked) != savestate::Crc32(bytes, checked)) return KeptResult::Damaged;
    if (checked < kHeaderBytes + 4 * kCountWords) return KeptResult::Damaged;
    const uint8_t* counts = bytes + kHeaderBytes;
    KeptDeal deal;
    deal.progress = {GetWord(counts), GetWord(counts + 4), GetWord(counts + 8), GetWord(counts + 12)};
    const uint32_t count = GetWord(counts + 16);
    deal.now = GetWord(counts + 20);
    if (count == 0 || count > kMaxKeptStates || deal.now >= count) return KeptResult::Damaged;
    const std::size_t statesAt = kHeaderBytes + 4 * kCountWords;
    const KeptResult read = ReadStates(bytes + statesAt, checked - statesAt, count, &deal);
    if (read != KeptResult::Ok) return read;
    if (!OnePlayedDeal(deal)) return KeptResult::Impossible;
    *out = std::move(deal);
    return KeptResult::Ok;
}

const char* KeptWhy(KeptResult result) {
    switch (result) {
        case KeptResult::Ok: return "ok";
        case KeptResult::Truncated: return "truncated";
        case KeptResult::Foreign: return "foreign";
        case KeptResult::FutureVersion: return "future";
        case KeptResult::Damaged: return "damaged";
        case KeptResult::Impossible: return "impossible";
    }
    return "damaged";
}

}  // namespace assist
