// What a test does to the Windows stand-in that a user or another program
// would do on a real desktop, and what it may count. Linux only: on Windows,
// tests reach the same states through the real desktop from a second process.
#pragma once

#include "winapi/windows.h"

// A test that needs one of these skips on Windows before it calls any:
#define WINAPI_TEST_NEEDS_STAND_IN()                                                         \
    if (!kWinapiStandIn)                                                                     \
    GTEST_SKIP() << "needs the Linux stand-in's hooks (winapi/testing.h): no user or other " \
                    "program answers on a headless Windows desktop"

#if defined(_WIN32)

// Never called: every test that would, skips first (the definitions only let
// it compile).
constexpr bool kWinapiStandIn = false;
inline void WinapiTestAnswerMessageBoxes(int) {}
inline DWORD WinapiTestMessageBoxCount() {
    return 0;
}
inline BOOL WinapiTestLastMessageBox(LPSTR, int, LPSTR, int, UINT*, HWND*) {
    return FALSE;
}
inline DWORD WinapiTestLiveMenus() {
    return 0;
}
inline BOOL WinapiTestCopyDib(const void*, DWORD) {
    return FALSE;
}
inline BOOL WinapiTestCopyText(const char*) {
    return FALSE;
}
inline BOOL WinapiTestEmptyClipboard() {
    return FALSE;
}
inline BOOL WinapiTestSetClipboardBusy(BOOL) {
    return FALSE;
}
inline void WinapiTestLimitGlobalAlloc(DWORD) {}
inline DWORD WinapiTestGlobalBlocks() {
    return 0;
}
inline DWORD WinapiTestOpenThreadHandles() {
    return 0;
}

#else

constexpr bool kWinapiStandIn = true;

// ---- Message boxes ----------------------------------------------------------
// The button the user presses in every message box from now on (IDYES, IDNO,
// ...). 0, the state a process starts in, answers as a user who declines:
// IDNO for a yes/no box, IDCANCEL where there is a Cancel button, IDOK for an
// OK box.
WINAPI_EXPORT void WINAPI WinapiTestAnswerMessageBoxes(int answer);
// Message boxes shown since the process started.
WINAPI_EXPORT DWORD WINAPI WinapiTestMessageBoxCount();
// The last box shown: its text and caption copied as GetMenuStringA copies,
// its type and owner. FALSE, nothing written, when none was shown.
WINAPI_EXPORT BOOL WINAPI WinapiTestLastMessageBox(LPSTR text, int textBytes, LPSTR caption,
                                                   int captionBytes, UINT* type, HWND* owner);

// ---- Menus ------------------------------------------------------------------
// Menus created and not yet destroyed, submenus included.
WINAPI_EXPORT DWORD WINAPI WinapiTestLiveMenus();

// ---- The clipboard and global memory ------------------------------------------
// Another program empties the clipboard and copies a packed device-
// independent bitmap (CF_DIB) onto it, or a text (CF_TEXT). False while the
// clipboard is open.
WINAPI_EXPORT BOOL WINAPI WinapiTestCopyDib(const void* packedDib, DWORD bytes);
WINAPI_EXPORT BOOL WINAPI WinapiTestCopyText(const char* text);
// Another program empties the clipboard. False while it is open.
WINAPI_EXPORT BOOL WINAPI WinapiTestEmptyClipboard();
// Another program holds the clipboard open (busy on) until it lets it go
// (busy off). False when the clipboard is open in this process.
WINAPI_EXPORT BOOL WINAPI WinapiTestSetClipboardBusy(BOOL busy);
// GlobalAlloc refuses blocks larger than `bytes` (0xFFFFFFFF: no limit, the
// state a process starts in).
WINAPI_EXPORT void WINAPI WinapiTestLimitGlobalAlloc(DWORD bytes);
// Global memory blocks allocated and not yet freed, the clipboard's included.
WINAPI_EXPORT DWORD WINAPI WinapiTestGlobalBlocks();
// Thread handles CreateThread handed out that CloseHandle has not closed.
WINAPI_EXPORT DWORD WINAPI WinapiTestOpenThreadHandles();

#endif  // _WIN32
