// The input rules every interactive host shares (host/common): the stylus
// made from a pointer, and what a key means whatever host named it. Each
// host's own tests prove it puts its native input in these terms.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "host/common/buttons.h"
#include "host/common/key_table.h"
#include "host/common/stylus_guard.h"
#include "host/players.h"

namespace {

using host::Button;
using host::NeutralKey;
using host::PointerAction;

// Pointer input written as tokens D M U (down, move, up) with x,y in screen
// pixels, maybe off the screen; what the game hears comes out as D@x,y
// M@x,y U@x,y, and "-" for nothing.
std::string Guarded(const std::string& input) {
    // A guard is built on each call, so every input string starts with no press held and no quit
    // corner claimed.
    host::StylusGuard guard;
    std::istringstream tokens(input);
    std::string out;
    for (std::string token; tokens >> token;) {
        int x = 0, y = 0;
        // Coordinates are read after the first letter and may be negative or past the screen, e.g.
        // "D-7,400" gives x = -7, y = 400; a token with no numbers leaves both at 0.
        std::sscanf(token.c_str() + 1, "%d,%d", &x, &y);
        // Any letter other than D or M is treated as Up, so a mistyped token becomes a release
        // rather than a failure here.
        const PointerAction action = token[0] == 'D' ? PointerAction::Down
                                     : token[0] == 'M' ? PointerAction::Move
                                                       : PointerAction::Up;
        host::Event event{};
        // The separator goes in before every token's result, including "-", so the output has one
        // word per input token, e.g. "M10,10 U10,10" gives "- -".
        out += out.empty() ? "" : " ";
        // A false return means the game hears nothing for this pointer action; the event is then
        // never read, so whatever Pointer left in it does not matter.
        if (!guard.Pointer(action, x, y, &event)) {
            out += "-";
            continue;
        }
        // Only the three stylus kinds are expected from the guard; "?" can never match an expected
        // string, so any other kind fails the case visibly.
        const char* kind = event.kind == host::EventKind::StylusDown ? "D"
                           : event.kind == host::EventKind::StylusMove ? "M"
                           : event.kind == host::EventKind::StylusUp ? "U"
                                                                      : "?";
        out += kind + std::string("@") + std::to_string(event.x) + "," + std::to_string(event.y);
    }
    return out;
}

// The expected strings show off-screen positions clamped into 0..239 by 0..319, e.g. -7,400 heard
// as 0,319 and 500,150 as 239,150, and that a press while held yields "-" but later moves still
// pass.
TEST(StylusGuard, OnlyAPressedPointerIsTheStylusAndOffScreenCountsAtTheEdge) {
    const struct {
        const char* what;
        const char* input;
        const char* heard;
    } cases[] = {
        {"hovering, and a release never pressed here", "M10,10 U10,10", "- -"},
        {"a press, a drag and a release", "D10,20 M30,40 U50,60", "D@10,20 M@30,40 U@50,60"},
        {"off the screen: the nearest edge", "D-7,400 M-2,200 U500,150", "D@0,319 M@0,200 U@239,150"},
        {"a second press while held is ignored", "D10,10 D50,50 M60,60 U60,60", "D@10,10 - M@60,60 U@60,60"},
        {"after the release, nothing until a press", "D10,10 U10,10 M20,20 U20,20 D30,30", "D@10,10 U@10,10 - - D@30,30"},
    };
    // Each case runs through its own guard, so cases cannot affect one another.
    for (const auto& c : cases) EXPECT_EQ(Guarded(c.input), c.heard) << c.what;
}

// QUIT_ZONE is x >= 181, y <= 19; its rims are x = 180 and y = 20.
TEST(StylusGuard, OnlyATouchBegunInTheQuitCornerEndsInIt) {
    // A touch begun outside the corner is pushed to the nearer rim: 235,15 is 5 from y = 20 but 55
    // from x = 180, so it is heard at 235,20; at 190,10 both distances are 10 and the left rim
    // wins, giving 180,10. A touch begun inside keeps its clamped position, e.g. 350,-40 heard as
    // 239,0.
    const struct {
        const char* what;
        const char* input;
        const char* heard;
    } cases[] = {
        {"into the corner: out by its lower rim, the nearer", "D50,150 M235,15 U235,15", "D@50,150 M@235,20 U@235,20"},
        {"along the top edge: out by the nearer rim", "D50,1 M200,1 U190,1", "D@50,1 M@200,20 U@180,1"},
        {"a tie goes to the left rim", "D50,150 M190,10", "D@50,150 M@180,10"},
        {"off the screen past the top-right corner", "D50,150 M300,-25 U350,-40", "D@50,150 M@239,20 U@239,20"},
        {"the corner's own edge, and just outside it", "D0,300 M181,19 M180,19 M181,20",
         "D@0,300 M@180,19 M@180,19 M@181,20"},
        {"begun in the corner, dragged out and back", "D235,5 M50,150 U350,-40", "D@235,5 M@50,150 U@239,0"},
        {"begun past the corner, off the screen", "D300,-10 U300,-10", "D@239,0 U@239,0"},
        {"each press decides anew", "D235,5 U235,5 D50,150 M235,5 U50,150 D200,10 U200,10",
         "D@235,5 U@235,5 D@50,150 M@235,20 U@50,150 D@200,10 U@200,10"},
        {"a second press in the corner gives no right to quit", "D50,150 D235,5 M235,5", "D@50,150 - M@235,20"},
    };
    // As above, each input string gets a fresh guard, so the corner right is decided per case and
    // per press within it.
    for (const auto& c : cases) EXPECT_EQ(Guarded(c.input), c.heard) << c.what;
}

// Builds a key with only the given fields set; shift stays at NeutralKey's default and is set only
// through Shifted, so most cases test the unshifted meaning.
NeutralKey Key(NeutralKey::Name name, char symbol = 0, bool ctrl = false, bool other = false) {
    NeutralKey key;
    key.name = name;
    key.symbol = symbol;
    key.ctrl = ctrl;
    key.otherModifier = other;
    return key;
}

// Takes the key by value and returns a copy with shift added, so cases can wrap Key(...) inline.
NeutralKey Shifted(NeutralKey key) {
    key.shift = true;
    return key;
}

TEST(KeyTable, EachKeyMeansAButtonAPlayerKeyOrNothing) {
    using Name = NeutralKey::Name;
    // Named flags for Key's positional ctrl and other arguments, so each row shows which modifier
    // it sets.
    constexpr bool kCtrl = true, kOther = true;
    const struct {
        NeutralKey key;
        Button button;
        // 0 means no player key; the rows depend on 0 never being a real player key.
        uint32_t playerKey;  // 0: none
    } cases[] = {
        // The arrows and B are buttons whatever the modifiers.
        {Key(Name::Up), Button::Up, 0},
        {Key(Name::Down), Button::Down, 0},
        {Key(Name::Left, 0, kCtrl), Button::Left, 0},
        {Key(Name::Right, 0, false, kOther), Button::Right, 0},
        {Key(Name::Letter, 'B'), Button::B, 0},
        {Key(Name::Letter, 'B', kCtrl, kOther), Button::B, 0},
        // Start is Ctrl+Q only; Q alone is nothing.
        {Key(Name::Letter, 'Q', kCtrl), Button::Start, 0},
        {Key(Name::Letter, 'Q', kCtrl, kOther), Button::Start, 0},
        {Key(Name::Letter, 'Q'), Button::None, 0},
        {Key(Name::Letter, 'Q', false, kOther), Button::None, 0},
        // Space, Enter, Escape and the keypad's column digits, with any modifier.
        {Key(Name::Space), Button::None, ' '},
        {Key(Name::Space, 0, kCtrl, kOther), Button::None, ' '},
        {Key(Name::Enter, 0, kCtrl), Button::None, host::kPlayerKeyEnter},
        {Key(Name::Escape, 0, false, kOther), Button::None, host::kPlayerKeyEscape},
        {Key(Name::KeypadDigit, '1'), Button::None, '1'},
        {Key(Name::KeypadDigit, '7', kCtrl, kOther), Button::None, '7'},
        {Key(Name::KeypadDigit, '0'), Button::None, 0},
        {Key(Name::KeypadDigit, '8'), Button::None, 0},
        // The top row's column digits and the players' letters, without Ctrl or another modifier.
        {Key(Name::Digit, '1'), Button::None, '1'},
        {Key(Name::Digit, '7'), Button::None, '7'},
        {Key(Name::Digit, '0'), Button::None, 0},
        {Key(Name::Digit, '8'), Button::None, 0},
        {Key(Name::Digit, '9'), Button::None, 0},
        {Key(Name::Digit, '3', kCtrl), Button::None, 0},
        {Key(Name::Digit, '3', false, kOther), Button::None, 0},
        {Key(Name::Letter, 'M'), Button::None, 'M'},
        {Key(Name::Letter, 'N'), Button::None, 'N'},
        {Key(Name::Letter, 'R'), Button::None, 'R'},
        {Key(Name::Letter, 'W'), Button::None, 'W'},
        {Key(Name::Letter, 'H'), Button::None, 'H'},
        {Key(Name::Letter, 'V'), Button::None, 'V'},
        {Key(Name::Letter, 'S'), Button::None, 'S'},
        {Key(Name::Letter, 'S', kCtrl), Button::None, 0},
        {Key(Name::Letter, 'N', false, kOther), Button::None, 0},
        // Keys the players' layer does not take are left to the system.
        {Key(Name::Letter, 'A'), Button::None, 0},
        {Key(Name::Letter, 'X'), Button::None, 0},
        {Key(Name::Letter, 'Z'), Button::None, 0},
        {Key(Name::Other), Button::None, 0},
        {Key(Name::Other, 'M'), Button::None, 0},
        // Undo: Ctrl+Z and U; redo: Ctrl+Y, Ctrl+Shift+Z and Shift+U; with Alt or the logo key, the system's.
        {Key(Name::Letter, 'Z', kCtrl), Button::None, host::kPlayerKeyUndo},
        {Key(Name::Letter, 'U'), Button::None, host::kPlayerKeyUndo},
        {Key(Name::Letter, 'Y', kCtrl), Button::None, host::kPlayerKeyRedo},
        {Shifted(Key(Name::Letter, 'Y', kCtrl)), Button::None, host::kPlayerKeyRedo},
        {Shifted(Key(Name::Letter, 'Z', kCtrl)), Button::None, host::kPlayerKeyRedo},
        {Shifted(Key(Name::Letter, 'U')), Button::None, host::kPlayerKeyRedo},
        {Key(Name::Letter, 'Y'), Button::None, 0},
        {Shifted(Key(Name::Letter, 'Z')), Button::None, 0},
        {Key(Name::Letter, 'U', kCtrl), Button::None, 0},
        {Key(Name::Letter, 'Z', kCtrl, kOther), Button::None, 0},
        {Key(Name::Letter, 'U', false, kOther), Button::None, 0},
        // Shift changes no other key.
        {Shifted(Key(Name::Letter, 'M')), Button::None, 'M'},
        {Shifted(Key(Name::Digit, '3')), Button::None, '3'},
        {Shifted(Key(Name::Letter, 'Q', kCtrl)), Button::Start, 0},
        {Shifted(Key(Name::Space)), Button::None, ' '},
    };
    // Every row checks both fields and Nothing() together, so a key that maps to a button and a
    // player key at once would fail.
    for (const auto& c : cases) {
        const host::KeyMeaning meaning = host::MeaningOf(c.key);
        // The name is printed as its enum integer and a symbol of 0 as a blank, so a failing row
        // can be told apart by name, symbol and modifiers.
        const std::string what = "name " + std::to_string(static_cast<int>(c.key.name)) + " '" +
                                 std::string(1, c.key.symbol ? c.key.symbol : ' ') + "'" + (c.key.ctrl ? " ctrl" : "") +
                                 (c.key.shift ? " shift" : "") + (c.key.otherModifier ? " other" : "");
        EXPECT_EQ(meaning.button, c.button) << what;
        EXPECT_EQ(meaning.playerKey, c.playerKey) << what;
        // Nothing() must be true exactly when there is no button and no player key; e.g. plain 'Q'
        // gives None and 0, so Nothing() is expected true.
        EXPECT_EQ(meaning.Nothing(), c.button == Button::None && c.playerKey == 0) << what;
    }
}

// The set drops duplicates, so its size equals kButtonCount only when no two button codes repeat.
TEST(ButtonTable, CodesAreDistinctAndNotTheExtraCodes) {
    const std::set<uint16_t> codes(host::kButtonCodes.begin(), host::kButtonCodes.end());
    EXPECT_EQ(codes.size(), static_cast<size_t>(host::kButtonCount));
    // Neither of the two codes named as extra may appear among the button codes.
    EXPECT_EQ(codes.count(0xC0), 0u);
    EXPECT_EQ(codes.count(0xC1), 0u);
}

}  // namespace
