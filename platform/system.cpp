/*
 * Provides the Win32 calls the game makes, built over the host device contract. An HWND points to
 * a WindowObject kept in `windows` for the life of the process. PeekMessageW turns host events
 * into messages in messageQueue, DispatchMessageW hands them to the window procedure, and
 * SendMessageW calls the procedure directly. A file HANDLE is a FileObject around a host
 * descriptor. Any argument the game never passes ends the process through Unsupported.
 */
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/device.h"
#include "platform/unsupported.h"

struct WindowObject {
    std::u16string className;
    std::u16string title;
    WNDPROC procedure = nullptr;
    // Set false by DestroyWindow; after that no message reaches the procedure.
    bool alive = false;
    bool remote = false;  // a window of another running game
};

struct GdiObject {
    int kind;
};

// Prints the call and value, then aborts, so it never returns to its caller.
void Unsupported(const char* call, long value) {
    std::fprintf(stderr, "kestrel: %s called with %ld, which the game never passes\n", call, value);
    std::abort();
}

namespace {

struct WindowClass {
    std::u16string name;
    WNDPROC procedure;
};

struct FileObject {
    int fd;
};

// A class's ATOM is its position in this vector plus one.
std::vector<WindowClass> windowClasses;
std::vector<std::unique_ptr<WindowObject>> windows;  // kept after destruction: handles never dangle
std::deque<MSG> messageQueue;
// Returned by FindWindowW when the host reports another running game. It is not in `windows`, so
// SendMessageW and DispatchMessageW ignore it.
WindowObject otherInstanceWindow{u"Project", u"Project", nullptr, true, true};
GdiObject whiteBrush{WHITE_BRUSH};
GdiObject paintContext{-1};

std::u16string WideString(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// Device paths are ASCII in practice; anything else is encoded as UTF-8, and
// a broken surrogate makes the path unusable rather than mangled.
bool ToUtf8(LPCWSTR text, std::string* out) {
    if (text == nullptr) return false;
    out->clear();
    // A high surrogate followed by a low one forms one code point; for example 0xD83D, 0xDE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    for (const WCHAR* c = text; *c != 0; ++c) {
        uint32_t code = *c;
        if (code >= 0xD800 && code <= 0xDBFF && c[1] >= 0xDC00 && c[1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (c[1] - 0xDC00);
            ++c;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            return false;
        }
        // Uses one to four bytes by range; for example U+00E9 becomes 0xC3 0xA9.
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (code >> 18));
            *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

const WindowClass* FindClass(const std::u16string& name) {
    for (const WindowClass& windowClass : windowClasses)
        if (windowClass.name == name) return &windowClass;
    return nullptr;
}

// Only pointers handed out from `windows` count, and only while alive, so a destroyed window and
// otherInstanceWindow both give false.
bool IsLocalWindow(HWND window) {
    for (const auto& owned : windows)
        if (owned.get() == window) return owned->alive;
    return false;
}

// Input goes to the game's window: the first of this process still alive.
HWND InputWindow() {
    for (const auto& owned : windows)
        if (owned->alive) return owned.get();
    return nullptr;
}

LPARAM PositionWord(const host::Event& event) {
    // x goes in the low 16 bits and y in the high 16 bits, as mouse messages carry them; for
    // example (10, 300) gives 0x012C000A.
    return static_cast<LPARAM>(static_cast<uint32_t>(event.x) | (static_cast<uint32_t>(event.y) << 16));
}

MSG MessageFor(const host::Event& event, HWND window) {
    MSG message{window, 0, 0, 0, 0, {event.x, event.y}};
    switch (event.kind) {
        case host::EventKind::StylusDown: message.message = WM_LBUTTONDOWN; message.lParam = PositionWord(event); break;
        case host::EventKind::StylusUp: message.message = WM_LBUTTONUP; message.lParam = PositionWord(event); break;
        case host::EventKind::StylusMove: message.message = WM_MOUSEMOVE; message.lParam = PositionWord(event); break;
        case host::EventKind::KeyDown: message.message = WM_KEYDOWN; message.wParam = event.key; break;
        case host::EventKind::KeyUp: message.message = WM_KEYUP; message.wParam = event.key; break;
        case host::EventKind::FocusLost: message.message = WM_KILLFOCUS; break;
        case host::EventKind::FocusGained: message.message = WM_SETFOCUS; break;
        case host::EventKind::Close: message.message = WM_CLOSE; break;
    }
    return message;
}

// Moves host input into the queue until one message is there or the host has none.
void FillQueueFromHost() {
    host::Event event;
    // Events that arrive while no window is alive are dropped. The loop stops as soon as one
    // message is queued.
    while (messageQueue.empty() && host::PollEvent(&event)) {
        HWND window = InputWindow();
        if (window != nullptr) messageQueue.push_back(MessageFor(event, window));
    }
}

void DestroyWindow(HWND window) {
    // WM_DESTROY is sent while the window is still alive, since SendMessageW reaches only live
    // windows; clearing `alive` first would lose it.
    SendMessageW(window, WM_DESTROY, 0, 0);
    window->alive = false;
}

FileObject* AsFile(HANDLE file) {
    if (file == nullptr || file == INVALID_HANDLE_VALUE) return nullptr;
    return static_cast<FileObject*>(file);
}

}  // namespace

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    const std::u16string name = WideString(className), title = WideString(windowName);
    // The process's own live windows are searched first; otherInstanceWindow is returned only when
    // the names match and the host reports another instance.
    for (const auto& owned : windows)
        if (owned->alive && owned->className == name && owned->title == title) return owned.get();
    if (name == otherInstanceWindow.className && title == otherInstanceWindow.title && host::OtherInstanceRunning())
        return &otherInstanceWindow;
    return nullptr;
}

BOOL SetForegroundWindow(HWND window) {
    // The start-up code ORs 1 into the handle; handles are aligned, so clear it.
    HWND target = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) & ~uintptr_t{1});
    if (target == &otherInstanceWindow) host::RaiseOtherInstance();
    // Any non-null handle counts as success; only otherInstanceWindow makes the host act.
    return target != nullptr ? TRUE : FALSE;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr)
        return 0;
    const std::u16string name = WideString(windowClass->lpszClassName);
    // A second registration of the same name fails and keeps the first class.
    if (FindClass(name) != nullptr) return 0;
    windowClasses.push_back({name, windowClass->lpfnWndProc});
    return static_cast<ATOM>(windowClasses.size());
}

