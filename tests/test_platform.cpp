// The platform calls as the game relies on them: windows and their messages,
// input turned into messages, another running instance, files read from a
// byte position, and the display library's frame and format.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gapi.h"
#include "platform/system.h"
#include "tests/support/test_support.h"

namespace {

// Exercises the platform calls the game uses, as backed by the virtual device vdev: window
// creation and message delivery, host events turned into queued window messages, finding another
// running instance, reading files under a device root by byte position, and the display library's
// frame buffer, format and key list. Recorder is the window procedure of every test window; it
// logs each message into seen and passes everything except kAnswered on to DefWindowProcW. Each
// test starts from ResetAll with an empty queue and log. Teardown closes the test's windows, the
// display and input, then resets again.
constexpr UINT kAnswered = 0x0400;  // a message the recording procedure answers itself

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// This log is global because a window procedure is a plain function with no context to carry it;
// SetUp and TearDown clear it.
std::vector<Seen> seen;

LRESULT Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back({window, message, wParam, lParam});
    // Answering 42 + wParam shows both that the call reached here and that wParam arrived intact:
    // wParam 5 comes back as 47.
    if (message == kAnswered) return static_cast<LRESULT>(42 + wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<UINT> SeenMessages() {
    std::vector<UINT> messages;
    for (const Seen& s : seen) messages.push_back(s.message);
    return messages;
}

// Discards every queued message without dispatching it, so nothing left by an earlier test or
// teardown is taken by the next peek.
void DrainQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Each test registers its own window class, named after the test and the
// run, so that tests sharing one process do not meet each other's windows.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        DrainQueue();
        seen.clear();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        static int runs = 0;  // a repeated run needs a class of its own too
        // The class name is the suite, the test and a running count, widened character by
        // character to UTF-16. The count gives a repeated run a new name, since RegisterClassW
        // returns 0 for a name already registered.
        const std::string name =
            std::string(test->test_suite_name()) + "." + test->name() + "#" + std::to_string(++runs);
        className_.assign(name.begin(), name.end());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Recorder;
        windowClass.lpszClassName = className_.c_str();
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }
    void TearDown() override {
        // WM_CLOSE reaches DefWindowProcW through Recorder, which destroys the window; a window
        // its test already destroyed ignores the message.
        for (HWND window : windows_) SendMessageW(window, WM_CLOSE, 0, 0);
        GXCloseDisplay();
        GXCloseInput();
        DrainQueue();
        seen.clear();
        testing_support::ResetAll();
    }
    HWND MakeWindow() {
        // 240 x 320 matches the screen size GetSystemMetrics reports; only windows actually
        // created are kept for TearDown to close.
        HWND window = CreateWindowExW(0, className_.c_str(), u"Title", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                      nullptr, nullptr);
        if (window != nullptr) windows_.push_back(window);
        return window;
    }

    std::u16string className_;
    std::vector<HWND> windows_;
};

// Creating, showing and updating each call the procedure before returning, with WM_CREATE,
// WM_SETFOCUS and WM_PAINT in turn.
TEST_F(PlatformTest, CreateShowAndUpdateDeliverTheirMessagesBeforeReturning) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SeenMessages(), std::vector<UINT>{WM_CREATE});
    EXPECT_EQ(seen[0].window, window);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_CREATE, WM_SETFOCUS}));
    UpdateWindow(window);
    EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_CREATE, WM_SETFOCUS, WM_PAINT}));
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));  // nothing was queued instead
}

TEST_F(PlatformTest, ShowingGivesFocusOnlyWhenTheDeviceDoes) {
    // With the device set not to give focus, showing sends nothing after WM_CREATE.
    vdev::SetFocusOnShow(false);
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(SeenMessages(), std::vector<UINT>{WM_CREATE});
}

