// What a test does to the Windows stand-in that a user or another program
// would do on a real desktop, and what it may count. Linux only: on Windows,
// tests reach the same states through the real desktop from a second process.
#pragma once

#include "winapi/windows.h"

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
