// What a test does to the Windows stand-in that a user or another program
// would do on a real desktop. Linux only.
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