TEST_F(PlatformTest, NoWindowForAnUnknownClassOrWhenTheDeviceRefuses) {
    EXPECT_EQ(CreateWindowExW(0, u"no such class", u"Title", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // A refused window comes back null, and its procedure never sees WM_CREATE.
    vdev::SetWindowRefused(true);
    EXPECT_EQ(MakeWindow(), nullptr);
    EXPECT_TRUE(seen.empty());
    WNDCLASSW again{};
    again.lpfnWndProc = Recorder;
    again.lpszClassName = className_.c_str();
    EXPECT_EQ(RegisterClassW(&again), 0);  // a class is registered once
}

TEST_F(PlatformTest, SendMessageIsHandledBeforeItReturns) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    seen.clear();
    // The answer comes straight back from Recorder. A null window returns 0 without reaching any
    // procedure, since seen stays at one entry.
    EXPECT_EQ(SendMessageW(window, kAnswered, 5, 9), 47);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, window);
    EXPECT_EQ(seen[0].wParam, 5u);
    EXPECT_EQ(seen[0].lParam, 9);
    EXPECT_EQ(SendMessageW(nullptr, kAnswered, 5, 9), 0);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PlatformTest, PostQuitMessageQueuesQuitWithTheCode) {
    for (int code : {0, 7}) {
        // Each call queues exactly one WM_QUIT carrying the code as wParam; the next peek finds
        // the queue empty again.
        PostQuitMessage(code);
        MSG message{};
        ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_QUIT);
        EXPECT_EQ(message.wParam, static_cast<WPARAM>(code));
        EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_TRUE(seen.empty());  // no procedure sees the quit
}

TEST_F(PlatformTest, PeekReturnsAtOnceWhenNothingIsQueued) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    // A call that waited would ask the device again; the second time, input
    // arrives, so waiting shows as a message instead of a hang.
    int asks = 0;
    // The hook runs whenever a peek asks the device for input. A peek that waited would ask a
    // second time, find a stylus press queued and return true with asks at 2. A peek that returns
    // at once asks once and returns false.
    vdev::SetIdleHook([&asks] {
        if (++asks >= 2) vdev::QueueStylus(host::EventKind::StylusDown, 1, 1);
    });
    for (int call = 0; call < 2; ++call) {
        // asks is reset for each call so that both calls are checked on their own.
        asks = 0;
        MSG message{};
        EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "call " << call;
        EXPECT_EQ(asks, 1) << "call " << call;
    }
    vdev::SetIdleHook(nullptr);
}

TEST_F(PlatformTest, HostInputBecomesMessagesInOrder) {
    using host::EventKind;
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    // Each host event kind is paired with the message it must become. Stylus positions go
    // unchanged into the low and high words of lParam, 0xFFFF and 0x8000 included. Key codes pass
    // whole into wParam, 0x100C3 included.
    struct Case {
        host::Event event;
        UINT message;
        WPARAM wParam;
        WORD x, y;  // of the position word, for stylus messages
    } const cases[] = {
        {{EventKind::StylusDown, 10, 20, 0}, WM_LBUTTONDOWN, 0, 10, 20},
        {{EventKind::StylusMove, 239, 319, 0}, WM_MOUSEMOVE, 0, 239, 319},
        {{EventKind::StylusUp, 0xFFFF, 0x8000, 0}, WM_LBUTTONUP, 0, 0xFFFF, 0x8000},
        {{EventKind::KeyDown, 0, 0, 0xC3}, WM_KEYDOWN, 0xC3, 0, 0},
        {{EventKind::KeyUp, 0, 0, 0x100C3}, WM_KEYUP, 0x100C3, 0, 0},
        {{EventKind::FocusLost, 0, 0, 0}, WM_KILLFOCUS, 0, 0, 0},
        {{EventKind::FocusGained, 0, 0, 0}, WM_SETFOCUS, 0, 0, 0},
        {{EventKind::Close, 0, 0, 0}, WM_CLOSE, 0, 0, 0},
    };
    // All events are queued before any peek; all come out addressed to the one window, in queue
    // order.
    for (const Case& c : cases) vdev::Queue(c.event);
    std::vector<MSG> taken;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) taken.push_back(message);
    ASSERT_EQ(taken.size(), std::size(cases));
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(taken[k].hwnd, window);
        EXPECT_EQ(taken[k].message, c.message);
        EXPECT_EQ(taken[k].wParam, c.wParam);
        if (c.message == WM_LBUTTONDOWN || c.message == WM_LBUTTONUP || c.message == WM_MOUSEMOVE) {
            EXPECT_EQ(LOWORD(static_cast<uintptr_t>(taken[k].lParam)), c.x);
            EXPECT_EQ(HIWORD(static_cast<uintptr_t>(taken[k].lParam)), c.y);
        }
    }
    // Dispatched, they reach the procedure in the same order; the close ends
    // in the window's destruction.
    seen.clear();
    // Dispatching WM_CLOSE reaches DefWindowProcW, which destroys the window and sends WM_DESTROY
    // before DispatchMessageW returns.
    for (const MSG& m : taken) DispatchMessageW(&m);
    EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYUP,
                                                 WM_KILLFOCUS, WM_SETFOCUS, WM_CLOSE, WM_DESTROY}));
}

