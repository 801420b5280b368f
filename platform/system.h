// The pocket computer's system library, as far as the game uses it: windows
// and their messages, the tick counter, files by UTF-16 device path and the
// move sound. Declared here from what the game needs of each call; the
// behaviour is provided over the device contract (host/device.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

// ---- Basic types -----------------------------------------------------------

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint16_t ATOM;
typedef char16_t WCHAR;  // the device's wide characters are UTF-16
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPWSTR;
typedef void* HANDLE;

static_assert(sizeof(BOOL) == 4 && std::is_signed<BOOL>::value, "BOOL is a signed 32-bit integer");
static_assert(sizeof(WORD) == 2 && std::is_unsigned<WORD>::value, "WORD is an unsigned 16-bit integer");
static_assert(sizeof(DWORD) == 4 && std::is_unsigned<DWORD>::value, "DWORD is an unsigned 32-bit integer");
static_assert(sizeof(LONG) == 4 && std::is_signed<LONG>::value, "LONG is a signed 32-bit integer");
static_assert(sizeof(UINT) == 4 && std::is_unsigned<UINT>::value, "UINT is an unsigned 32-bit integer");
static_assert(sizeof(WPARAM) >= 4 && std::is_unsigned<WPARAM>::value, "WPARAM holds 32 bits, unsigned");
static_assert(sizeof(LPARAM) >= 4 && std::is_signed<LPARAM>::value, "LPARAM holds 32 bits, signed");
static_assert(sizeof(WCHAR) == 2, "wide characters are 16-bit");

struct WindowObject;  // defined by the platform's window registry
typedef WindowObject* HWND;
struct InstanceObject;
typedef InstanceObject* HINSTANCE;
struct GdiObject;
typedef GdiObject* HGDIOBJ;
typedef GdiObject* HBRUSH;
typedef GdiObject* HDC;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HMENU;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// ---- Constants ---------------------------------------------------------------

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;

constexpr WPARAM WA_INACTIVE = 0;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr int WHITE_BRUSH = 0;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SW_SHOW = 5;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

constexpr UINT SND_ASYNC = 0x0001;

inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

// ---- Window system -------------------------------------------------------------

// Start-up: the running game's window by class and title, or none. Only the
// game's own class and title are ever asked for.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// Start-up: brings a running game's window forward; the handle may carry 1 ORed in.
BOOL SetForegroundWindow(HWND window);
// Start-up: registers the game's window class; later windows of it get its procedure.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
// Start-up: the class background brush; only WHITE_BRUSH is asked for.
HGDIOBJ GetStockObject(int object);
// Start-up: the screen's width (SM_CXSCREEN) or height (SM_CYSCREEN) in pixels.
int GetSystemMetrics(int index);
// Start-up: creates a window of a registered class; WM_CREATE reaches its
// procedure before the call returns. Returns none on failure.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Start-up: shows the window; the focus it gets arrives as WM_SETFOCUS at once.
BOOL ShowWindow(HWND window, int showCommand);
// Start-up: a pending repaint arrives as WM_PAINT at once.
BOOL UpdateWindow(HWND window);
// Window procedure: default handling. WM_CLOSE destroys the window, which
// delivers WM_DESTROY before the call returns.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Window procedure: posts WM_QUIT with the given code to this thread's queue.
void PostQuitMessage(int exitCode);
// Window procedure: acknowledges the pending repaint.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Main loop: takes the next message of the thread, or returns FALSE at once
// without waiting. Only the filter 0..0 with PM_REMOVE is supported.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Main loop: no character messages are made; accepted for the loop's shape.
BOOL TranslateMessage(const MSG* message);
// Main loop: hands the message to its window's procedure.
LRESULT DispatchMessageW(const MSG* message);
// Quit: the window procedure handles the message before the call returns.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Time, files, sound -------------------------------------------------------

// Deal seed and cleared-table waits: milliseconds since an arbitrary start, wrapping.
DWORD GetTickCount();

// File-API picture loader: opens an existing device file ("\kestrel\...") for
// reading; INVALID_HANDLE_VALUE when it cannot be opened. Only the loader's
// arguments are supported (GENERIC_READ, no sharing, OPEN_EXISTING).
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// The open file's size in bytes (files here are below 4 GiB), or INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// Moves the file position (FILE_BEGIN only); INVALID_SET_FILE_POINTER on failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
// Reads up to `count` bytes; *bytesRead says how many came. FALSE on a read error.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped);
BOOL CloseHandle(HANDLE file);

// Move sound: starts the WAV file at the device path and returns at once; a
// later call cuts an earlier sound short. Only SND_ASYNC is supported.
BOOL sndPlaySoundW(LPCWSTR path, UINT flags);

// Stream picture loader: the device C runtime's fopen, for an 8-bit device
// path ("\kestrel\..."). Returns a standard stream, or none.
std::FILE* DeviceFopen(const char* path, const char* mode);

// ---- Program entry --------------------------------------------------------------

// The game's entry point; each executable's process entry calls it once.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
