// Windows of the desktop (A87, A88): copied with the Windows calls between a
// window's device context (0: the whole screen) and the editing image's.
// The settings choose the rectangles and BitBlt or StretchBlt; the blit
// modes 2 to 5 combine by OR, every other copies.
#include "ace/params.h"
#include "ace/routines.h"
#include "winapi/windows.h"

namespace {

struct WindowBlit {
    HWND window = nullptr;
    HDC windowDc = nullptr;
    HDC imageDc = nullptr;
    RECT source{0, 0, 0, 0};  // x, y, width, height in left, top, right, bottom
    int width = 0, height = 0;
    DWORD rop = SRCCOPY;
    bool stretch = false;
};

// Steps 1 to 6 of both window blits; false (everything released) when the
// window has no rectangle.
bool Prepare(RunData* rd, int32_t handle, WindowBlit& blit) {
    blit.window = reinterpret_cast<HWND>(uintptr_t(uint32_t(handle)));
    blit.windowDc = GetDC(blit.window);
    RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (blit.window && !GetWindowRect(blit.window, &rect)) {
        if (blit.windowDc) ReleaseDC(blit.window, blit.windowDc);
        return false;
    }
    const BlitSettings& b = rd->blit;
    if (b.useRegion) {
        blit.source = RECT{b.srcX, b.srcY, b.srcWidth, b.srcHeight};
    } else {
        blit.source = RECT{0, 0, int32_t(uint32_t(rect.right) - uint32_t(rect.left)),
                           int32_t(uint32_t(rect.bottom) - uint32_t(rect.top))};
    }
    blit.stretch = b.stretchMode != 0;
    blit.width = blit.stretch ? b.destWidth : blit.source.right;
    blit.height = blit.stretch ? b.destHeight : blit.source.bottom;
    blit.rop = b.mode >= 2 && b.mode <= 5 ? SRCPAINT : SRCCOPY;
    blit.imageDc = static_cast<HDC>(rd->editImage->GetImageDC());
    return true;
}

BOOL Copy(const WindowBlit& blit, HDC to, int32_t x, int32_t y, HDC from) {
    if (blit.stretch) {
        return StretchBlt(to, x, y, blit.width, blit.height, from, blit.source.left,
                          blit.source.top, blit.source.right, blit.source.bottom, blit.rop);
    }
    return BitBlt(to, x, y, blit.width, blit.height, from, blit.source.left, blit.source.top,
                  blit.rop);
}

void Finish(RunData* rd, const WindowBlit& blit) {
    rd->editImage->ReleaseImageDC(blit.imageDc);
    if (blit.windowDc) ReleaseDC(blit.window, blit.windowDc);
}

}  // namespace

KANVO_ACTION(ActBlitWindow) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const int32_t handle = ReadInt(rd);
    WindowBlit blit;
    if (!Prepare(rd, handle, blit)) return 0;
    const BOOL copied = Copy(blit, blit.imageDc, rd->blit.destX, rd->blit.destY, blit.windowDc);
    if (copied) RedrawIfEditingDisplayed(rd);
    Finish(rd, blit);
    return 0;
}

// Only the displayed image is copied out.
KANVO_ACTION(ActBlitOntoWindow) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const int32_t handle = ReadInt(rd);
    WindowBlit blit;
    if (!Prepare(rd, handle, blit)) return 0;
    if (EditingImageDisplayed(rd)) {
        Copy(blit, blit.windowDc, rd->blit.destX, rd->blit.destY, blit.imageDc);
    }
    Finish(rd, blit);
    return 0;
}