TEST_F(PlatformTest, DefaultCloseDestroysTheWindowAndLaterMessagesAreDropped) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowW(className_.c_str(), u"Title"), window);
    seen.clear();
    // Once WM_CLOSE has destroyed the window, every later route to it does nothing. Sends and
    // dispatches return 0 without a call, a second default close sends no WM_DESTROY, stylus input
    // queues nothing, and FindWindowW no longer finds it.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(seen[1].window, window);

    seen.clear();
    EXPECT_EQ(SendMessageW(window, kAnswered, 1, 0), 0);
    // Fields in MSG order: window, message, wParam, lParam, time and point.
    const MSG late{window, kAnswered, 1, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageW(&late), 0);
    DefWindowProcW(window, WM_CLOSE, 0, 0);  // no second destruction
    vdev::QueueStylus(host::EventKind::StylusDown, 5, 5);
    MSG message{};
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));  // no window takes input now
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(FindWindowW(className_.c_str(), u"Title"), nullptr);
}

TEST_F(PlatformTest, AnotherInstanceIsFoundAndRaisedOnlyWhenTheDeviceSaysItRuns) {
    struct Case {
        bool running;
        const char16_t* className;
        const char16_t* title;
        bool found;
    } const cases[] = {{false, u"Project", u"Project", false},
                       {true, u"Project", u"Project", true},
                       {true, u"Project", u"Other", false},
                       {true, u"Other", u"Project", false}};
    // vdev::Reset clears the running flag and the raise count between cases. The other instance is
    // found only when the device says it runs and both class and title are "Project".
    for (const Case& c : cases) {
        vdev::Reset();
        vdev::SetOtherInstanceRunning(c.running);
        HWND other = FindWindowW(c.className, c.title);
        EXPECT_EQ(other != nullptr, c.found) << c.running;
        if (other == nullptr) continue;
        // The handle goes in with its lowest bit set; raising the other instance counts as one
        // request to the device.
        EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(other) | 1)));
        EXPECT_EQ(vdev::RaiseRequests(), 1);
    }
    // Bringing a window of this process forward asks the device for nothing.
    vdev::Reset();
    vdev::SetOtherInstanceRunning(true);
    HWND own = MakeWindow();
    ASSERT_NE(own, nullptr);
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(own) | 1));
    EXPECT_EQ(vdev::RaiseRequests(), 0);
}

