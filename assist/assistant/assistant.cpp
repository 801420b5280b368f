#include "assist/assistant/assistant.h"

#include "assist/assistant/hint_mark.h"
#include "assist/deal_end.h"
#include "host/players.h"
#include "solver/game_deal.h"

namespace assist {

namespace {

// A dealt table is in play, under the menu, or being scored as cleared;
// not on the title, nor while a deal is coming.
bool HoldsDealtTable(const GameRecord& record) {
    return record.gameState == GameState::Play || record.gameState == GameState::Menu || record.gameState == GameState::Cleared;
}

bool TableEmpty(const solver::Position& position) {
    for (const auto& column : position.columns)
        if (!column.empty()) return false;
    return true;
}

}  // namespace

Assistant::Assistant(Analyst& analyst, bool verdictShown) : analyst_(analyst), verdictShown_(verdictShown) {}

void Assistant::BetweenSteps(const GameRecord& record) {
    if (record.gameState == GameState::Deal) hints_ = 0;  // a new deal is coming, fresh or replayed
    if (!HoldsDealtTable(record)) {
        if (position_) NewPosition(std::nullopt);
    } else {
        solver::Position now = solver::PositionOf(record);
        if (!position_ || !SamePosition(now, *position_)) NewPosition(std::move(now));
    }
    if (hintAsked_) {
        hintWanted_ = position_ && !TableEmpty(*position_);
        if (!hintWanted_) hintShown_ = HintShown{true, true, std::nullopt};
    }
    hintAsked_ = false;
    AskIfNeeded();
    TakeAnswers();
    ShowHint(record);
    const StatusFacts facts = Facts(record);
    outlook_ = facts.outlook;
    const std::string text = StatusText(facts) + statusEnd_;
    if (text != shown_) {
        shown_ = text;
        host::SetStatusText(shown_.c_str());
    }
}

// The position the player looks at is the one the next look finds.
void Assistant::AskHint() { hintAsked_ = true; }

void Assistant::NewPosition(std::optional<solver::Position> position) {
    ++generation_;
    position_ = std::move(position);
    known_.reset();
    asked_ = askedForHint_ = false;
    hintWanted_ = false;  // it was about the position that went
}

// Answers about earlier positions are dropped: they would be stale.
void Assistant::TakeAnswers() {
    while (std::optional<Answer> answer = analyst_.Take()) {
        if (answer->generation != generation_) continue;
        known_ = std::move(answer);
        asked_ = askedForHint_ = false;
    }
}

void Assistant::AskIfNeeded() {
    if (!position_ || TableEmpty(*position_)) return;
    const bool needVerdict = verdictShown_ && !known_;
    const bool needHint = hintWanted_ && !(known_ && known_->hinted);
    if (!needVerdict && !needHint) return;
    if (asked_ && (askedForHint_ || !needHint)) return;  // what is out will answer it
    analyst_.Ask({generation_, *position_, needHint});
    asked_ = true;
    askedForHint_ = needHint;
}

void Assistant::ShowHint(const GameRecord& record) {
    if (!hintWanted_ || !known_ || !known_->hinted) return;
    hintWanted_ = false;
    hintShown_ = HintShown{false, known_->clearable, known_->hint};
    if (!known_->hint) return;  // nothing is left to play
    host::SetMark(MarkFor(record, *known_->hint));
    if (hintCountedFor_ != generation_) ++hints_;  // asking again about the same position tells nothing new
    hintCountedFor_ = generation_;
}

std::optional<HintShown> Assistant::TakeHintShown() {
    std::optional<HintShown> shown = std::move(hintShown_);
    hintShown_.reset();
    return shown;
}

StatusFacts Assistant::Facts(const GameRecord& record) const {
    StatusFacts facts;
    facts.noMoreMoves = (record.gameState == GameState::Play || record.gameState == GameState::Menu) && NoMoreMoves(record);
    facts.dealKnown = HoldsDealtTable(record) || record.replayDeal == 1;
    facts.deal = record.dealSeed;
    facts.winnable = winnableDeal_;
    facts.hints = hints_;
    if (record.gameState == GameState::Title) facts.titleOffer = offer_;
    if (!verdictShown_ || !position_) return facts;
    if (TableEmpty(*position_))
        facts.outlook = Outlook::kCleared;
    else if (known_)
        facts.outlook = known_->clearable ? Outlook::kClearable : Outlook::kStuck;
    return facts;
}

}  // namespace assist
