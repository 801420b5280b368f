/*
 * Keeps the deal in play in a KeptStore and brings it back at the next start. The constructor
 * judges what the store holds. A good deal waits in waiting_ until ResumeIfAsked puts it back or
 * GiveUp drops it; a bad one is set aside. While nothing waits, BetweenSteps and Finish pack the
 * undo timeline through packer_ and write it, and Forget removes it once no deal is in play. A
 * store failure calls TurnOff, which ends keeping for the run.
 */
#include "assist/keep/deal_keeper.h"

#include <cstring>

#include "assist/keep/keep_file.h"
#include "game/game_record.h"

namespace assist {

namespace {

bool DealOnTable(GameState state) { return state == GameState::Play || state == GameState::Menu; }

// The waste cards in the timeline's order: the undo states', the game now's, then redo's, the next first.
std::vector<uint32_t> TimelineOf(const UndoKeys::Wastes& wastes) {
    std::vector<uint32_t> timeline(wastes.undo.begin(), wastes.undo.end());
    timeline.push_back(wastes.now);
    timeline.insert(timeline.end(), wastes.redo.rbegin(), wastes.redo.rend());
    return timeline;
}

// Inverse of TimelineOf: wastes [a,b,c,d,e] with now 2 give undo [a,b], now c and redo [e,d],
// which TimelineOf turns back into [a,b,c,d,e].
UndoKeys::Wastes WastesOf(const KeptDeal& deal) {
    UndoKeys::Wastes wastes;
    for (std::size_t i = 0; i < deal.wastes.size(); ++i) {
        const CardId card = static_cast<CardId>(deal.wastes[i]);
        if (i < deal.now) wastes.undo.push_back(card);
        if (i == deal.now) wastes.now = card;
        if (i > deal.now) wastes.redo.insert(wastes.redo.begin(), card);
    }
    return wastes;
}

// Puts the game back to `state` with the player's hands where they are now;
// the touch or press that asked for it counts as taken.
void PutBack(savestate::Snapshot* state) {
    const auto now = std::make_unique<savestate::Snapshot>();
    savestate::Take(now.get());
    // Without these copies, Restore would also bring back the input held when the deal was kept.
    state->stylusX = now->stylusX;
    state->stylusY = now->stylusY;
    state->stylusDown = now->stylusDown;
    std::memcpy(state->keyStates, now->keyStates, sizeof state->keyStates);
    state->tapLatch = 1;
    savestate::Restore(*state);
}

}  // namespace

DealKeeper::DealKeeper(std::unique_ptr<KeptStore> store, Notice notice, const std::string& offWhy)
    : store_(std::move(store)), notice_(std::move(notice)) {
    if (store_ == nullptr) {
        TurnOff(offWhy);
        return;
    }
    Judge();
}

void DealKeeper::Judge() {
    std::vector<uint8_t> bytes;
    // A file longer than kMaxKeptBytes comes back TooBig and is judged Damaged below without being
    // unpacked.
    const KeptStore::ReadResult read = store_->Take(kMaxKeptBytes, &bytes);
    if (read == KeptStore::ReadResult::Missing) return;
    if (read == KeptStore::ReadResult::Failed) {
        TurnOff("cannot read " + store_->Where() + " (" + store_->Problem() + ")");
        return;
    }
    auto deal = std::make_unique<KeptDeal>();
    const KeptResult result =
        read == KeptStore::ReadResult::TooBig ? KeptResult::Damaged : Unpack(bytes.data(), bytes.size(), deal.get());
    if (result == KeptResult::Ok) {
        waiting_ = std::move(deal);
        // The store now holds this deal, so a later Forget removes the file.
        kept_ = true;
        return;
    }
    // Any other result renames the file aside, so the store is empty for a fresh game and kept_
    // stays false.
    std::string aside;
    if (!store_->SetAside(KeptWhy(result), &aside)) {
        TurnOff(store_->Where() + " is " + KeptWhy(result) + " and cannot be set aside (" + store_->Problem() + ")");
        return;
    }
    notice_("the kept deal in " + store_->Where() + " was not trusted (" + KeptWhy(result) + "); set aside as " +
            aside + "; a fresh game starts");
}

std::string DealKeeper::Offer() const {
    if (waiting_ == nullptr) return "";
    const GameRecord& record = waiting_->states[waiting_->now]->record;
    return "Tap or Space: back to deal " + std::to_string(record.dealSeed) + " (score " + std::to_string(record.score) +
           ")";
}

std::unique_ptr<KeptDeal> DealKeeper::GiveUp() {
    // Forget removes the file before the deal is handed out; the move then leaves waiting_ null.
    if (waiting_ != nullptr) Forget();
    return std::move(waiting_);
}

std::optional<DealKeeper::Resumed> DealKeeper::ResumeIfAsked(UndoHistory* history) {
    if (waiting_ == nullptr) return std::nullopt;
    const GameState state = gameRecord.gameState;
    // titleSeen_ stays set, so only a Deal state reached after the title, and not a numbered
    // replay deal, resumes.
    if (state == GameState::Title) titleSeen_ = true;
    if (state != GameState::Deal || !titleSeen_ || gameRecord.replayDeal != 0) return std::nullopt;
    const std::unique_ptr<KeptDeal> deal = std::move(waiting_);
    // PutBack reads the state now before Adopt moves the states away.
    PutBack(deal->states[deal->now].get());
    history->Adopt(std::move(deal->states), deal->now);
    // The store already holds this history (kept_ from Judge), so these counts stop BetweenSteps
    // from writing it again.
    keptUndo_ = history->UndoCount();
    keptRedo_ = history->RedoCount();
    return Resumed{deal->progress, WastesOf(*deal)};
}

void DealKeeper::BetweenSteps(const InPlay& deal) {
    // While a deal waits, the store holds it; keeping or forgetting now would lose it.
    if (store_ == nullptr || waiting_ != nullptr) return;
    const GameState state = gameRecord.gameState;
    if (state == GameState::Menu) return;  // the deal waits under the menu as it was
    if (state != GameState::Play || deal.history.UndoCount() + deal.history.RedoCount() == 0) {
        Forget();
        return;
    }
    // Only the undo and redo counts are compared with the last write.
    if (kept_ && deal.history.UndoCount() == keptUndo_ && deal.history.RedoCount() == keptRedo_) return;
    Keep(deal);
}

bool DealKeeper::Finish(const InPlay& deal) {
    if (store_ == nullptr || waiting_ != nullptr) return false;
    // Unlike BetweenSteps, Menu is accepted and the history is written even when its counts match
    // the last write.
    if (!DealOnTable(gameRecord.gameState) || deal.history.UndoCount() + deal.history.RedoCount() == 0) return false;
    return Keep(deal);
}

bool DealKeeper::Keep(const InPlay& deal) {
    const UndoHistory::Timeline timeline = deal.history.Moments();
    if (timeline.states.empty()) return false;
    const std::vector<uint8_t> bytes =
        packer_.Pack({deal.progress, timeline.states, timeline.now, TimelineOf(deal.wastes)});
    if (!store_->Write(bytes)) {
        TurnOff("cannot write " + store_->Where() + " (" + store_->Problem() + ")");
        return false;
    }
    kept_ = true;
    keptUndo_ = deal.history.UndoCount();
    keptRedo_ = deal.history.RedoCount();
    return true;
}

void DealKeeper::Forget() {
    // kept_ is cleared first, so a failed removal is not tried again.
    if (!kept_ || store_ == nullptr) return;
    kept_ = false;
    if (!store_->Remove()) TurnOff("cannot remove " + store_->Where() + " (" + store_->Problem() + ")");
}

void DealKeeper::TurnOff(const std::string& why) {
    // Every path that reaches TurnOff needs a non-null store_, so the notice is said once per
    // keeper.
    store_.reset();
    waiting_.reset();
    notice_("deals in play are not kept: " + why);
}

std::unique_ptr<DealKeeper> OpenFileKeeper(const std::string& folder, DealKeeper::Notice notice) {
    const std::string where = folder.empty() ? keep_file::DefaultFolder() : folder;
    if (where.empty()) return std::make_unique<DealKeeper>(nullptr, std::move(notice), "no folder for them (HOME is not set)");
    std::string why;
    if (!keep_file::PrepareFolder(where, &why))
        return std::make_unique<DealKeeper>(nullptr, std::move(notice), "cannot write " + where + " (" + why + ")");
    return std::make_unique<DealKeeper>(std::make_unique<FileKeptStore>(where), std::move(notice));
}

}  // namespace assist
