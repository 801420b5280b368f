// Input capture: the window procedure's message table, the key list's
// matching order, and focus arriving before display access is open.
#include <gtest/gtest.h>

#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/gapi.h"
#include "platform/system.h"
#include "platform/window_proc.h"

namespace {

// Packs the position as lParam: x in the low 16 bits and y in the high 16, so Position(12, 300) is
// 300 << 16 | 12.
LPARAM Position(int x, int y) { return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x)); }

class WindowProcTest : public ::testing::Test {
protected:
    // Stylus and key state are globals shared by every test, so each test starts from a reset
    // virtual device, zero contact and all slots up, with the default key codes in place.
    void SetUp() override {
        vdev::Reset();
        stylusX = stylusY = stylusDown = 0;
        for (int16_t& slot : surface.keyStates) slot = 0;
        surface.keyList = GXGetDefaultKeys(GX_NORMALKEYS);
    }
    // Calls the window procedure directly, with no window, so its handling of a message can be
    // checked alone.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return WindowProc(nullptr, message, wParam, lParam);
    }
};

TEST_F(WindowProcTest, StylusMessagesRecordPositionAndContact) {
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, Position(12, 300)), 0);
    EXPECT_EQ(stylusDown, 1);
    EXPECT_EQ(stylusX, 12);
    EXPECT_EQ(stylusY, 300);
    // A move while the stylus is down updates the position and keeps contact.
    Send(WM_MOUSEMOVE, 0, Position(40, 41));
    EXPECT_EQ(stylusDown, 1);
    EXPECT_EQ(stylusX, 40);
    Send(WM_LBUTTONUP, 0, Position(50, 60));
    EXPECT_EQ(stylusDown, 0);
    EXPECT_EQ(stylusX, 50);  // kept after the lift
    EXPECT_EQ(stylusY, 60);
    // A move after the lift must not set contact again.
    Send(WM_MOUSEMOVE, 0, Position(7, 8));
    EXPECT_EQ(stylusDown, 0);
    // Each half of the position word is taken as unsigned 0..65535.
    Send(WM_LBUTTONDOWN, 0, static_cast<LPARAM>(0xFFFF0005u));
    EXPECT_EQ(stylusX, 5);
    EXPECT_EQ(stylusY, 65535);
}

TEST_F(WindowProcTest, KeysSetTheirSlotsAndRepeatsChangeNothing) {
    const GXKeyList& keys = surface.keyList;
    // Slots 0..7 are taken in this order: up, down, left, right, A, B, C, start.
    const int16_t codes[8] = {keys.vkUp, keys.vkDown, keys.vkLeft, keys.vkRight, keys.vkA, keys.vkB, keys.vkC, keys.vkStart};
    for (int slot = 0; slot < 8; ++slot) {
        Send(WM_KEYDOWN, static_cast<uint16_t>(codes[slot]));
        // The second key-down is a repeat; the slot must stay 1 and not count up.
        Send(WM_KEYDOWN, static_cast<uint16_t>(codes[slot]));
        EXPECT_EQ(surface.keyStates[slot], 1) << slot;
    }
    // 0xC0 and 0xC1 set their own slots even though they are not in the key list.
    Send(WM_KEYDOWN, 0xC0);
    Send(WM_KEYDOWN, 0xC1);
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::ExtraC0)], 1);
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::ExtraC1)], 1);
    // Key-up clears only that slot; C, pressed earlier, stays down.
    Send(WM_KEYUP, static_cast<uint16_t>(keys.vkA));
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::A)], 0);
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::C)], 1);
}

