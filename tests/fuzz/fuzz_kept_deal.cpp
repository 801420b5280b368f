// The kept deal's reader on arbitrary bytes, its last four bytes first made
// the check value of the rest (so the fuzzer gets past it to the counts and
// the runs; each state's own check value stays as it comes): never a crash or
// a read past the input; a deal it reads has its game now among its states,
// and packed again it reads back to the same states and counts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assist/keep/kept_deal.h"
#include "savestate/snapshot.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void MakeCheckValueRight(std::vector<uint8_t>* bytes) {
    if (bytes->size() < 4) return;
    const std::size_t body = bytes->size() - 4;
    const uint32_t crc = savestate::Crc32(bytes->data(), body);
    for (int i = 0; i < 4; ++i) (*bytes)[body + i] = static_cast<uint8_t>(crc >> (8 * i));
}

void CheckReadBack(const assist::KeptDeal& deal) {
    if (deal.states.empty() || deal.states.size() > assist::kMaxKeptStates || deal.now >= deal.states.size())
        fuzz::Fail("%zu states, now %zu", deal.states.size(), deal.now);
    assist::DealToKeep again{deal.progress, {}, deal.now, deal.wastes};
    for (const auto& state : deal.states) again.states.push_back(state.get());
    const std::vector<uint8_t> packed = assist::KeptDealPacker().Pack(again);
    assist::KeptDeal back;
    const assist::KeptResult result = assist::Unpack(packed.data(), packed.size(), &back);
    if (result != assist::KeptResult::Ok) fuzz::Fail("packed again, it reads as %s", assist::KeptWhy(result));
    if (back.states.size() != deal.states.size() || back.now != deal.now ||
        back.progress.seconds != deal.progress.seconds || back.progress.hints != deal.progress.hints ||
        back.wastes != deal.wastes)
        fuzz::Fail("packed again, its counts read back different");
    for (std::size_t i = 0; i < deal.states.size(); ++i) {
        if (const char* part = savestate::FirstDifference(*back.states[i], *deal.states[i]))
            fuzz::Fail("packed again, state %zu reads back with another %s", i, part);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    MakeCheckValueRight(&bytes);
    assist::KeptDeal deal;
    if (assist::Unpack(bytes.empty() ? nullptr : bytes.data(), bytes.size(), &deal) == assist::KeptResult::Ok)
        CheckReadBack(deal);
    return 0;
}
