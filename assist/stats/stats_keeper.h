// Statistics in a running game: the journal of this user, the recorder that
// writes a deal to it when the deal ends, and the panel the S key shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assist/stats/stats_journal.h"
#include "assist/stats/stats_recorder.h"
#include "game/game_record.h"

namespace assist {

class StatsKeeper {
public:
    // Shows the panel (kPanelWidth x kPanelHeight RGB565 pixels at kPanelX,
    // kPanelY) over the picture until the next press; called with null to hide it.
    using PanelShower = std::function<void(const uint16_t* pixels)>;
    // The journal (on or off) is read already; the keeper owns it from here.
    StatsKeeper(Journal journal, PanelShower showPanel);
    StatsKeeper(const StatsKeeper&) = delete;
    StatsKeeper& operator=(const StatsKeeper&) = delete;

    // Called by the companion between steps, with the deal's hints and undos
    // so far: records a deal that has just ended.
    void BetweenSteps(const GameRecord& record, DealHelp helpThisDeal);
    // The deal coming next was drawn among the winnable ones (or not).
    void NextDealWinnable(bool winnable) { recorder_.NextDealWinnable(winnable); }
    // The S key: the panel for the deals so far and the deal on the table.
    void OpenPanel(const GameRecord& record);
    // Called once the game has ended: a deal in play ends as quit.
    void Finish(const GameRecord& record);
    // A deal kept beyond a run (assist/keep): see DealRecorder.
    DealRecorder& Recorder() { return recorder_; }
    const DealRecorder& Recorder() const { return recorder_; }

    const Journal& Records() const { return journal_; }
    // The text of the panel shown last, one string for each thing said (not
    // wrapped), for hosts that also say it in words.
    const std::vector<std::string>& PanelText() const { return panelLines_; }

private:
    Journal journal_;
    DealRecorder recorder_;
    PanelShower showPanel_;
    std::vector<std::string> panelLines_;
    std::vector<uint16_t> panel_;  // the pixels shown last; the host reads them while shown
};

}  // namespace assist
