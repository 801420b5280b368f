// The desktop's controls (the right button, or a long press), every key (F1,
// ?) and the settings as panels over the picture, worked by the keys, the
// mouse and a finger (assist/controls/control_panels.h). Registered with the
// companion by the desktop's entry; the page has its own strip instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assist/controls/control_panels.h"
#include "assist/game_companion.h"

namespace assist {

// What "Share this deal" puts on the desktop's clipboard: the deal's name
// and how to start it ("Kestrel deal 4711 (kestrel --deal 4711)").
std::string SharedDealText(int32_t deal);

class ControlsMenu final : public PlayersPanels {
public:
    // The companion outlives the menu's use of it.
    explicit ControlsMenu(GameCompanion& companion);

    // The right button and F1 open (or close) their panel; while one is
    // open, Up, Down, Enter, Space and Escape are its own, any other key
    // closes it and goes on.
    std::vector<host::Event> OnKey(uint32_t key, bool* taken) override;
    void OnPress(int x, int y) override;
    bool IsOpen() const override { return panels_.IsOpen(); }
    const ControlPanels& Panels() const { return panels_; }

private:
    std::vector<host::Event> OnOpenPanelKey(uint32_t key, bool* taken);
    std::vector<host::Event> Do(uint32_t action);
    void OpenControls();
    void OpenKeys();
    void OpenSettings(uint32_t chosen);
    void ShareDeal();

    GameCompanion& companion_;
    ControlPanels panels_;
};

}  // namespace assist
