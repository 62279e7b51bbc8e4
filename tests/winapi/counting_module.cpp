// A module that counts the loader's calls of its DllMain. Its string 7 is
// "hello": in the stand-in's resource table here, or on Windows from
// counting_module.rc.
#include "winapi/windows.h"

#if defined(_WIN32)
#define COUNTING_EXPORT __declspec(dllexport)
#else
#define COUNTING_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
COUNTING_EXPORT int attachCount = 0;
COUNTING_EXPORT int detachCount = 0;
}

extern "C" COUNTING_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) ++attachCount;
    if (reason == DLL_PROCESS_DETACH) ++detachCount;
    return TRUE;
}

#if !defined(_WIN32)
static const char kGreeting[] = "hello";

// Menu templates as a resource compiler writes them: the header (version,
// bytes to the items), then per item its flags, its command unless it opens
// a popup, its UTF-16 text; 0x80 marks the last item of each level.
// 40: popup "P" holding "Go" (0x1234), a separator, greyed "No" (7) and
// popup "In" holding "X" (9).
static const uint8_t kMenu40[] = {
    0,    0, 0,    0,                           // version 0, items right after
    0x90, 0, 'P',  0,    0,   0,                // popup, last of its level
    0,    0, 0x34, 0x12, 'G', 0, 'o', 0, 0, 0,  // command
    0,    0, 0,    0,    0,   0,                // no text: a separator
    1,    0, 7,    0,    'N', 0, 'o', 0, 0, 0,  // greyed
    0x90, 0, 'I',  0,    'n', 0, 0,   0,        // popup, last
    0x80, 0, 9,    0,    'X', 0, 0,   0,        // last
};
// 41: 40 cut short inside "In"; 42: no item marked last; 43: another version.
static const uint8_t kMenu42[] = {0, 0, 0, 0, 0, 0, 1, 0, 'A', 0, 0, 0, 0, 0, 2, 0, 'B', 0, 0, 0};
static const uint8_t kMenu43[] = {1, 0, 4, 0, 0, 0, 0, 0, 0x80, 0, 1, 0, 'A', 0, 0, 0};

extern "C" COUNTING_EXPORT const Win32Resource __win32_resources[] = {
    {RT_STRING, 7, kGreeting, sizeof kGreeting}, {RT_MENU, 40, kMenu40, sizeof kMenu40},
    {RT_MENU, 41, kMenu40, sizeof kMenu40 - 5},  {RT_MENU, 42, kMenu42, sizeof kMenu42},
    {RT_MENU, 43, kMenu43, sizeof kMenu43},      {nullptr, 0, nullptr, 0},
};
#endif