class PlatformFileTest : public PlatformTest {
protected:
    // Each byte of file.bin equals its offset, 0 to 199, so any byte read shows where in the file
    // it came from.
    void SetUp() override {
        PlatformTest::SetUp();
        root_ = testing_support::TempFolder("platform-files");
        vdev::SetRoot(root_);
        std::vector<uint8_t> bytes(200);
        for (int k = 0; k < 200; ++k) bytes[k] = static_cast<uint8_t>(k);
        testing_support::WriteFileBytes(root_ + "/data/file.bin", bytes);
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
        PlatformTest::TearDown();
    }
    // Opens an existing file for reading; failure comes back as INVALID_HANDLE_VALUE.
    static HANDLE Open(LPCWSTR path) {
        return CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string root_;
};

TEST_F(PlatformFileTest, AFileIsReadFromABytePosition) {
    HANDLE file = Open(u"\\data\\file.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 200u);
    EXPECT_EQ(SetFilePointer(file, 54, nullptr, FILE_BEGIN), 54u);
    uint8_t buffer[256] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 10, &got, nullptr));
    ASSERT_EQ(got, 10u);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(buffer[k], 54 + k);
    // Reading on takes the rest, then nothing.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    // From offset 64 the rest of the file is 200 - 64 = 136 bytes, though 256 were asked for. A
    // further read at the end succeeds with 0 bytes.
    EXPECT_EQ(got, 136u);
    EXPECT_EQ(buffer[0], 64);
    EXPECT_EQ(buffer[135], 199);
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
    ASSERT_TRUE(ReadFile(file, buffer, 3, &got, nullptr));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(buffer[2], 2);
    // A negative offset from the start is refused.
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_TRUE(CloseHandle(file));
    // The handle counts as one non-stream open of the device path.
    ASSERT_EQ(vdev::FileOpens().size(), 1u);
    EXPECT_EQ(vdev::FileOpens()[0].devicePath, "\\data\\file.bin");
    EXPECT_FALSE(vdev::FileOpens()[0].stream);
}

TEST_F(PlatformFileTest, FileCallsOnWhatCannotBeOpened) {
    // Opening fails for a missing file, a directory, a climb above the root and a path without the
    // leading backslash.
    for (LPCWSTR path : {u"\\data\\none.bin", u"\\data", u"\\..\\file.bin", u"data\\file.bin"})
        EXPECT_EQ(Open(path), INVALID_HANDLE_VALUE);
    DWORD got = 99;
    uint8_t buffer[4];
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 4, &got, nullptr));
    // A failed ReadFile still sets the count to 0, overwriting the 99 placed there.
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(PlatformFileTest, SizesPast32BitsNeedTheHighWord) {
    testing_support::WriteFileBytes(root_ + "/big.bin", {});
    std::error_code error;
    std::filesystem::resize_file(root_ + "/big.bin", (uint64_t{1} << 32) + 5, error);
    if (error) GTEST_SKIP() << "no sparse file of 4 GiB here: " << error.message();
    HANDLE file = Open(u"\\big.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // For 2^32 + 5 bytes, a call with no place for the high word returns INVALID_FILE_SIZE. With a
    // place for it, the low word is 5 and the high word is 1.
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(file, &high), 5u);
    EXPECT_EQ(high, 1u);
    CloseHandle(file);
}

TEST_F(PlatformTest, FrameBufferOnlyWhileOpenAndNotSuspended) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    // Before GXOpenDisplay there is no frame, and suspending or resuming does not make one.
    EXPECT_EQ(GXBeginDraw(), nullptr);  // not open yet
    GXSuspend();                         // focus changes before opening are harmless
    GXResume();
    EXPECT_EQ(GXBeginDraw(), nullptr);
    EXPECT_FALSE(vdev::DisplayIsOpen());

    ASSERT_NE(GXOpenDisplay(window, GX_FULLSCREEN), 0);
    ASSERT_NE(GXOpenInput(), 0);
    uint16_t* frame = static_cast<uint16_t*>(GXBeginDraw());
    ASSERT_NE(frame, nullptr);
    // Rows 256 pixels apart, through the last pixel of row 320.
    frame[239 + 256 * 320] = 0x1234;
    // Rows of the frame are 256 pixels apart though the screen is 240 wide, so pixel (x, y) is at
    // index x + 256 * y: (239, 320) is index 82159 and (1, 1) is index 257.
    frame[1 + 256 * 1] = 0x4321;
    GXEndDraw();
    EXPECT_EQ(vdev::ScreenPixel(239, 320), 0x1234);
    EXPECT_EQ(vdev::ScreenPixel(1, 1), 0x4321);

    // While suspended, GXBeginDraw gives null; after GXResume the frame is back.
    GXSuspend();
    EXPECT_EQ(GXBeginDraw(), nullptr);
    GXResume();
    EXPECT_NE(GXBeginDraw(), nullptr);
    GXEndDraw();

    // After closing, suspend and resume no longer bring a frame back.
    GXCloseDisplay();
    GXCloseInput();
    EXPECT_FALSE(vdev::InputIsOpen());
    GXSuspend();  // and after closing
    GXResume();
    EXPECT_EQ(GXBeginDraw(), nullptr);
    EXPECT_FALSE(vdev::DisplayIsOpen());
}

