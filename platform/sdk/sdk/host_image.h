// HostImage: the image object of the host image library (mmfs2). It holds and
// draws every pixel the object shows.
//
// Storage, as a Windows DIB:
//   - depth 24: three bytes per pixel, blue, green, red; rows padded to a
//     multiple of 4 bytes; stored bottom-up, so GetPitch() is negative and
//     LockBuffer() returns the address of the top row;
//   - depth 8: one byte per pixel, top row first, positive pitch. An image's
//     alpha plane is 8-bit, top row first, and GetAlphaImage() lends it out as
//     a depth-8 HostImage.
// Colours are 32-bit 0x00BBGGRR (red in the low byte); the top byte is ignored
// wherever a pixel is written or compared. A depth-8 image takes the low byte
// of a colour as its value.
//
// Every operation is a silent no-op on an image without pixels, and every
// drawing operation is limited to the clipping rectangle (the whole image
// unless SetClipRect narrowed it). Coordinates are any 32-bit values; nothing
// outside the clipping rectangle is read or written.
//
// What a plug-in compiles in is this contract only: the operations, each an
// out-of-line function exported by the library, and an object of one
// pointer to the library's own state. The library can change how it stores
// an image without a plug-in being rebuilt.
#pragma once

#include "sdk/calling.h"
// Seen before the class, so <windows.h>'s DrawText macro (undone there) can
// never rename HostImage::DrawText, whichever header a file includes first.
#include "winapi/windows.h"

class CFillData;
struct ApplicationRecord;

namespace mmfs2 {
class ImageState;  // the library's own; its layout is no part of the contract
}

struct ImageRect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

// Adding an operation: declare it below, in its section, without a body
// (nothing here may read the library's state); define it in
// platform/mmfs2/src/, in the file of its family, reaching pixels and rows
// through mmfs2::ImageState (src/image_state.h).
class HostImage {
public:
    // Constructing an image allocates its state: std::bad_alloc without memory.
    HostImage();
    ~HostImage();
    HostImage(const HostImage&) = delete;
    HostImage& operator=(const HostImage&) = delete;

    // ---- Life -----------------------------------------------------------------
    // The prototype of a pixel format: 24 (the one the object uses) or 8.
    // Null for any other depth.
    static const HostImage* GetPrototype(int depth);
    // Gives the image a pixel buffer of width × height in the prototype's
    // format, filled with 0, replacing any it had. False, and the image left
    // without pixels, when a size is not positive or the memory can't be had.
    bool Create(int32_t width, int32_t height, const HostImage* prototype);
    // Releases the pixels and the alpha plane; the image object lives on.
    void Delete();
    // The image has a pixel buffer.
    bool IsValid() const;
    // This image becomes a copy of `source` resized to width × height without
    // resampling (-1, -1: the source's size); alpha and transparent colour too.
    bool Clone(const HostImage& source, int32_t width = -1, int32_t height = -1);
    // Copies this image's pixels onto `destination` at (0, 0), plain, clipped
    // to the destination; copies the alpha plane where both have one.
    bool CopyTo(HostImage& destination) const;
    // This image, which is or is made empty, becomes a copy of `source`.
    bool CopyFrom(const HostImage& source);

    // ---- Queries --------------------------------------------------------------
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetDepth() const;
    // Bytes from one row to the next going down the image (negative: bottom-up).
    int32_t GetPitch() const;
    uint32_t GetTransparentColor() const;
    // Keeps the low 24 bits.
    void SetTransparentColor(uint32_t colour);
    bool HasAlpha() const;

    // ---- Pixels ---------------------------------------------------------------
    // Address of the top row (null without pixels); rows follow at GetPitch().
    uint8_t* LockBuffer();
    void UnlockBuffer(uint8_t* buffer);
    // False, and `colour` untouched, outside the image.
    bool GetPixel(int32_t x, int32_t y, uint32_t& colour) const;
    // Colour at (x, y); 0 outside the image or without pixels.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // The forms used while the buffer is locked: no clipping rectangle, only
    // the image bounds are respected.
    uint32_t GetPixelFast(int32_t x, int32_t y) const;
    void SetPixelFast(int32_t x, int32_t y, uint32_t colour);
    // Sets one pixel inside the clipping rectangle.
    void SetPixel(int32_t x, int32_t y, uint32_t colour);
    // Raw stored value: the colour of a 24-bit pixel, the byte of an 8-bit one.
    uint32_t GetPixelValue(int32_t x, int32_t y) const;

