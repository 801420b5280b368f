#include "assist/game_companion.h"

#include <utility>

#include "assist/access/words.h"
#include "assist/settings/winnable_deals.h"
#include "game/game_record.h"

namespace assist {

namespace {

constexpr const char* kPointAtKeys = " \u00b7 F1: keys";

}  // namespace

GameCompanion::GameCompanion(PlayerCompanion::Say say, Analyst& analyst, bool verdictShown, StatsOpener openStats)
    : player_(std::move(say)),
      assistant_(analyst, verdictShown),
      openStats_(std::move(openStats)) {}

void GameCompanion::PointAtKeys() {
    pointingAtKeys_ = !CurrentSettings().keysSeen;
    assistant_.SetStatusEnd(pointingAtKeys_ ? kPointAtKeys : "");
}

void GameCompanion::KeysSeen() {
    if (pointingAtKeys_) assistant_.SetStatusEnd("");
    pointingAtKeys_ = false;
    Settings settings = CurrentSettings();
    if (settings.keysSeen || settings_ == nullptr) return;
    settings.keysSeen = true;
    settings_->Change(settings);
}

void GameCompanion::OnPanelPress(int x, int y) {
    if (panels_ != nullptr) panels_->OnPress(x, y);
}

std::vector<host::Event> GameCompanion::OnPlayerKey(uint32_t key, bool stylusHeld) {
    if (panels_ != nullptr) {
        bool taken = false;
        std::vector<host::Event> events = panels_->OnKey(key, &taken);
        if (taken) return events;
    }
    switch (key) {
    case kHintKey:
        player_.CatchUp();  // the hint is said when its mark is shown
        assistant_.AskHint();
        return {};
    case kVerdictKey:
        assistant_.ToggleVerdict();
        verdictAsked_ = assistant_.VerdictShown();
        if (!verdictAsked_) player_.Tell("Verdict off.");
        return {};
    case kStatsKey:
        if (stats_ == nullptr) {
            player_.Tell("No statistics are kept.");
            return {};
        }
        player_.CatchUp();
        stats_->OpenPanel(gameRecord);
        player_.Tell(PanelInWords(stats_->PanelText()));
        return {};
    case host::kPlayerKeyUndo:
    case host::kPlayerKeyRedo:
        JumpAlongHistory(key == host::kPlayerKeyUndo, stylusHeld);
        return {};
    default:
        return player_.OnPlayerKey(key, stylusHeld);
    }
}

// What the last step changed is said first; the assistant finds the position
// put back at its next look, as it finds any new one.
void GameCompanion::JumpAlongHistory(bool back, bool stylusHeld) {
    const Moment now = player_.CatchUp();
    undoKeys_.Look(now);
    const UndoKeys::Jump jump = back ? undoKeys_.Undo(now, stylusHeld) : undoKeys_.Redo(now, stylusHeld);
    if (jump.moved) player_.JumpedTo(jump.now);
    player_.Tell(jump.sentence);
}

void GameCompanion::BetweenSteps() {
    if (openStats_) {
        stats_ = openStats_();
        openStats_ = nullptr;
    }
    if (openKeeper_) OpenKeeper();
    ResumeIfAsked();
    player_.BetweenSteps();
    if (!offerToSay_.empty()) player_.Tell(offerToSay_ + ".");  // after the greeting
    offerToSay_.clear();
    undoKeys_.Look(player_.CatchUp());
    assistant_.BetweenSteps(gameRecord);
    SayWhatTheAssistantShows();
    if (stats_ != nullptr) stats_->BetweenSteps(gameRecord, Help());
    if (keeper_ != nullptr) keeper_->BetweenSteps({history_, undoKeys_.Kept(), Progress()});
    // Last, so the deal that ends is recorded and told as it was.
    DrawWinnableDealIfAsked();
    if (stats_ != nullptr) stats_->NextDealWinnable(winnableDeal_);
    assistant_.SetDealWinnable(winnableDeal_);
}

// A deal asked for by number plays instead of the kept one, which then ends as quit.
void GameCompanion::OpenKeeper() {
    keeper_ = openKeeper_();
    openKeeper_ = nullptr;
    if (gameRecord.replayDeal == 0) {
        offerToSay_ = keeper_->Offer();
        assistant_.OfferOnTitle(offerToSay_);
        return;
    }
    const std::unique_ptr<KeptDeal> dropped = keeper_->GiveUp();
    if (dropped == nullptr || stats_ == nullptr) return;
    const DealProgress& kept = dropped->progress;
    stats_->Recorder().EndKept(dropped->states[dropped->now]->record, {kept.carried, kept.seconds},
                               {kept.hints, kept.undos}, DealEnding::Quit);
}

// The first tap or Space on the title brings the kept deal back.
void GameCompanion::ResumeIfAsked() {
    if (keeper_ == nullptr) return;
    const std::optional<DealKeeper::Resumed> resumed = keeper_->ResumeIfAsked(&history_);
    if (!resumed) return;
    const DealProgress& kept = resumed->progress;
    assistant_.OfferOnTitle("");
    assistant_.ResumeDeal(static_cast<int>(kept.hints));
    undoKeys_.Adopt(resumed->wastes, kept.undos);
    Moment now = player_.CatchUp();
    if (resumed->wastes.now != 0) now.waste = resumed->wastes.now;  // the card the words named before
    player_.JumpedTo(now);
    player_.Tell("Back to deal " + std::to_string(gameRecord.dealSeed) + ". " +
                 Sentence(now, now, {Attempt::Kind::Position, 0}));
    if (stats_ != nullptr) stats_->Recorder().Resume(gameRecord, {kept.carried, kept.seconds});
}

DealHelp GameCompanion::Help() const {
    return {static_cast<uint32_t>(assistant_.HintsThisDeal()), undoKeys_.UndosThisDeal()};
}

DealProgress GameCompanion::Progress() const {
    DealProgress progress;
    if (stats_ != nullptr) {
        const DealRecorder::Progress inDeal = stats_->Recorder().InDeal();
        progress.carried = inDeal.carried;
        progress.seconds = inDeal.seconds;
    }
    progress.hints = Help().hints;
    progress.undos = Help().undos;
    return progress;
}

// A fresh deal is coming: with winnable deals only, one the solver clears is
// asked for in its place, through the game's replay path. The same deal
// again and a deal asked for by number stay as they are.
void GameCompanion::DrawWinnableDealIfAsked() {
    if (gameRecord.gameState != GameState::Deal || gameRecord.replayDeal != 0) return;
    winnableDeal_ = CurrentSettings().winnable;
    if (!winnableDeal_) return;
    gameRecord.dealSeed = DrawWinnableDeal();
    gameRecord.replayDeal = 1;
    player_.MarkDealWinnable();
}

void GameCompanion::UseSettings(SettingsKeeper* keeper) {
    settings_ = keeper;
    host::SetMoveSoundOn(CurrentSettings().sound);
}

void GameCompanion::ChangeSettings(const Settings& wanted) {
    if (settings_ == nullptr) return;
    settings_->Change(wanted);
    host::SetMoveSoundOn(CurrentSettings().sound);
}

// The hint when its mark is shown (the answer may come steps after the key);
// the verdict once a deal, again when it changes, and when V turns it on.
void GameCompanion::SayWhatTheAssistantShows() {
    const Moment now = player_.CatchUp();
    if (std::optional<HintShown> shown = assistant_.TakeHintShown()) {
        HintWords hint;
        hint.clearable = shown->clearable;
        if (shown->refused)
            hint.next = HintWords::Next::Refused;
        else if (!shown->move)
            hint.next = HintWords::Next::Nothing;
        else if (shown->move->IsDraw())
            hint.next = HintWords::Next::Draw;
        else
            hint = {HintWords::Next::Column, shown->move->column, shown->clearable};
        player_.Tell(HintSentence(now, hint));
    }
    if (gameRecord.gameState == GameState::Deal) saidOutlook_ = Outlook::kUnknown;  // a deal's verdict is news
    if (!assistant_.VerdictShown()) return;
    const Outlook outlook = assistant_.ShownOutlook();
    const bool tableDealt = gameRecord.gameState == GameState::Play || gameRecord.gameState == GameState::Menu ||
                            gameRecord.gameState == GameState::Cleared;
    if (outlook == Outlook::kUnknown) {
        if (verdictAsked_ && !tableDealt) player_.Tell("Verdict on.");
        if (!tableDealt) verdictAsked_ = false;
        return;
    }
    if (outlook != saidOutlook_ || verdictAsked_) player_.Tell(VerdictSentence(outlook));
    saidOutlook_ = outlook;
    verdictAsked_ = false;
}

void GameCompanion::Finish() {
    player_.Farewell();
    const bool kept = keeper_ != nullptr && keeper_->Finish({history_, undoKeys_.Kept(), Progress()});
    if (stats_ == nullptr) return;
    if (kept) stats_->Recorder().Leave();
    stats_->Finish(gameRecord);
}

}  // namespace assist