HGDIOBJ GetStockObject(int object) {
    if (object != WHITE_BRUSH) Unsupported("GetStockObject", object);
    return &whiteBrush;
}

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) return host::kScreenWidth;
    if (index == SM_CYSCREEN) return host::kScreenHeight;
    Unsupported("GetSystemMetrics", index);
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD, int, int, int, int, HWND, HMENU,
                     HINSTANCE, void*) {
    // Style, position, size, parent and creation parameter are ignored; the host makes its main
    // window from the UTF-8 title.
    const WindowClass* windowClass = FindClass(WideString(className));
    std::string title;
    if (windowClass == nullptr || !ToUtf8(windowName, &title) || !host::CreateMainWindow(title.c_str()))
        return nullptr;
    windows.push_back(std::make_unique<WindowObject>());
    HWND window = windows.back().get();
    window->className = windowClass->name;
    window->title = WideString(windowName);
    window->procedure = windowClass->procedure;
    // The window is marked alive before WM_CREATE, so SendMessageW reaches the procedure.
    window->alive = true;
    SendMessageW(window, WM_CREATE, 0, 0);
    return window;
}

BOOL ShowWindow(HWND window, int) {
    // WM_SETFOCUS is sent only when the host reports that its window has focus, so the game learns
    // at start whether it is focused.
    if (IsLocalWindow(window) && host::WindowHasFocus()) SendMessageW(window, WM_SETFOCUS, 0, 0);
    return FALSE;
}

BOOL UpdateWindow(HWND window) {
    if (!IsLocalWindow(window)) return FALSE;
    SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    // Only WM_CLOSE is acted on, by destroying the window; every other message returns 0.
    if (message == WM_CLOSE && IsLocalWindow(window)) DestroyWindow(window);
    return 0;
}