// The key list is searched in slot order, so when two entries share a code, only the first slot is
// pressed.
TEST_F(WindowProcTest, FirstMatchWinsAndOnlyTheLow16BitsCount) {
    surface.keyList.vkC = surface.keyList.vkA;      // two entries share a code
    surface.keyList.vkUp = 0xC0;                    // an entry shares the extra code
    Send(WM_KEYDOWN, static_cast<uint16_t>(surface.keyList.vkA));
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::A)], 1);
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::C)], 0);
    Send(WM_KEYDOWN, 0xC0);
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::Up)], 1);
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::ExtraC0)], 0);
    // The bits above the low 16 are ignored: 0x70000 | vkB still presses B, and RecordKeyUp does
    // the same for a release.
    Send(WM_KEYDOWN, 0x70000 | static_cast<uint16_t>(surface.keyList.vkB));
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::B)], 1);
    RecordKeyUp(&surface, 0xABC0000u | static_cast<uint16_t>(surface.keyList.vkB));
    EXPECT_EQ(surface.keyStates[SlotIndex(KeySlot::B)], 0);
    // A snapshot of every slot, so a code found in no list can be shown to change none of them.
    int16_t before[KEY_SLOTS];
    std::copy(surface.keyStates, surface.keyStates + KEY_SLOTS, before);
    Send(WM_KEYDOWN, 0x1234);  // in no list
    EXPECT_TRUE(std::equal(before, before + KEY_SLOTS, surface.keyStates));
}

// Focus messages before the display opens must neither open it nor fail; after it opens, losing
// focus suspends drawing (GXBeginDraw gives null) and regaining focus allows it again.
TEST_F(WindowProcTest, FocusSuspendsAndResumesAndIsHarmlessBeforeTheDisplayOpens) {
    Send(WM_SETFOCUS);  // as window creation may deliver it
    Send(WM_KILLFOCUS);
    Send(WM_SETFOCUS);
    EXPECT_FALSE(vdev::DisplayIsOpen());
    EXPECT_EQ(GXBeginDraw(), nullptr);
    ASSERT_NE(GXOpenDisplay(reinterpret_cast<HWND>(&surface), GX_FULLSCREEN), 0);
    EXPECT_NE(GXBeginDraw(), nullptr);
    Send(WM_KILLFOCUS);
    EXPECT_TRUE(vdev::DisplaySuspended());
    EXPECT_EQ(GXBeginDraw(), nullptr);
    Send(WM_SETFOCUS);
    EXPECT_NE(GXBeginDraw(), nullptr);
}

// Paint is answered with 0 and presents nothing: the pixel drawn into the surface never reaches
// the screen.
TEST_F(WindowProcTest, PaintIsAcknowledgedAndDrawsNothing) {
    ASSERT_NE(GXOpenDisplay(reinterpret_cast<HWND>(&surface), GX_FULLSCREEN), 0);
    surface.PlotPixel(10, 10, WHITE);
    const uint64_t presents = vdev::Presents();
    EXPECT_EQ(Send(WM_PAINT), 0);
    EXPECT_EQ(vdev::Presents(), presents);
    EXPECT_EQ(vdev::ScreenPixel(10, 10), 0);
}

// Wraps WindowProc to count WM_DESTROY messages, so the test can see how often the window was
// destroyed.
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int destroys = 0;

LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) ++destroys;
    return WindowProc(window, message, wParam, lParam);
}

// A queued close must go through destroy once, close display and input, and post WM_QUIT with code
// 0; a later close to the destroyed window must not destroy again.
TEST_F(WindowProcTest, CloseFromAnySourceDestroysClosesTheDisplayAndQuitsWithZero) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.lpszClassName = u"WindowProcTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"WindowProcTest", u"t", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(GXOpenDisplay(window, GX_FULLSCREEN), 0);
    ASSERT_NE(GXOpenInput(), 0);
    SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));  // default handling: nothing
    EXPECT_EQ(destroys, 0);
    // Queues WM_CLOSE as if the window were closed from outside.
    vdev::QueueClose();
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    // Dispatching the close reaches CountingProc and WindowProc; the destroy that follows closes
    // display and input, and WM_QUIT is queued next.
    DispatchMessageW(&message);
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(vdev::DisplayIsOpen());
    EXPECT_FALSE(vdev::InputIsOpen());
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
    SendMessageW(window, WM_CLOSE, 0, 0);  // the window is gone: nothing more
    EXPECT_EQ(destroys, 1);
}

}  // namespace
