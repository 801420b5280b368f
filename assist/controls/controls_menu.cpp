/*
 * Ties the panels to the game's companion. The controls key and the keys key each open or close
 * their own panel, and while a panel is open its keys and presses go to it. A row's action is
 * either one of the local codes below, handled here, or a player key passed on to the companion
 * once the panel closes. Settings rows change the companion's settings, then reopen the settings
 * panel with the same row chosen so its labels show the new values.
 */
#include "assist/controls/controls_menu.h"

#include <string>

#include "game/game_record.h"

namespace assist {

namespace {

// What the panels' rows do beside the player keys they stand for.
constexpr uint32_t kOpenSettings = 0x100;
// Do's switch handles these codes; every other action reaches the companion as a player key.
constexpr uint32_t kClosePanel = 0x101;
constexpr uint32_t kToggleWinnable = 0x102;
constexpr uint32_t kToggleDeck = 0x103;
constexpr uint32_t kToggleSound = 0x104;
constexpr uint32_t kBackToControls = 0x105;
constexpr uint32_t kShareDeal = 0x106;

void ShowControlsPanel(const uint16_t* pixels, int w, int h) {
    // Null hides the panel, and the rectangle is then given as 1 by 1 rather than the 0 by 0 the
    // panels pass.
    host::SetPanel(pixels, {kControlsX, kControlsY, pixels != nullptr ? w : 1, pixels != nullptr ? h : 1});
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

std::string SharedDealText(int32_t deal) {
    const std::string number = std::to_string(deal);
    // For deal 4711 this gives "Kestrel deal 4711 (kestrel --deal 4711)".
    return "Kestrel deal " + number + " (kestrel --deal " + number + ")";
}

ControlsMenu::ControlsMenu(GameCompanion& companion) : companion_(companion), panels_(ShowControlsPanel) {}

std::vector<host::Event> ControlsMenu::OnKey(uint32_t key, bool* taken) {
    *taken = true;
    // Each of these two keys closes its own panel when that panel is open, and otherwise opens it,
    // replacing any other panel.
    if (key == host::kPlayerKeyControls) {
        if (panels_.IsOpen() && panels_.Title() == "CONTROLS") panels_.Close(); else OpenControls();
        return {};
    }
    if (key == host::kPlayerKeyKeys) {
        if (panels_.IsOpen() && panels_.Title() == "EVERY KEY") panels_.Close(); else OpenKeys();
        return {};
    }
    // With no panel open, every other key is left for the game, and *taken goes back to false.
    if (!panels_.IsOpen()) {
        *taken = false;
        return {};
    }
    return OnOpenPanelKey(key, taken);
}

void ControlsMenu::OnPress(int x, int y) {
    if (!panels_.IsOpen()) return;
    const uint32_t action = panels_.PressAt(x, y);
    // A press beside the panel closes it; a press on the panel between rows (action 0) does
    // nothing.
    if (action == ControlPanels::kOutside) panels_.Close();
    else if (action != 0) Do(action);
}

void ControlsMenu::OpenControls() {
    companion_.KeysSeen();
    const bool verdict = companion_.Helper().VerdictShown();
    // The verdict row shows its current state; "on " is padded to the width of "off" so the key
    // letter stays in line.
    panels_.Open("CONTROLS", {},
                 {{"Undo            U", host::kPlayerKeyUndo},
                  {"Redo            Shift+U", host::kPlayerKeyRedo},
                  {"Hint            H", kHintKey},
                  {std::string("Verdict: ") + (verdict ? "on " : "off") + "    V", kVerdictKey},
                  {"Statistics      S", kStatsKey},
                  {"Share this deal", kShareDeal},
                  {"Settings", kOpenSettings},
                  {"Every key       F1", host::kPlayerKeyKeys},
                  {"Close           Esc", kClosePanel}});
    companion_.Tell("Controls: undo, redo, hint, verdict, statistics, share this deal, settings, every key, close. "
                 "Up and Down choose, Enter does it, Escape closes.");
}

void ControlsMenu::OpenKeys() {
    companion_.KeysSeen();
    panels_.Open("EVERY KEY",
                 {"1-7      play a column", "Space    draw; deal", "Enter    draw; deal", "Esc, M   the menu",
                  "N, R     menu: new, again", "Ctrl+Z,U undo", "Ctrl+Y   redo; Shift+U", "W        say the position",
                  "H        a hint", "V        verdict on, off", "S        statistics", "F1, ?    these keys",
                  "R button the controls", "F11      full screen", "Ctrl+Q   quit"},
                 {{"Close           Esc", kClosePanel}});
    companion_.Tell("Keys: 1 to 7 play a column. Space or Enter draws. Escape or M, the menu; there N, a new deal, "
                 "R, the same deal. Control+Z or U, undo; Control+Y or Shift+U, redo. W says the position. "
                 "H, a hint. V, the verdict. "
                 "S, statistics. F1 or question mark, these keys. The right button, the controls. F11, full screen. "
                 "Control+Q quits.");
}

void ControlsMenu::OpenSettings(uint32_t chosen) {
    const Settings s = companion_.CurrentSettings();
    panels_.Open("SETTINGS", {"The deck changes at the", "next start."},
                 {{std::string("Winnable deals only: ") + OnOff(s.winnable), kToggleWinnable},
                  {std::string("Deck: ") + (s.deck == Deck::FourColour ? "four-colour" : "classic"), kToggleDeck},
                  {std::string("Move sound: ") + OnOff(s.sound), kToggleSound},
                  {"Back            Esc", kBackToControls}});
    // Open chooses the first row, then Move walks down until the row with the toggled action is
    // chosen, at most four steps for the four rows. After the move-sound toggle, for example, two
    // steps land on its row; a chosen of 0 leaves the first row chosen.
    for (int i = 0; i < 4 && panels_.Chosen() != chosen && chosen != 0; ++i) panels_.Move(1);
    companion_.Tell(std::string("Settings: winnable deals only ") + OnOff(s.winnable) + ", deck " + DeckName(s.deck) +
                 ", move sound " + OnOff(s.sound) + ". The deck changes at the next start.");
}

std::vector<host::Event> ControlsMenu::Do(uint32_t action) {
    Settings s = companion_.CurrentSettings();
    switch (action) {
        case kClosePanel: panels_.Close(); return {};
        case kOpenSettings: OpenSettings(0); return {};
        case kBackToControls: OpenControls(); return {};
        case host::kPlayerKeyKeys: OpenKeys(); return {};
        case kShareDeal: ShareDeal(); return {};
        // The toggles break out of the switch to save the changed settings and redraw the settings
        // panel; the other cases return at once.
        case kToggleWinnable: s.winnable = !s.winnable; break;
        case kToggleDeck: s.deck = s.deck == Deck::FourColour ? Deck::Classic : Deck::FourColour; break;
        case kToggleSound: s.sound = !s.sound; break;
        // Any other action is a player key: the panel closes, the companion's OnPlayerKey gets the
        // key, and its events are returned.
        default: panels_.Close(); return companion_.OnPlayerKey(action, false);
    }
    companion_.ChangeSettings(s);
    OpenSettings(action);
    return {};
}

// The desktop has no web address: the deal's name and its command line go
// on the clipboard, and the words and the status line say what was copied.
void ControlsMenu::ShareDeal() {
    // The panel closes first, whatever the outcome. A deal can be shared only in the three states
    // that hold a dealt table, the same three the assistant checks.
    panels_.Close();
    const GameState state = gameRecord.gameState;
    if (state != GameState::Play && state != GameState::Menu && state != GameState::Cleared) {
        companion_.Tell("No deal on the table yet.");
        return;
    }
    const std::string text = SharedDealText(gameRecord.dealSeed);
    // When the clipboard refuses, the deal's text is still noted and told in full.
    if (!host::CopyText(text.c_str())) {
        companion_.Note("to share: " + text);
        companion_.Tell("The clipboard cannot be used. To share this deal: " + text + ".");
        return;
    }
    companion_.Note("copied: " + text);
    companion_.Tell("Copied to the clipboard: " + text + ".");
}

// Keys while a panel is open: the panel's own, or the panel closes and the key goes on.
std::vector<host::Event> ControlsMenu::OnOpenPanelKey(uint32_t key, bool* taken) {
    *taken = true;
    switch (key) {
        case host::kPlayerKeyUp: panels_.Move(-1); return {};
        case host::kPlayerKeyDown: panels_.Move(1); return {};
        case host::kPlayerKeyEnter:
        case ' ': return Do(panels_.Chosen());
        case host::kPlayerKeyEscape:
            // Escape from the settings panel goes back to the controls panel rather than closing.
            if (panels_.Title() == "SETTINGS") OpenControls(); else panels_.Close();
            return {};
        default:
            // Any other key closes the panel and is left untaken for the game.
            panels_.Close();
            *taken = false;
            return {};
    }
}

}  // namespace assist