TEST_F(PlatformTest, RefusedDisplayOrInputOpenNothing) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    vdev::SetDisplayRefused(true);
    vdev::SetInputRefused(true);
    // A refused open returns 0 and leaves no frame.
    EXPECT_EQ(GXOpenDisplay(window, GX_FULLSCREEN), 0);
    EXPECT_EQ(GXOpenInput(), 0);
    EXPECT_EQ(GXBeginDraw(), nullptr);
    vdev::SetDisplayRefused(false);
    EXPECT_EQ(GXOpenDisplay(nullptr, GX_FULLSCREEN), 0);  // display access needs the window
}

TEST_F(PlatformTest, DisplayPropertiesReportTheDevicesFormat) {
    struct Case {
        int bits;
        bool rgb565;
    } const cases[] = {{16, true}, {16, false}, {12, false}, {24, false}};
    for (const Case& c : cases) {
        // The device's bit depth comes back in cBPP, and its 565 flag as the kfDirect565 bit of
        // ffFormat.
        vdev::SetDisplayFormat(c.bits, c.rgb565);
        const GXDisplayProperties properties = GXGetDisplayProperties();
        EXPECT_EQ(properties.cBPP, c.bits);
        EXPECT_EQ((properties.ffFormat & kfDirect565) != 0, c.rgb565) << c.bits;
    }
}

TEST_F(PlatformTest, TheKeyListCarriesTheDevicesCodesInOrder) {
    const uint16_t codes[8] = {0x26, 0x28, 0x25, 0x27, 0xC1, 0x8001, 0xFFFF, 0x86};
    // Codes given to the device come back as up, down, left, right, A, B, C and start. The list
    // holds int16_t, so 0x8001 and 0xFFFF are compared after casting back to uint16_t.
    vdev::SetKeyCodes(codes);
    const GXKeyList keys = GXGetDefaultKeys(GX_NORMALKEYS);
    const int16_t listed[8] = {keys.vkUp, keys.vkDown, keys.vkLeft, keys.vkRight,
                               keys.vkA,  keys.vkB,    keys.vkC,    keys.vkStart};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(static_cast<uint16_t>(listed[k]), codes[k]) << k;
}

TEST_F(PlatformTest, ScreenSizeAndAWrappingTickCounter) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
    vdev::SetTick(0xFFFFFFFE);
    // Each read advances the tick by one, so three reads from 0xFFFFFFFE show the wrap from
    // 0xFFFFFFFF to 0.
    vdev::SetTickStepPerRead(1);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFEu);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
    EXPECT_EQ(GetTickCount(), 0u);
}

using PlatformDeathTest = PlatformTest;

// Values the game never passes fail loudly rather than being half-honoured.
TEST_F(PlatformDeathTest, UnsupportedArgumentsAbort) {
    // Each call passes a value the game never uses: a message filter range, peek flags other than
    // PM_REMOVE, stock object 1, sound flags of 0 and display flags of 0. Each must die with a
    // message containing "never passes".
    MSG message;
    EXPECT_DEATH(PeekMessageW(&message, nullptr, 1, 2, PM_REMOVE), "never passes");
    EXPECT_DEATH(PeekMessageW(&message, nullptr, 0, 0, 0), "never passes");
    EXPECT_DEATH(GetStockObject(1), "never passes");
    EXPECT_DEATH(sndPlaySoundW(u"\\kestrel\\snd\\get.wav", 0), "never passes");
    EXPECT_DEATH(GXOpenDisplay(nullptr, 0), "never passes");
}

}  // namespace
