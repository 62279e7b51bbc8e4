// The virtual desktop (winapi/desktop.h) and the window calls of windows.h
// over it: window and screen device contexts, BitBlt and StretchBlt.
//
// Handles are numbers looked up in tables, never addresses: a handle an
// event line makes up names nothing and is refused, whatever its value.
#include "winapi/desktop.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Largest side of the screen or of a window. At this limit a surface holds 16384 x 16384 pixels of
// 4 bytes, 1 GiB. DesktopReset clamps to it, DesktopCreateWindow refuses beyond it.
constexpr int kMaxSide = 16384;

// rect is in screen coordinates, with right and bottom exclusive. pixels holds Width() x Height()
// entries, so changing the size of rect without refilling pixels would break the indexing
// everywhere. Parts beyond the screen still have pixels.
struct Window {
    RECT rect;
    std::vector<DWORD> pixels;  // rows top first
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
};

enum class DcKind { Screen, Window, Pixels };

// What a drawing handle refers to; kind decides which of the other fields count. A window is held
// by its handle and looked up again at each use, so no pointer into the window table is kept here.
// topRow points at the caller's memory, which is neither copied nor freed.
struct DeviceContext {
    DcKind kind;
    uintptr_t window = 0;       // Window: its handle
    uint8_t* topRow = nullptr;  // Pixels
    int width = 0, height = 0, pitchBytes = 0;
};

// All state of the desktop. The methods do not take the lock themselves: the exported calls and
// Copy hold it throughout, and since std::mutex is not recursive, a method that locked again would
// hang or worse.
struct Desktop {
    std::mutex lock;
    int width = 1024, height = 768;
    // The size must agree with width and height above, because width is the row length used to
    // index the wallpaper.
    std::vector<DWORD> wallpaper = std::vector<DWORD>(size_t(1024) * 768, 0x808080);
    std::map<uintptr_t, Window> windows;  // handle: window; later handles on top
    std::map<uintptr_t, DeviceContext> contexts;
    // Both counters only go up, by 4 for each handle, and DesktopReset leaves them alone. A handle
    // whose window or context is gone therefore does not come to name a newer one, and a newer
    // window sorts after the older ones.
    uintptr_t nextWindow = 0x00010002, nextContext = 0x0DC00004;

