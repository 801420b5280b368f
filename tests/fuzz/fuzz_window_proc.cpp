// The window procedure fed arbitrary message sequences, with game steps in
// between and after, on one window kept for the whole process. Each input
// starts the game from power-on. Every message must change InputState (and
// the display access) exactly as the message table says and nothing else;
// every step must keep the game's rules (tools/soak/record_checker.h).
//
// Input, read front to back, one operation per byte (low 3 bits):
//   0 stylus down, 1 stylus up, 2 stylus move: a position, as x and y words,
//     or (top bit set) a raw 64-bit second parameter;
//   3 key down, 4 key up: a byte naming a key slot 0..9 (top bit of the
//     operation: garbage above bit 15), or 10.. for a raw 32-bit code;
//   5 another message: create, destroy, activate, set focus, kill focus,
//     paint, or any message number with raw parameters;
//   6 game steps (1..4); 7 a wait on the clock (32-bit ms).
// WM_CLOSE is never sent: its default handling destroys the one window (the
// quit is covered by the end-to-end tests).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "game/power_on.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/startup.h"
#include "platform/system.h"
#include "platform/window_proc.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/soak/record_checker.h"

namespace {

constexpr int MAX_STEPS = 64;
constexpr int FINAL_STEPS = 2;

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t Dword() { return Word() | (static_cast<uint32_t>(Word()) << 16); }
    uint64_t Qword() { return Dword() | (static_cast<uint64_t>(Dword()) << 32); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct World {
    HWND window = nullptr;
    soak::RecordChecker checker;
    soak::NumberReader reader;
    std::vector<uint16_t> bufferBefore = std::vector<uint16_t>(BACK_BUFFER_PIXELS);
};

World* world = nullptr;

uint16_t KeyCode(int slot) { return KeySlotCode(surface.keyList, static_cast<KeySlot>(slot)); }

// What the message table says a message does to InputState.
soak::Snapshot Expected(const soak::Snapshot& before, UINT message, WPARAM wParam, LPARAM lParam) {
    soak::Snapshot e = before;
    const uint32_t position = static_cast<uint32_t>(static_cast<uintptr_t>(lParam));
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            e.stylusDown = message == WM_LBUTTONDOWN ? 1 : 0;
            [[fallthrough]];
        case WM_MOUSEMOVE:
            e.stylusX = static_cast<int32_t>(position & 0xFFFF);
            e.stylusY = static_cast<int32_t>(position >> 16);
            break;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            const uint16_t code = static_cast<uint16_t>(wParam & 0xFFFF);
            for (int slot = 0; slot < KEY_SLOTS; ++slot) {
                if (KeyCode(slot) != code) continue;
                e.keys[slot] = message == WM_KEYDOWN ? 1 : 0;
                break;
            }
            break;
        }
        default:
            break;
    }
    return e;
}

// Sends one message and checks its effect; true when it destroyed the window
// state (WM_DESTROY: the main loop would take the quit message next).
bool SendAndCheck(UINT message, WPARAM wParam, LPARAM lParam) {
    const soak::Snapshot before = soak::TakeSnapshot();
    const uint64_t presents = vdev::Presents();
    // Input messages only write InputState (compared below); the others
    // might be tempted to draw, so the whole back buffer is compared.
    const bool input = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE ||
                       message == WM_KEYDOWN || message == WM_KEYUP;
    if (!input) std::memcpy(world->bufferBefore.data(), surface.backBuffer, BACK_BUFFER_BYTES);
    const LRESULT result = WindowProc(world->window, message, wParam, lParam);
    if (result != 0) fuzz::Fail("message 0x%X returned %ld", message, static_cast<long>(result));
    const std::string error = soak::Compare(Expected(before, message, wParam, lParam), soak::TakeSnapshot());
    if (!error.empty()) fuzz::Fail("message 0x%X (0x%lX, 0x%lX): %s", message, static_cast<unsigned long>(wParam),
                                   static_cast<unsigned long>(lParam), error.c_str());
    if (vdev::Presents() != presents ||
        (!input && std::memcmp(world->bufferBefore.data(), surface.backBuffer, BACK_BUFFER_BYTES) != 0))
        fuzz::Fail("message 0x%X drew", message);
    if (message == WM_SETFOCUS && vdev::DisplaySuspended()) fuzz::Fail("display still suspended after WM_SETFOCUS");
    if (message == WM_KILLFOCUS && !vdev::DisplaySuspended()) fuzz::Fail("display not suspended after WM_KILLFOCUS");
    if (message != WM_DESTROY) return false;
    if (vdev::DisplayIsOpen() || vdev::InputIsOpen()) fuzz::Fail("WM_DESTROY left display access open");
    MSG quit{};
    if (!PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE) || quit.message != WM_QUIT || quit.wParam != 0)
        fuzz::Fail("WM_DESTROY posted no quit message with code 0");
    if (PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE)) fuzz::Fail("WM_DESTROY posted more than the quit message");
    return true;
}

