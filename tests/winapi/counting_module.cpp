// A module that counts the loader's calls of its DllMain.
#include "winapi/windows.h"

extern "C" {
__attribute__((visibility("default"))) int attachCount = 0;
__attribute__((visibility("default"))) int detachCount = 0;
}

WINAPI_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) ++attachCount;
    if (reason == DLL_PROCESS_DETACH) ++detachCount;
    return TRUE;
}

static const char kGreeting[] = "hello";
WINAPI_EXPORT const Win32Resource __win32_resources[] = {
    {RT_STRING, 7, kGreeting, sizeof kGreeting},
    {0, 0, nullptr, 0},
};