    // The pointer stays good until the window is erased, so use it only while holding the lock.
    // Null is never a key, so a null handle finds nothing.
    Window* FindWindow(HWND handle) {
        auto found = windows.find(reinterpret_cast<uintptr_t>(handle));
        return found == windows.end() ? nullptr : &found->second;
    }
    DeviceContext* FindContext(HDC handle) {
        auto found = contexts.find(reinterpret_cast<uintptr_t>(handle));
        return found == contexts.end() ? nullptr : &found->second;
    }
    // The window on top at screen point (x, y), or null.
    Window* TopAt(int x, int y) {
        // The map is ordered by handle and handles grow, so walking it backwards meets the newest
        // window first.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            const RECT& r = it->second.rect;
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return &it->second;
        }
        return nullptr;
    }

    // Pixel (x, y) of a context's surface; false outside it.
    bool Get(const DeviceContext& dc, int64_t x, int64_t y, DWORD& colour) {
        // Coordinates arrive as 64-bit values so that a far offset is compared as it is and
        // narrowed only once known to be on the surface.
        int w, h;
        Extent(dc, w, h);
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const int ix = int(x), iy = int(y);
        switch (dc.kind) {
            case DcKind::Window: {
                // at() would throw for a missing window. It cannot miss while destroying a window,
                // or resetting the desktop, also drops the contexts that name it.
                const Window& window = windows.at(dc.window);
                colour = window.pixels[size_t(iy) * size_t(window.Width()) + size_t(ix)];
                return true;
            }
            case DcKind::Screen:
                colour = ScreenAt(ix, iy);
                return true;
            case DcKind::Pixels: {
                // Three bytes a pixel, the low byte of the colour stored last: bytes 11 22 33
                // (hex) read as 0x112233. The row offset is computed signed, so a negative pitch
                // walks to lower addresses, as a bottom-up bitmap needs.
                const uint8_t* p = dc.topRow + ptrdiff_t(iy) * dc.pitchBytes + ptrdiff_t(ix) * 3;
                colour = DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16;
                return true;
            }
        }
        return false;
    }
    // The counterpart of Get: a pixel outside the surface is silently dropped.
    void Put(const DeviceContext& dc, int64_t x, int64_t y, DWORD colour) {
        int w, h;
        Extent(dc, w, h);
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const int ix = int(x), iy = int(y);
        // Also strips bit 24, the mark Copy leaves on the pixels it has read, so stored colours
        // stay within 24 bits.
        colour &= 0xFFFFFF;
        switch (dc.kind) {
            case DcKind::Window: {
                Window& window = windows.at(dc.window);
                window.pixels[size_t(iy) * size_t(window.Width()) + size_t(ix)] = colour;
                return;
            }
            case DcKind::Screen:
                // The screen has no pixels of its own. Drawing on it lands in the topmost window
                // at that point, and so disappears with that window, or else in the wallpaper.
                if (Window* top = TopAt(ix, iy)) {
                    top->pixels[size_t(iy - top->rect.top) * size_t(top->Width()) +
                                size_t(ix - top->rect.left)] = colour;
                } else {
                    wallpaper[size_t(iy) * size_t(width) + size_t(ix)] = colour;
                }
                return;
            case DcKind::Pixels: {
                uint8_t* p = dc.topRow + ptrdiff_t(iy) * dc.pitchBytes + ptrdiff_t(ix) * 3;
                p[0] = uint8_t(colour >> 16);
                p[1] = uint8_t(colour >> 8);
                p[2] = uint8_t(colour);
                return;
            }
        }
    }
    // Looked up afresh for each call, so a screen context made before DesktopReset would not carry
    // an old size; Get, Put and Copy all take their limits from here.
    void Extent(const DeviceContext& dc, int& w, int& h) {
        switch (dc.kind) {
            case DcKind::Window: {
                const Window& window = windows.at(dc.window);
                w = window.Width();
                h = window.Height();
                return;
            }
            case DcKind::Screen:
                w = width, h = height;
                return;
            case DcKind::Pixels:
                w = dc.width, h = dc.height;
                return;
        }
        w = h = 0;
    }
    DWORD ScreenAt(int x, int y) {
        if (Window* top = TopAt(x, y)) {
            return top->pixels[size_t(y - top->rect.top) * size_t(top->Width()) +
                               size_t(x - top->rect.left)];
        }
        return wallpaper[size_t(y) * size_t(width) + size_t(x)];
    }
    // Contexts of a window go with it.
    void DropContextsOf(uintptr_t window) {
        // erase returns the iterator after the removed entry; advancing an erased one would be
        // invalid.
        for (auto it = contexts.begin(); it != contexts.end();) {
            it = it->second.kind == DcKind::Window && it->second.window == window
                     ? contexts.erase(it)
                     : std::next(it);
        }
    }
};

Desktop& TheDesktop() {
    static Desktop* desktop = new Desktop;  // alive until the process ends
    return *desktop;
}

// Stores a copy of dc under a fresh handle. The caller must hold the lock.
HDC AddContext(Desktop& d, const DeviceContext& dc) {
    const uintptr_t handle = d.nextContext;
    d.nextContext += 4;
    d.contexts[handle] = dc;
    return reinterpret_cast<HDC>(handle);
}

// Other raster operations make Copy fail before it touches a pixel.
bool KnownRop(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT;
}

