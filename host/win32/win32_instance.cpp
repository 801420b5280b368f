#include "host/win32/win32_instance.h"

#include <windows.h>

#include "host/win32/win32_window.h"

namespace win32 {

namespace {

constexpr const wchar_t* kMutexName = L"Local\\KestrelGameRunning";
constexpr int kFindTries = 50;  // the first start may still be opening its window
constexpr DWORD kFindRestMs = 100;

}  // namespace

bool AnotherInstanceRunning() {
    static HANDLE held = nullptr;
    if (held != nullptr) return false;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    if (mutex == nullptr) return false;  // nothing to tell by: play
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return true;
    }
    held = mutex;  // released by the system when the process ends
    return false;
}

// The running game raises itself (it may take the foreground back); this
// start, which holds the foreground, lets it and asks for it too.
bool RaiseRunningInstance() {
    for (int i = 0; i < kFindTries; ++i) {
        const HWND running = FindWindowW(kWindowClass, nullptr);
        if (running != nullptr) {
            DWORD process = 0;
            GetWindowThreadProcessId(running, &process);
            AllowSetForegroundWindow(process);
            PostMessageW(running, kRaiseMessage, 0, 0);
            SetForegroundWindow(running);
            return true;
        }
        Sleep(kFindRestMs);
    }
    return false;
}

}  // namespace win32