    // ---- Alpha plane ----------------------------------------------------------
    // Adds an alpha plane, every value 0, unless there is one: a new plane says
    // nothing is opaque yet, and "keep transparency" marks the pixels that
    // are not of the transparent colour with 255.
    bool CreateAlpha();
    void RemoveAlpha();
    // Lends the alpha plane as a depth-8 image sharing its memory and this
    // image's clipping rectangle; null without a plane. Hand it back with
    // ReleaseAlphaImage. The lent image can be drawn on but not re-created,
    // and it is left without pixels when this image loses its plane.
    HostImage* GetAlphaImage();
    void ReleaseAlphaImage(HostImage* alphaImage);
    uint8_t* LockAlpha();  // top row first
    void UnlockAlpha();
    int32_t GetAlphaPitch() const;  // 0 without a plane

    // ---- Clipping -------------------------------------------------------------
    // Corners as given, not sorted: x2 < x1 or y2 < y1 clips everything away.
    // The right column x2 and bottom row y2 are outside.
    void SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ClearClipRect();
    // The clipping rectangle intersected with the image bounds.
    ImageRect GetClipRect() const;

    // ---- Drawing --------------------------------------------------------------
    void Fill(uint32_t colour);
    // Fills w × h pixels from (x, y); the column x + w and row y + h are outside.
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
    // Replaces every pixel of exactly `oldColour` (low 24 bits) by `newColour`.
    void ReplaceColor(uint32_t newColour, uint32_t oldColour);
    // Shapes: the rules are in docs/host-image-library.md.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness, uint32_t colour);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fillColour,
                   int32_t thickness, uint32_t outlineColour, bool fill);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fillColour,
                 int32_t thickness, uint32_t outlineColour, bool fill);
    // `points` holds `count` (x, y) pairs.
    void Polygon(const int32_t* points, int32_t count, uint32_t fillColour, int32_t thickness,
                 uint32_t outlineColour, bool fill);
    // Fills the 4-connected region of pixels within `tolerance` of the seed's
    // colour on every channel, inside the clipping rectangle; writes the
    // touched rectangle to the four outputs (x2 and y2 exclusive, as every
    // rectangle of the library). Returns false, outputs untouched, when the
    // seed is outside the clipping rectangle.
    bool FloodFill(int32_t x, int32_t y, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2,
                   uint32_t colour, bool antiAliasing, int32_t tolerance, int32_t reserved1 = 0,
                   int32_t reserved2 = 0, int32_t reserved3 = 0);
    // Writes `text` (its first `length` bytes; -1: up to its terminator) in
    // `rect` as Windows' DrawTextEx lays it out with the DT_ flags `format`,
    // in `colour`, with `font` (a Windows font handle; the default font when
    // null), the blit values `transparent`, `mode` and `modeParameter`, and
    // anti-aliased glyphs when `antiAliasing` is not 0. The last three are
    // DrawTextEx's margins in pixels and tab length in average character
    // widths (Kanvo passes 0, 0, 8). With DT_CALCRECT, measures the text into
    // `rect` and draws nothing. Returns the text's height, as DrawText does.
    // The rules are in docs/host-image-library.md ("Text").
    int32_t DrawText(const char* text, int32_t length, ImageRect* rect, uint32_t format,
                     uint32_t colour, void* font, int32_t transparent, int32_t mode,
                     int32_t modeParameter, int32_t antiAliasing, int32_t leftMargin,
                     int32_t rightMargin, int32_t tabLength);

    // ---- Drawing with fill objects ----------------------------------------------
    // The rules are in docs/host-image-library.md, "Drawing with fill objects".
    // The fill object paints the shape's bounding box, in the box's own
    // coordinates (its first column and row are 0), so a gradient spans the
    // shape from edge to edge; what it paints is then written where the shape
    // covers the image, limited to the clipping rectangle, as a blit writes:
    //   transparent: the pixels of a tiled fill's source image's transparent
    //         colour are left out (a colour or a gradient has none);
    //   mode, modeParam: the ink effect, as for the blits below;
    //   antiAliasing: each edge pixel is blended by how much of it the shape
    //         covers (the outlined forms are drawn aliased whatever it says).
    // A null fill object paints nothing.

    // The whole image (within the clipping rectangle) painted by the fill:
    // fill->FillArea(this, 0, 0, width - 1, height - 1, 0), no ink effect.
    // False without pixels or a fill object, or when FillArea returns 0.
    bool FillWith(CFillData* fill);
    // The line of Line(), painted by the fill object.
    void LineWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness,
                      CFillData* fill, bool antiAliasing, bool transparent, int32_t mode,
                      int32_t modeParam);
    // Outlined: the shapes of Rectangle(), Ellipse() and Polygon(), the outline
    // painted by `outline` and, when `fillFlag` is set, the inside by `fill`
    // (either may be null). One fill object may be both.
    void RectangleWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                           int32_t thickness, CFillData* outline, bool antiAliasing,
                           bool transparent, int32_t mode, int32_t modeParam, bool fillFlag);
    void EllipseWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                         int32_t thickness, CFillData* outline, bool antiAliasing, bool transparent,
                         int32_t mode, int32_t modeParam, bool fillFlag);
    void PolygonWithFill(const int32_t* points, int32_t count, CFillData* fill, int32_t thickness,
                         CFillData* outline, bool antiAliasing, bool transparent, int32_t mode,
                         int32_t modeParam, bool fillFlag);
    // Fill-only: the whole shape painted by `fill`.
    void RectangleWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                           bool antiAliasing, bool transparent, int32_t mode, int32_t modeParam);
    void EllipseWithFill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CFillData* fill,
                         bool antiAliasing, bool transparent, int32_t mode, int32_t modeParam);
    void PolygonWithFill(const int32_t* points, int32_t count, CFillData* fill, bool antiAliasing,
                         bool transparent, int32_t mode, int32_t modeParam);

    // ---- Blits, called on the source ------------------------------------------
    // Each copies this image, or the rectangle (sourceX, sourceY, width,
    // height) of it, onto `destination` with its corner at (x, y), clipped to
    // both images and to the destination's clipping rectangle; rectangles may
    // lie anywhere in the 32-bit plane. An image may be blitted onto itself or
    // onto its own alpha plane: the result is that of a source copied first.
    // A lent alpha plane (GetAlphaImage) takes part as an 8-bit image.
    //   transparent: the pixels of this image's transparent colour are left out;
    //   mode: the ink effect, 0 none, 1 semi-transparency (modeParam 0 opaque
    //         to 128 invisible), 2 invert, 3 XOR, 4 AND, 5 OR, 9 add, 10 mono,
    //         11 sub; every other code copies as 0;
    //   alpha: a source with an alpha plane is blended by it, unless its
    //         alpha values are copied into the destination's plane instead
    //         (kBlitCopyAlpha, kStretchCopyAlpha).
    // The formulas are in docs/host-image-library.md. False when an image has
    // no pixels or a size is not positive; true otherwise, also when nothing
    // of the blit is visible.
    static constexpr uint32_t kBlitCopyAlpha = 2;
    bool Blit(HostImage& destination, int32_t x, int32_t y, bool transparent, int32_t mode,
              int32_t modeParam, uint32_t flags) const;
    bool BlitRegion(HostImage& destination, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                    int32_t width, int32_t height, bool transparent, int32_t mode,
                    int32_t modeParam, uint32_t flags) const;
    // Stretched onto the destination rectangle (x, y, width, height). Without
    // resampling each destination pixel takes the source pixel its centre
    // falls on; resampling mixes them, bilinear when enlarging and by area
    // when shrinking (every source pixel counts), leaving the transparent
    // colour out; opaque resampling mixes every pixel and writes them all.
    static constexpr uint32_t kStretchResample = 1;
    static constexpr uint32_t kStretchOpaqueResample = 2;
    static constexpr uint32_t kStretchCopyAlpha = 4;
    bool Stretch(HostImage& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                 bool transparent, int32_t mode, int32_t modeParam, uint32_t flags) const;
    bool StretchRegion(HostImage& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                       bool transparent, int32_t mode, int32_t modeParam, uint32_t flags) const;
    // Calls `routine` with the destination pixel's colour, the source pixel's
    // colour and `userValue` for every pixel the blit writes (rows from the
    // top, each from the left; with `transparent`, not for the pixels of the
    // transparent colour) and writes the colour it returns. The source is read
    // from a copy taken first, so the routine may change or destroy it; when
    // the routine destroys, re-creates or resizes the destination, the blit
    // ends there and returns false.
    using FilterRoutine = uint32_t(KANVO_STDCALL*)(uint32_t destination, uint32_t source,
                                                   uintptr_t userValue);
    bool FilterBlit(HostImage& destination, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                    int32_t width, int32_t height, bool transparent, FilterRoutine routine,
                    uintptr_t userValue) const;

    // ---- Windows ----------------------------------------------------------------
    // A device context (an HDC) that draws on and reads this 24-bit image,
    // for the Windows calls (BitBlt, StretchBlt); null for an image without
    // pixels or of 8 bits. Hand it back with ReleaseImageDC before the image
    // changes size or goes.
    void* GetImageDC();
    void ReleaseImageDC(void* dc);

    // ---- Transforms -------------------------------------------------------------
    // The image as a whole, whatever its clipping rectangle; the alpha plane
    // goes with the colours. The rules are in docs/host-image-library.md.
    // Mirrors left to right, and top to bottom.
    void ReverseX();
    void ReverseY();
    // Trims the border rows and columns whose every pixel has the transparent
    // colour and, where there is a plane, alpha 0. An image of such pixels
    // only keeps its size. False, the image whole, when the trimmed buffer
    // can't be had, and for an 8-bit image.
    bool Minimize();
    // Writes this image into `destination`, which keeps its size, turned
    // counter-clockwise on screen by `degrees` (any value: reduced exactly)
    // with its centre on the destination's centre: mixing the four pixels
    // around each point when `antiAliasing` is non-zero, the nearest pixel
    // otherwise; quarter turns copy pixels whatever the setting. With
    // `fillUncovered` non-zero, the destination's pixels the turned image
    // doesn't cover take `fillColour` (and alpha 0). An alpha plane turns with
    // the colours: the destination gets one. False, nothing changed, when an
    // image has no pixels, the depths differ or a plane can't be had; this
    // image may be the destination.
    bool Rotate(HostImage& destination, int32_t degrees, uint32_t antiAliasing, uint32_t fillColour,
                int32_t fillUncovered = 1);

    // ---- Device-independent bitmaps (the clipboard's CF_DIB) ------------------
    // A packed DIB is a BITMAPINFOHEADER (or a longer version), its colour
    // masks and colour table, then the pixel bits (mmfs2/dib.h reads and
    // writes them). The image writes itself as 24 bits, or as 32 bits with
    // alpha in the fourth byte when it has an alpha plane, bottom-up, with a
    // 40-byte header and no colour table.
    // Bytes of that packed DIB, header included; 0 without 24-bit pixels.
    uint32_t GetDIBSize() const;
    // Writes the header (40 bytes) at `header` and the bits at `bits` (for a
    // packed DIB, 40 bytes after it); `flags` is 0. False without 24-bit
    // pixels.
    bool SaveToDIB(void* header, void* bits, uint32_t flags) const;
    // The address of the pixel bits of the packed DIB at `header`, of which
    // `dibBytes` are readable: behind the header, its masks and its colour
    // table. Null when those do not fit or the header is not one of a DIB.
    static const uint8_t* GetDIBBits(const void* header, uint32_t dibBytes);
    // Fills this image, which holds pixels of the DIB's size (the absolute
    // height for a top-down DIB), from the DIB whose header is at `header`
    // and whose bits are at `bits`, all of it inside the `dibBytes` bytes
    // from `header`. An alpha plane the image has takes the DIB's alpha, or
    // 255 where the DIB has none. False for a DIB of another size, one not
    // read (mmfs2/dib.h) or one that does not fit in `dibBytes`.
    bool LoadFromDIB(const void* header, const void* bits, uint32_t dibBytes);

private:
    mmfs2::ImageState* state_;       // never null
    friend class mmfs2::ImageState;  // ImageState::Of(image) reaches it
};

// The whole of a HostImage as a plug-in lays it out: one pointer.
static_assert(sizeof(HostImage) == sizeof(void*) && alignof(HostImage) == alignof(void*));