// One pass of the main loop with the queue empty: the step of the current
// state, checked, then the quit test. True when the game would quit.
bool Step() {
    const soak::Snapshot before = soak::TakeSnapshot();
    const uint64_t frames = vdev::FramesShown();
    RunStep();
    const soak::Snapshot after = soak::TakeSnapshot();
    std::string error = world->checker.CheckStep(before, after);
    if (error.empty() && world->checker.BoardDrawn()) {
        error = world->checker.CheckStatus(world->reader, surface.backBuffer, after.record);
        if (error.empty() && vdev::FramesShown() > frames)
            error = world->checker.CheckStatus(world->reader, vdev::Screen(), after.record);
    }
    if (!error.empty()) fuzz::Fail("step in state %d: %s", static_cast<int>(before.record.gameState), error.c_str());
    // QuitGame is not run: it would release the pictures this process keeps.
    return QuitRequested();
}

void PowerOn() {
    vdev::Reset();
    vdev::SetRoot(fuzz::ArtRoot());
    host::DisplayOpen();
    host::InputOpen();
    ResetGameMemory();
    surface.ClearBackBuffer();
    world->checker.Restart();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world = new World();
    vdev::Reset();
    vdev::SetRoot(fuzz::ArtRoot());
    if (!InitInstance(nullptr, SW_SHOW)) fuzz::Fail("no game window");
    world->window = surface.window;
    // A missing stream picture would end the process here: say why first.
    std::FILE* art = std::fopen((fuzz::ArtRoot() + "/kestrel/images/52.bmp").c_str(), "rb");
    if (art == nullptr) fuzz::Fail("no art under %s: build the art target or set KESTREL_DEVICE", fuzz::ArtRoot().c_str());
    std::fclose(art);
    LoadAllImages();
    surface.BuildBlendTables(BLEND_ALPHA);
    const Image* digits[10];
    for (int d = 0; d < 10; ++d) digits[d] = ImageTable[DigitSlot(static_cast<char>('0' + d))];
    std::string why;
    if (!world->reader.Learn(digits, &why)) fuzz::Fail("cannot read the status numbers: %s", why.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    PowerOn();
    Reader in(data, size);
    bool quit = false, destroyed = false;
    int steps = 0;
    while (!in.Empty() && !quit) {
        const uint8_t op = in.Byte();
        const bool raw = (op & 0x80) != 0;
        switch (op & 7) {
            case 0:
            case 1:
            case 2: {
                const UINT message = (op & 7) == 0 ? WM_LBUTTONDOWN : (op & 7) == 1 ? WM_LBUTTONUP : WM_MOUSEMOVE;
                LPARAM position;
                if (raw) {
                    position = static_cast<LPARAM>(in.Qword());
                } else {
                    const uint32_t x = in.Word();
                    position = static_cast<LPARAM>(x | (static_cast<uint32_t>(in.Word()) << 16));
                }
                destroyed |= SendAndCheck(message, 0, position);
                break;
            }
            case 3:
            case 4: {
                const uint8_t slot = in.Byte();
                WPARAM code = slot < KEY_SLOTS ? KeyCode(slot) : in.Dword();
                if (raw && slot < KEY_SLOTS) code |= static_cast<WPARAM>(in.Word()) << 16;
                destroyed |= SendAndCheck((op & 7) == 3 ? WM_KEYDOWN : WM_KEYUP, code, 0);
                break;
            }
            case 5: {
                static const UINT kinds[] = {WM_CREATE, WM_DESTROY, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT};
                const uint8_t kind = in.Byte() % 7;
                UINT message = kind < 6 ? kinds[kind] : in.Dword();
                if (message == WM_CLOSE) break;
                const WPARAM wParam = static_cast<WPARAM>(in.Qword());
                const LPARAM lParam = static_cast<LPARAM>(in.Qword());
                destroyed |= SendAndCheck(message, wParam, lParam);
                break;
            }
            case 6:
                // After WM_DESTROY the loop takes the quit message: no more steps.
                for (int n = in.Byte() % 4 + 1; n > 0 && !destroyed && !quit && steps < MAX_STEPS; --n, ++steps) quit = Step();
                break;
            case 7:
                vdev::AdvanceTick(in.Dword());
                break;
        }
    }
    for (int n = 0; n < FINAL_STEPS && !destroyed && !quit && steps < MAX_STEPS; ++n, ++steps) quit = Step();
    return 0;
}