// Copies with `sourceOf` giving the source position of destination pixel
// (i, j) of the w × h rectangle at (x, y), visiting only the part of it on
// the destination's surface.
template <typename SourceOf>
BOOL Copy(HDC destination, int x, int y, int w, int h, HDC source, DWORD rop, SourceOf sourceOf) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    DeviceContext* to = d.FindContext(destination);
    DeviceContext* from = d.FindContext(source);
    if (!to || !from || !KnownRop(rop)) return FALSE;
    int dw, dh;
    d.Extent(*to, dw, dh);
    // Clips in offsets from (x, y), not in surface coordinates, so sourceOf still sees each
    // pixel's place in the full rectangle. With x = -10, w = 100 and a surface 50 wide, i runs
    // from 10 up to 60, which is columns 0 to 49. The 64-bit sums keep extreme coordinates from
    // overflowing.
    const int64_t i0 = std::max<int64_t>(0, -int64_t(x)),
                  i1 = std::min<int64_t>(w, int64_t(dw) - x);
    const int64_t j0 = std::max<int64_t>(0, -int64_t(y)),
                  j1 = std::min<int64_t>(h, int64_t(dh) - y);
    // A rectangle wholly off the surface counts as success, but only after the handles and the
    // operation were accepted.
    if (i1 <= i0 || j1 <= j0) return TRUE;
    // Everything is read before anything is written, so a surface copied onto
    // itself gives what a copy taken first would. Bit 24 marks a pixel read.
    constexpr DWORD kRead = 0x01000000;
    std::vector<DWORD> colours;
    // Running out of memory here fails the call with the destination untouched, since nothing has
    // been written yet.
    try {
        colours.assign(size_t(i1 - i0) * size_t(j1 - j0), 0);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    DWORD* out = colours.data();
    for (int64_t j = j0; j < j1; ++j) {
        // out advances in the loop header, so a skipped pixel keeps its place and the second pass,
        // which walks in the same order, stays in step.
        for (int64_t i = i0; i < i1; ++i, ++out) {
            int64_t sx, sy;
            sourceOf(i, j, sx, sy);
            DWORD colour;
            // A source position outside its surface leaves the entry 0, without the mark, and the
            // destination pixel keeps its colour. The mark is needed because 0 is also plain
            // black.
            if (!d.Get(*from, sx, sy, colour)) continue;
            if (rop == SRCPAINT) {
                DWORD under = 0;
                // SRCPAINT ORs source and destination: 0x0000FF over 0x00FF00 gives 0x00FFFF.
                d.Get(*to, x + i, y + j, under);
                colour |= under;
            }
            *out = (colour & 0xFFFFFF) | kRead;
        }
    }
    const DWORD* in = colours.data();
    for (int64_t j = j0; j < j1; ++j) {
        for (int64_t i = i0; i < i1; ++i, ++in) {
            if (*in & kRead) d.Put(*to, x + i, y + j, *in);
        }
    }
    return TRUE;
}

}  // namespace

// ---- The desktop ----------------------------------------------------------------------

WINAPI_EXPORT void WINAPI DesktopReset(int width, int height, DWORD colour) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    d.width = std::clamp(width, 1, kMaxSide);
    d.height = std::clamp(height, 1, kMaxSide);
    // Must follow the new size, as the rows are indexed by d.width.
    d.wallpaper.assign(size_t(d.width) * size_t(d.height), colour & 0xFFFFFF);
    d.windows.clear();
    for (auto it = d.contexts.begin(); it != d.contexts.end();) {
        // Pixel contexts survive a reset because they refer to the caller's memory; window
        // contexts would name windows just cleared, and screen contexts go too.
        it = it->second.kind == DcKind::Pixels ? std::next(it) : d.contexts.erase(it);
    }
}

WINAPI_EXPORT HWND WINAPI DesktopCreateWindow(const RECT* rect, DWORD colour) {
    if (!rect) return nullptr;
    // Widened before subtracting, so a rectangle with extreme edges cannot overflow; empty and
    // inverted ones are refused.
    const int64_t w = int64_t(rect->right) - rect->left, h = int64_t(rect->bottom) - rect->top;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    Window window;
    window.rect = *rect;
    window.pixels.assign(size_t(w) * size_t(h), colour & 0xFFFFFF);
    const uintptr_t handle = d.nextWindow;
    d.nextWindow += 4;
    d.windows[handle] = std::move(window);
    return reinterpret_cast<HWND>(handle);
}

WINAPI_EXPORT BOOL WINAPI DesktopDestroyWindow(HWND window) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    const uintptr_t handle = reinterpret_cast<uintptr_t>(window);
    if (!d.windows.erase(handle)) return FALSE;
    d.DropContextsOf(handle);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI DesktopSetPixel(HWND window, int x, int y, DWORD colour) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    // A null window means the wallpaper itself, even where a window covers it. DesktopScreenPixel
    // gives what is visible instead.
    if (!window) {
        if (x < 0 || y < 0 || x >= d.width || y >= d.height) return FALSE;
        d.wallpaper[size_t(y) * size_t(d.width) + size_t(x)] = colour & 0xFFFFFF;
        return TRUE;
    }
    Window* w = d.FindWindow(window);
    if (!w || x < 0 || y < 0 || x >= w->Width() || y >= w->Height()) return FALSE;
    w->pixels[size_t(y) * size_t(w->Width()) + size_t(x)] = colour & 0xFFFFFF;
    return TRUE;
}

