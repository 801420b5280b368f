#include "assist/game_companion.h"

#include <utility>

#include "assist/access/words.h"
#include "assist/settings/winnable_deals.h"
#include "game/game_record.h"

namespace assist {

namespace {

// What the panels' rows do beside the player keys they stand for.
constexpr uint32_t kOpenSettings = 0x100;
constexpr uint32_t kClosePanel = 0x101;
constexpr uint32_t kToggleWinnable = 0x102;
constexpr uint32_t kToggleDeck = 0x103;
constexpr uint32_t kToggleSound = 0x104;
constexpr uint32_t kBackToControls = 0x105;

constexpr const char* kPointAtKeys = " \u00b7 F1: keys";

void ShowControlsPanel(const uint16_t* pixels, int w, int h) {
    host::SetPanel(pixels, {kControlsX, kControlsY, pixels != nullptr ? w : 1, pixels != nullptr ? h : 1});
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

GameCompanion::GameCompanion(PlayerCompanion::Say say, Analyst& analyst, bool verdictShown, StatsOpener openStats)
    : player_(std::move(say)),
      assistant_(analyst, verdictShown),
      openStats_(std::move(openStats)),
      panels_(ShowControlsPanel) {}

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

void GameCompanion::OpenControls() {
    KeysSeen();
    const bool verdict = assistant_.VerdictShown();
    panels_.Open("CONTROLS", {},
                 {{"Undo            U", host::kPlayerKeyUndo},
                  {"Redo            Shift+U", host::kPlayerKeyRedo},
                  {"Hint            H", kHintKey},
                  {std::string("Verdict: ") + (verdict ? "on " : "off") + "    V", kVerdictKey},
                  {"Statistics      S", kStatsKey},
                  {"Settings", kOpenSettings},
                  {"Every key       F1", host::kPlayerKeyKeys},
                  {"Close           Esc", kClosePanel}});
    player_.Tell("Controls: undo, redo, hint, verdict, statistics, settings, every key, close. "
                 "Up and Down choose, Enter does it, Escape closes.");
}

void GameCompanion::OpenKeys() {
    KeysSeen();
    panels_.Open("EVERY KEY",
                 {"1-7      play a column", "Space    draw; deal", "Enter    draw; deal", "Esc, M   the menu",
                  "N, R     menu: new, again", "U        undo", "Shift+U  redo", "W        say the position",
                  "H        a hint", "V        verdict on, off", "S        statistics", "F1, ?    these keys",
                  "R button the controls", "F11      full screen", "Ctrl+Q   quit"},
                 {{"Close           Esc", kClosePanel}});
    player_.Tell("Keys: 1 to 7 play a column. Space or Enter draws. Escape or M, the menu; there N, a new deal, "
                 "R, the same deal. U, undo; Shift+U, redo. W says the position. H, a hint. V, the verdict. "
                 "S, statistics. F1 or question mark, these keys. The right button, the controls. F11, full screen. "
                 "Control+Q quits.");
}

void GameCompanion::OpenSettings(uint32_t chosen) {
    const Settings s = CurrentSettings();
    panels_.Open("SETTINGS", {"The deck changes at the", "next start."},
                 {{std::string("Winnable deals only: ") + OnOff(s.winnable), kToggleWinnable},
                  {std::string("Deck: ") + (s.deck == Deck::FourColour ? "four-colour" : "classic"), kToggleDeck},
                  {std::string("Move sound: ") + OnOff(s.sound), kToggleSound},
                  {"Back            Esc", kBackToControls}});
    for (int i = 0; i < 4 && panels_.Chosen() != chosen && chosen != 0; ++i) panels_.Move(1);
    player_.Tell(std::string("Settings: winnable deals only ") + OnOff(s.winnable) + ", deck " + DeckName(s.deck) +
                 ", move sound " + OnOff(s.sound) + ".");
}

std::vector<host::Event> GameCompanion::Do(uint32_t action) {
    Settings s = CurrentSettings();
    switch (action) {
        case kClosePanel: panels_.Close(); return {};
        case kOpenSettings: OpenSettings(0); return {};
        case kBackToControls: OpenControls(); return {};
        case host::kPlayerKeyKeys: OpenKeys(); return {};
        case kToggleWinnable: s.winnable = !s.winnable; break;
        case kToggleDeck: s.deck = s.deck == Deck::FourColour ? Deck::Classic : Deck::FourColour; break;
        case kToggleSound: s.sound = !s.sound; break;
        default: panels_.Close(); return OnPlayerKey(action, false);
    }
    ChangeSettings(s);
    OpenSettings(action);
    return {};
}

// Keys while a panel is open: the panel's own, or the panel closes and the key goes on.
std::vector<host::Event> GameCompanion::OnPanelKey(uint32_t key, bool* taken) {
    *taken = true;
    switch (key) {
        case host::kPlayerKeyUp: panels_.Move(-1); return {};
        case host::kPlayerKeyDown: panels_.Move(1); return {};
        case host::kPlayerKeyEnter:
        case ' ': return Do(panels_.Chosen());
        case host::kPlayerKeyEscape:
            if (panels_.Title() == "SETTINGS") OpenControls(); else panels_.Close();
            return {};
        default:
            panels_.Close();
            *taken = false;
            return {};
    }
}

void GameCompanion::OnPanelPress(int x, int y) {
    if (!panels_.IsOpen()) return;
    const uint32_t action = panels_.PressAt(x, y);
    if (action == ControlPanels::kOutside) panels_.Close();
    else if (action != 0) Do(action);
}

std::vector<host::Event> GameCompanion::OnPlayerKey(uint32_t key, bool stylusHeld) {
    if (key == host::kPlayerKeyControls) {
        if (panels_.IsOpen() && panels_.Title() == "CONTROLS") panels_.Close(); else OpenControls();
        return {};
    }
    if (key == host::kPlayerKeyKeys) {
        if (panels_.IsOpen() && panels_.Title() == "EVERY KEY") panels_.Close(); else OpenKeys();
        return {};
    }
    if (key == host::kPlayerKeyUp || key == host::kPlayerKeyDown) {
        bool taken = false;
        if (panels_.IsOpen()) OnPanelKey(key, &taken);
        return {};  // the arrows are player keys only while a panel is open
    }
    if (panels_.IsOpen()) {
        bool taken = false;
        std::vector<host::Event> events = OnPanelKey(key, &taken);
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
    default:
        return player_.OnPlayerKey(key, stylusHeld);
    }
}

void GameCompanion::BetweenSteps() {
    if (openStats_) {
        stats_ = openStats_();
        openStats_ = nullptr;
    }
    history_.BetweenSteps();
    player_.BetweenSteps();
    assistant_.BetweenSteps(gameRecord);
    SayWhatTheAssistantShows();
    if (stats_ != nullptr) stats_->BetweenSteps(gameRecord, static_cast<uint32_t>(assistant_.HintsThisDeal()));
    // Last, so the deal that ends is recorded and told as it was.
    DrawWinnableDealIfAsked();
    if (stats_ != nullptr) stats_->NextDealWinnable(winnableDeal_);
    assistant_.SetDealWinnable(winnableDeal_);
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
    if (stats_ != nullptr) stats_->Finish(gameRecord);
}

}  // namespace assist
