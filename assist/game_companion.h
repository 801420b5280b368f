// Everything the players' layer offers, as one companion for a host
// (host/players.h): keyboard play and words, the assistant (deal number,
// verdict, hints) and the statistics. The program's main builds one and
// registers it; the desktop and the browser share it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assist/assistant/analyst.h"
#include "assist/assistant/assistant.h"
#include "assist/access/player_companion.h"
#include "assist/keep/deal_keeper.h"
#include "assist/settings/settings.h"
#include "assist/stats/stats_keeper.h"
#include "assist/undo/undo.h"
#include "assist/undo/undo_keys.h"
#include "host/players.h"

namespace assist {

// The keys the companion keeps for the assistant and the statistics; every
// other player key goes to keyboard play.
constexpr uint32_t kHintKey = 'H';
constexpr uint32_t kVerdictKey = 'V';
constexpr uint32_t kStatsKey = 'S';

// Panels that answer keys and presses while open (the desktop's controls):
// the companion hands them every player key and press first.
class PlayersPanels {
public:
    virtual ~PlayersPanels() = default;
    // A player key: *taken when the panels answered it (with the events to deliver).
    virtual std::vector<host::Event> OnKey(uint32_t key, bool* taken) = 0;
    virtual void OnPress(int x, int y) = 0;
    virtual bool IsOpen() const = 0;
};

class GameCompanion final : public host::Companion {
public:
    // Opens the statistics once the game runs (a second copy of the program,
    // which only raises the first, never touches them); empty for none.
    using StatsOpener = std::function<std::unique_ptr<StatsKeeper>()>;
    // say: where the words go (empty for nowhere). The analyst outlives the companion.
    GameCompanion(PlayerCompanion::Say say, Analyst& analyst, bool verdictShown, StatsOpener openStats);
    // Opens the kept deal once the game runs, after the statistics; none
    // by default (nothing is kept). Called before the game starts.
    using KeeperOpener = std::function<std::unique_ptr<DealKeeper>()>;
    void KeepDealsWith(KeeperOpener openKeeper) { openKeeper_ = std::move(openKeeper); }

    // H asks for a hint, V turns the verdict on or off, S shows the
    // statistics; each makes no move and each is answered in words too. The
    // undo and redo keys jump along the deal's history and say what they
    // did or why not. Other keys play as keyboard play says.
    std::vector<host::Event> OnPlayerKey(uint32_t key, bool stylusHeld) override;
    // Words first, then the status line and the mark, then the statistics.
    void BetweenSteps() override;
    bool GameReadsInput() const override { return player_.GameReadsInput(); }
    // Panels that take presses and keys while open (none by default); they outlive the companion.
    void UsePanels(PlayersPanels* panels) { panels_ = panels; }
    void OnPanelPress(int x, int y) override;
    bool PanelTakesInput() const override { return panels_ != nullptr && panels_->IsOpen(); }
    // The desktop: until the keys or the controls are first opened, the
    // status line ends by pointing at F1 (remembered in the settings).
    void PointAtKeys();
    // The keys or the controls were opened: the pointer at F1 goes, for good.
    void KeysSeen();
    // Says one more sentence, after what the game's last steps changed.
    void Tell(const std::string& sentence) { player_.Tell(sentence); }

    // The player's choices, kept by `keeper` (which outlives the companion);
    // called once before the game starts. Without it the defaults hold.
    void UseSettings(SettingsKeeper* keeper);
    // The player changed a choice (the settings panel): kept, and applied
    // from the next deal on (the sound at once).
    void ChangeSettings(const Settings& wanted);
    Settings CurrentSettings() const { return settings_ != nullptr ? settings_->Current() : Settings{}; }
    // The deal on the table was drawn among the winnable ones.
    bool DealWinnable() const { return winnableDeal_; }

    // The program's main, once the game has ended (or the page goes): a
    // deal still in play is kept for the next run, else recorded as quit,
    // and the end is said.
    void Finish();

    const Assistant& Helper() const { return assistant_; }
    const StatsKeeper* Stats() const { return stats_.get(); }  // null until the first step, or for none
    // The deal in play's one undo history: the undo keys and the kept deal use it.
    UndoHistory& History() { return history_; }
    // The undo keys on that history: the waste cards beside it and the deal's undos.
    UndoKeys& Undos() { return undoKeys_; }

private:
    void SayWhatTheAssistantShows();
    void OpenKeeper();
    void ResumeIfAsked();
    DealProgress Progress() const;
    DealHelp Help() const;  // what the player asked for in the deal so far, for the statistics
    void JumpAlongHistory(bool back, bool stylusHeld);
    void DrawWinnableDealIfAsked();

    PlayerCompanion player_;
    Assistant assistant_;
    StatsOpener openStats_;
    std::unique_ptr<StatsKeeper> stats_;
    UndoHistory history_;
    KeeperOpener openKeeper_;
    std::unique_ptr<DealKeeper> keeper_;
    std::string offerToSay_;  // the kept deal's offer, said once after the greeting
    UndoKeys undoKeys_{history_};
    Outlook saidOutlook_ = Outlook::kUnknown;  // the verdict said last on this deal
    bool verdictAsked_ = false;                // V turned it on: say it even if unchanged
    SettingsKeeper* settings_ = nullptr;
    bool winnableDeal_ = false;                // the deal on the table (or coming) was drawn winnable
    PlayersPanels* panels_ = nullptr;
    bool pointingAtKeys_ = false;
};

}  // namespace assist