WINAPI_EXPORT DWORD WINAPI DesktopGetPixel(HWND window, int x, int y) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    if (!window) {
        // 0 is also the answer for a black pixel, so the caller cannot tell a miss from black.
        if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
        return d.wallpaper[size_t(y) * size_t(d.width) + size_t(x)];
    }
    Window* w = d.FindWindow(window);
    if (!w || x < 0 || y < 0 || x >= w->Width() || y >= w->Height()) return 0;
    return w->pixels[size_t(y) * size_t(w->Width()) + size_t(x)];
}

WINAPI_EXPORT DWORD WINAPI DesktopScreenPixel(int x, int y) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    return d.ScreenAt(x, y);
}

// topRow is kept, not copied: the memory must outlive the context, until DesktopDeletePixelDC.
// pitchBytes is the step from one row to the one below and may be negative.
WINAPI_EXPORT HDC WINAPI DesktopCreatePixelDC(void* topRow, int width, int height, int pitchBytes) {
    if (!topRow || width <= 0 || height <= 0) return nullptr;
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    DeviceContext dc{DcKind::Pixels};
    dc.topRow = static_cast<uint8_t*>(topRow);
    dc.width = width;
    dc.height = height;
    dc.pitchBytes = pitchBytes;
    return AddContext(d, dc);
}

WINAPI_EXPORT BOOL WINAPI DesktopDeletePixelDC(HDC dc) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    DeviceContext* found = d.FindContext(dc);
    // Contexts from GetDC are refused here, just as ReleaseDC refuses pixel contexts.
    if (!found || found->kind != DcKind::Pixels) return FALSE;
    d.contexts.erase(reinterpret_cast<uintptr_t>(dc));
    return TRUE;
}

// ---- The window calls -----------------------------------------------------------------

WINAPI_EXPORT HDC WINAPI GetDC(HWND window) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    if (!window) return AddContext(d, DeviceContext{DcKind::Screen});
    if (!d.FindWindow(window)) return nullptr;
    DeviceContext dc{DcKind::Window};
    dc.window = reinterpret_cast<uintptr_t>(window);
    return AddContext(d, dc);
}

WINAPI_EXPORT int WINAPI ReleaseDC(HWND window, HDC dc) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    DeviceContext* found = d.FindContext(dc);
    if (!found || found->kind == DcKind::Pixels) return 0;
    // The window must be the one given to GetDC, null for the screen; a mismatch returns 0 and
    // leaves the context usable.
    const bool matches = window ? found->kind == DcKind::Window &&
                                      found->window == reinterpret_cast<uintptr_t>(window)
                                : found->kind == DcKind::Screen;
    if (!matches) return 0;
    d.contexts.erase(reinterpret_cast<uintptr_t>(dc));
    return 1;
}

WINAPI_EXPORT BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    Window* w = d.FindWindow(window);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetSystemMetrics(int index) {
    Desktop& d = TheDesktop();
    std::lock_guard<std::mutex> guard(d.lock);
    if (index == SM_CXSCREEN) return d.width;
    if (index == SM_CYSCREEN) return d.height;
    return 0;
}

WINAPI_EXPORT BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                 int sourceX, int sourceY, DWORD rop) {
    // Empty or negative sizes succeed without a look at the handles, whereas StretchBlt refuses
    // them.
    if (width <= 0 || height <= 0) return TRUE;
    return Copy(destination, x, y, width, height, source, rop,
                [&](int64_t i, int64_t j, int64_t& sx, int64_t& sy) {
                    sx = sourceX + i;
                    sy = sourceY + j;
                });
}

WINAPI_EXPORT BOOL WINAPI StretchBlt(HDC destination, int x, int y, int width, int height,
                                     HDC source, int sourceX, int sourceY, int sourceWidth,
                                     int sourceHeight, DWORD rop) {
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    return Copy(destination, x, y, width, height, source, rop,
                [&](int64_t i, int64_t j, int64_t& sx, int64_t& sy) {
                    // Nearest pixel, rounded down, without blending: 2 columns stretched to 4 read
                    // source columns 0, 0, 1, 1, and 4 shrunk to 2 read 0 and 2. i is 64-bit, so
                    // the product is formed without overflow before the division.
                    sx = sourceX + i * sourceWidth / width;
                    sy = sourceY + j * sourceHeight / height;
                });
}
