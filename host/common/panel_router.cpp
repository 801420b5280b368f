#include "host/common/panel_router.h"

namespace host {

namespace {

using Kind = PanelInput::Kind;
using Key = PanelInput::Key;

bool IsKey(const PanelInput& in) { return in.kind == Kind::KeyDown || in.kind == Kind::KeyUp; }

bool IsLeftButton(const PanelInput& in) {
    return (in.kind == Kind::Press || in.kind == Kind::Release) && in.button == PanelInput::Button::Left;
}

}  // namespace

bool PanelTakesInput() {
    const Companion* companion = CurrentCompanion();
    return companion != nullptr && companion->PanelTakesInput();
}

bool PanelRouter::Take(const PanelInput& in, InputFeed& feed) {
    Companion* companion = CurrentCompanion();
    if (companion == nullptr) return false;
    if ((in.kind == Kind::Press || in.kind == Kind::Release) && in.button == PanelInput::Button::Right) {
        if (in.kind == Kind::Press) feed.PushPlayerKey(kPlayerKeyControls);
        return true;  // never a tap to the game
    }
    if (IsKey(in) && (in.key == Key::F1 || in.key == Key::Question)) {
        if (in.kind == Kind::KeyDown && !in.repeat) feed.PushPlayerKey(kPlayerKeyKeys);
        return true;
    }
    if (pressForPanel_ && (in.kind == Kind::Move || IsLeftButton(in))) {
        if (in.kind == Kind::Release) pressForPanel_ = false;
        return true;
    }
    return companion->PanelTakesInput() && TakeWhileOpen(in, *companion, feed);
}

bool PanelRouter::TakeWhileOpen(const PanelInput& in, Companion& companion, InputFeed& feed) {
    if (in.kind == Kind::Press && in.button == PanelInput::Button::Left) {
        pressForPanel_ = true;
        companion.OnPanelPress(in.x, in.y);
        return true;
    }
    if (!IsKey(in)) return false;
    if (in.key == Key::Up || in.key == Key::Down) {
        if (in.kind == Kind::KeyDown) feed.PushPlayerKey(in.key == Key::Up ? kPlayerKeyUp : kPlayerKeyDown);
        return true;
    }
    return in.key == Key::Left || in.key == Key::Right || in.key == Key::B;  // the game's buttons wait for the panel
}

}  // namespace host