void PostQuitMessage(int exitCode) {
    // WM_QUIT goes to the back of the queue, after any messages already waiting.
    messageQueue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {0, 0}});
}

HDC BeginPaint(HWND, PAINTSTRUCT* paint) {
    // The paint rectangle is always the whole screen.
    if (paint != nullptr) *paint = PAINTSTRUCT{&paintContext, FALSE, {0, 0, host::kScreenWidth, host::kScreenHeight}};
    return &paintContext;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (window != nullptr || filterMin != 0 || filterMax != 0) Unsupported("PeekMessageW filter", filterMin);
    if (removeFlags != PM_REMOVE) Unsupported("PeekMessageW flags", removeFlags);
    // The host is asked for events only once the queue has run dry.
    if (messageQueue.empty()) FillQueueFromHost();
    if (messageQueue.empty()) return FALSE;
    *message = messageQueue.front();
    messageQueue.pop_front();
    return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* message) {
    // Messages for dead windows, or for otherInstanceWindow, are dropped with 0.
    if (message == nullptr || !IsLocalWindow(message->hwnd)) return 0;
    return message->hwnd->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLocalWindow(window)) return 0;
    return window->procedure(window, message, wParam, lParam);
}

DWORD GetTickCount() { return host::TickMs(); }

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
    if (access != GENERIC_READ) Unsupported("CreateFileW access", static_cast<long>(access));
    if (disposition != OPEN_EXISTING) Unsupported("CreateFileW disposition", static_cast<long>(disposition));
    std::string devicePath;
    // A path that cannot be converted to UTF-8 fails like a file that cannot be opened.
    if (!ToUtf8(path, &devicePath)) return INVALID_HANDLE_VALUE;
    const int fd = host::FileOpen(devicePath.c_str());
    if (fd < 0) return INVALID_HANDLE_VALUE;
    // Freed by CloseHandle, which also closes the host descriptor.
    return new FileObject{fd};
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    FileObject* object = AsFile(file);
    uint64_t size = 0;
    if (object == nullptr || !host::FileSize(object->fd, &size)) return INVALID_FILE_SIZE;
    // With a high word the full 64-bit size is split across it and the return value.
    if (sizeHigh != nullptr) {
        *sizeHigh = static_cast<DWORD>(size >> 32);
        return static_cast<DWORD>(size);
    }
    // Without a high word, a size that does not fit in 32 bits is not a size.
    return size >= INVALID_FILE_SIZE ? INVALID_FILE_SIZE : static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    if (moveMethod != FILE_BEGIN) Unsupported("SetFilePointer method", static_cast<long>(moveMethod));
    if (distanceHigh != nullptr) Unsupported("SetFilePointer high word", *distanceHigh);
    FileObject* object = AsFile(file);
    // A negative distance fails, since only moves from the start of the file are supported.
    if (object == nullptr || distance < 0 || !host::FileSeek(object->fd, static_cast<uint64_t>(distance)))
        return INVALID_SET_FILE_POINTER;
    return static_cast<DWORD>(distance);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void*) {
    // Cleared first, so every failure leaves the count at 0.
    if (bytesRead != nullptr) *bytesRead = 0;
    FileObject* object = AsFile(file);
    if (object == nullptr || buffer == nullptr) return FALSE;
    const long got = host::FileRead(object->fd, buffer, count);
    if (got < 0) return FALSE;
    if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(got);
    return TRUE;
}

BOOL CloseHandle(HANDLE file) {
    FileObject* object = AsFile(file);
    if (object == nullptr) return FALSE;
    host::FileClose(object->fd);
    delete object;
    return TRUE;
}

BOOL sndPlaySoundW(LPCWSTR path, UINT flags) {
    if (flags != SND_ASYNC) Unsupported("sndPlaySoundW flags", static_cast<long>(flags));
    std::string devicePath;
    if (!ToUtf8(path, &devicePath)) return FALSE;
    // Returns TRUE once the path converts; whether the sound plays is left to the host.
    host::PlaySoundAsync(devicePath.c_str());
    return TRUE;
}

std::FILE* DeviceFopen(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    return host::StreamOpen(path, mode);
}
