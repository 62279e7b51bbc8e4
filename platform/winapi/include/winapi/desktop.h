// The Linux stand-in's virtual desktop: what a Windows machine has of its
// own (a screen, windows of other programs with their pixels), made here by
// the host stand-in or a script so that the window calls of windows.h have
// something to reach. No part of the Windows API: on Windows the real
// desktop stands here.
#pragma once

#include "winapi/windows.h"

#if defined(_WIN32)

// The real desktop has the screen and the windows it has: a program can't
// make another program's windows, and the ones it makes itself need a
// display (none in a headless test run). So there is no virtual desktop:
// code that would build one (a script's window section, the desktop tests)
// says so or skips.
constexpr bool kDesktopStandIn = false;
inline void DesktopReset(int, int, DWORD) {}

#else

constexpr bool kDesktopStandIn = true;

// Empties the desktop: a screen of width × height of one colour, no window.
WINAPI_EXPORT void WINAPI DesktopReset(int width, int height, DWORD colour);
// A window over the others with the rectangle (screen coordinates, right and
// bottom outside) filled with `colour`; null when the rectangle is empty or
// larger than 16384 × 16384.
WINAPI_EXPORT HWND WINAPI DesktopCreateWindow(const RECT* rect, DWORD colour);
WINAPI_EXPORT BOOL WINAPI DesktopDestroyWindow(HWND window);
// A pixel of a window (its own coordinates) or, for null, of the screen's
// wallpaper under the windows. Outside: FALSE, or 0 read.
WINAPI_EXPORT BOOL WINAPI DesktopSetPixel(HWND window, int x, int y, DWORD colour);
WINAPI_EXPORT DWORD WINAPI DesktopGetPixel(HWND window, int x, int y);
// What the screen shows at (x, y): the top window there, else the wallpaper.
WINAPI_EXPORT DWORD WINAPI DesktopScreenPixel(int x, int y);

// A device context over 24-bit pixels held by the caller (blue, green, red
// bytes; row 0 at `topRow`, the next at `topRow + pitchBytes`): how the host
// image library hands out an image's device context on this stand-in, where
// no DIB section is needed to draw on memory it already has.
WINAPI_EXPORT HDC WINAPI DesktopCreatePixelDC(void* topRow, int width, int height, int pitchBytes);
WINAPI_EXPORT BOOL WINAPI DesktopDeletePixelDC(HDC dc);

#endif  // _WIN32
