#pragma once
// Win32-style scalar types and the window-message numbers the program speaks.
#include <cstdint>

namespace platform {

using UINT = unsigned int;
using DWORD = std::uint32_t;
using BOOL = int;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

// A window handle: an opaque number that stays invalid once its window is gone,
// so late posts from worker threads are simply dropped.
using HWND = std::uint64_t;
constexpr HWND kNoWindow = 0;

// Message numbers.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Message-box styles and results.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

inline constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
    return (WPARAM)((lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16));
}
inline constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return (LPARAM)(std::uint32_t)((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
inline constexpr unsigned LOWORD(std::uintptr_t v) { return (unsigned)(v & 0xFFFFu); }
inline constexpr unsigned HIWORD(std::uintptr_t v) { return (unsigned)((v >> 16) & 0xFFFFu); }

}  // namespace platform
