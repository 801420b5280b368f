#include "assist/game_companion.h"

#include <utility>

#include "game/game_record.h"

namespace assist {

GameCompanion::GameCompanion(PlayerCompanion::Say say, Analyst& analyst, bool verdictShown, StatsOpener openStats)
    : player_(std::move(say)), assistant_(analyst, verdictShown), openStats_(std::move(openStats)) {}

std::vector<host::Event> GameCompanion::OnPlayerKey(uint32_t key, bool stylusHeld) {
    switch (key) {
    case kHintKey:
        assistant_.AskHint();
        return {};
    case kVerdictKey:
        assistant_.ToggleVerdict();
        return {};
    case kStatsKey:
        if (stats_ != nullptr) stats_->OpenPanel(gameRecord);
        return {};
    default:
        return player_.OnPlayerKey(key, stylusHeld);
    }
}

void GameCompanion::BetweenSteps() {
    if (openStats_) {
        stats_ = openStats_();
        openStats_ = nullptr;
    }
    player_.BetweenSteps();
    assistant_.BetweenSteps(gameRecord);
    if (stats_ != nullptr) stats_->BetweenSteps(gameRecord, static_cast<uint32_t>(assistant_.HintsThisDeal()));
}

void GameCompanion::Finish() {
    if (stats_ != nullptr) stats_->Finish(gameRecord);
}

}  // namespace assist
