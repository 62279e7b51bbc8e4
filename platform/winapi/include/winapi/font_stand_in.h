// What the Linux stand-in of the font calls lets its tests observe and provoke.
// Not a Windows call: code that runs on Windows never includes this. GDI has
// no such hooks, so on Windows `kFontStandIn` is false and a test that needs
// one skips (GTEST_SKIP) before it calls any.
#pragma once

#include "winapi/windows.h"

#if defined(_WIN32)

constexpr bool kFontStandIn = false;
inline DWORD StandInGlyphsRasterised() {
    return 0;
}
inline int StandInFontFile(HDC, LPSTR path, int sizeBytes) {
    if (path && sizeBytes > 0) path[0] = '\0';
    return 0;
}
inline void StandInFailFontCreations(int) {}

#else

constexpr bool kFontStandIn = true;
// Glyph bitmaps FreeType has rasterised since the process started; a glyph
// drawn again from a font's cache does not count.
WINAPI_EXPORT DWORD WINAPI StandInGlyphsRasterised();
// The file of the face the selected font of `dc` was matched to (empty when
// no face could be had); returns the characters copied.
WINAPI_EXPORT int WINAPI StandInFontFile(HDC dc, LPSTR path, int sizeBytes);
// The next `count` CreateFontIndirectA calls fail, as when GDI runs out of
// objects.
WINAPI_EXPORT void WINAPI StandInFailFontCreations(int count);

#endif
