/*
 * Ties a Journal to the recorder that writes into it and to the statistics panel. Game steps and
 * the end of a run go to the recorder, and OpenPanel renders panel text from the journal's
 * entries.
 */
#include "assist/stats/stats_keeper.h"

#include "assist/stats/stats_panel.h"

namespace assist {

StatsKeeper::StatsKeeper(Journal journal, PanelShower showPanel)
    : journal_(std::move(journal)), recorder_(&journal_), showPanel_(std::move(showPanel)) {}

void StatsKeeper::BetweenSteps(const GameRecord& record, DealHelp helpThisDeal) {
    recorder_.Observe(record, helpThisDeal);
}

void StatsKeeper::OpenPanel(const GameRecord& record) {
    // Only in these states is the record's dealSeed passed on; otherwise -1 takes its place.
    const bool dealt = record.gameState == GameState::Play || record.gameState == GameState::Menu ||
                       record.gameState == GameState::Cleared;
    panelLines_ = PanelParagraphs(journal_.Entries(), dealt ? record.dealSeed : -1, journal_.OffReason());
    panel_ = DrawPanel(WrapParagraphs(panelLines_));
    if (showPanel_) showPanel_(panel_.data());
}

void StatsKeeper::Finish(const GameRecord& record) { recorder_.Finish(record); }

}  // namespace assist
