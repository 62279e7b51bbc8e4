// The editor plug-in's resources: those both plug-ins carry, the two bitmaps
// drawn for Kanvo (resources/draw_bitmaps.py made the .bmp files the build
// embeds; a Windows build compiles the same files as BITMAP resources) and
// the menus, as the resource compiler made them from resources/menus.rc.
#if !defined(_WIN32)  // a PE file carries them as resources: resources/editor.rc

#include "editor/bitmaps.h"
#include "editor_bitmaps.h"  // generated: kBitmap400, kBitmap401
#include "editor_menus.h"    // generated: KANVO_MENU_RESOURCES
#include "shell/entry_points.h"
#include "shell/resources.h"

KANVO_EXPORT const Win32Resource __win32_resources[] = {
#include "shell/shared_resources.inc"
    {RT_BITMAP, kIconBitmap, kBitmap400, sizeof kBitmap400},
    {RT_BITMAP, kPlaceholderBitmap, kBitmap401, sizeof kBitmap401},
    KANVO_MENU_RESOURCES{nullptr, 0, nullptr, 0},
};

#endif
