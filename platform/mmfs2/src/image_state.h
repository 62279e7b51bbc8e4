// ImageState: what a HostImage holds, as the library lays it out, and the one
// place its loops reach pixels from.
//
// A HostImage is one pointer to its ImageState (sdk/host_image.h); nothing
// here is seen by a plug-in, so fields may come and go without one being
// rebuilt. Code of the library gets an image's state with ImageState::Of and
// addresses rows through it: the checked forms test the image's bounds, the
// ones named Unchecked trust the caller to have clipped once beforehand (row
// offsets always fit 32 bits: storage.h caps every buffer).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mmfs2/mmfs2.h"
#include "storage.h"

namespace mmfs2 {

// A pixel buffer and its alpha plane, with the numbers that address them.
struct PixelStorage {
    uint8_t* pixels = nullptr;  // the buffer's lowest address, or null
    uint8_t* topRow = nullptr;  // address of row 0
    bool ownsPixels = true;     // false while sharing another image's buffer
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 24;
    int32_t pitchBytes = 0;
    uint8_t* alpha = nullptr;
    bool ownsAlpha = true;
    int32_t alphaPitchBytes = 0;

    // Address of row y (0 = top) of the pixels, and of the alpha plane; no
    // check: 0 <= y < height, and a plane for the alpha row.
    uint8_t* RowUnchecked(int32_t y) const { return topRow + y * pitchBytes; }
    uint8_t* AlphaRowUnchecked(int32_t y) const { return alpha + y * alphaPitchBytes; }
};

class ImageState {
public:
    ImageState() = default;
    ~ImageState();
    ImageState(const ImageState&) = delete;
    ImageState& operator=(const ImageState&) = delete;

    static ImageState& Of(HostImage& image) { return *image.state_; }
    static const ImageState& Of(const HostImage& image) { return *image.state_; }

    // ---- What the loops read ------------------------------------------------------
    bool HasPixels() const { return storage_.pixels != nullptr; }
    int32_t Width() const { return storage_.width; }
    int32_t Height() const { return storage_.height; }
    int32_t Depth() const { return storage_.depth; }
    int32_t BytesPerPixel() const { return storage_.depth / 8; }
    int32_t PitchBytes() const { return storage_.pitchBytes; }
    bool HasAlpha() const { return storage_.alpha != nullptr; }
    int32_t AlphaPitchBytes() const { return storage_.alphaPitchBytes; }
    uint32_t TransparentColour() const { return transparentColour_; }
    // Null without pixels, or without a plane.
    uint8_t* TopRow() const { return storage_.topRow; }
    uint8_t* AlphaTopRow() const { return storage_.alpha; }

    // Pixel (x, y) lies in the image (false without pixels).
    bool Inside(int32_t x, int32_t y) const {
        return HasPixels() && x >= 0 && y >= 0 && x < storage_.width && y < storage_.height;
    }
    // Address of row y (0 = top) of the pixels, and of the alpha plane; no
    // check: 0 <= y < Height(), and a plane for the alpha row.
    uint8_t* RowUnchecked(int32_t y) const { return storage_.RowUnchecked(y); }
    uint8_t* AlphaRowUnchecked(int32_t y) const { return storage_.AlphaRowUnchecked(y); }

    // The stored value at (x, y): the colour of a 24-bit pixel, the byte of an
    // 8-bit one; 0 outside the image.
    uint32_t ValueAt(int32_t x, int32_t y) const {
        if (!Inside(x, y)) return 0;
        if (storage_.depth == 8) return RowUnchecked(y)[x];
        return LoadBgr(RowUnchecked(y) + x * 3);
    }
    // Writes the colour (an 8-bit image its low byte) at (x, y); nothing
    // outside the image. The clipping rectangle is the caller's.
    void StoreAt(int32_t x, int32_t y, uint32_t colour) const {
        if (!Inside(x, y)) return;
        if (storage_.depth == 8) {
            RowUnchecked(y)[x] = uint8_t(colour);
        } else {
            StoreBgr(RowUnchecked(y) + x * 3, colour);
        }
    }

    // The clipping rectangle intersected with the image bounds; empty
    // without pixels.
    ImageRect ClipRect() const;
    // Pixel (x, y) lies inside the clipping rectangle and the image: what
    // ClipRect() says of one pixel, without working the rectangle out.
    bool InClip(int32_t x, int32_t y) const {
        if (clipped_ && (x < clipX1_ || y < clipY1_ || x >= clipX2_ || y >= clipY2_)) return false;
        return Inside(x, y);
    }

    // ---- Settings -----------------------------------------------------------------
    void SetTransparentColour(uint32_t colour) { transparentColour_ = colour & 0xFFFFFF; }
    void SetClip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ClearClip() { clipped_ = false; }

    // ---- Storage ------------------------------------------------------------------
    // The depth a prototype carries (Create reads nothing else from it).
    void MakePrototype(int32_t depth) { storage_.depth = depth; }
    // New storage is built in full into `built`, then taken over; the old
    // buffer is released last, so a source sharing it stays readable. False,
    // `built` untouched, when the size can't be had.
    // With `zero` false the pixels are left as they come (storage the
    // caller fills in full, padding included).
    static bool Build(PixelStorage& built, int32_t width, int32_t height, int32_t depth,
                      bool zero = true);
    void TakeStorage(PixelStorage& built);
    // Releases the pixels and the plane (those owned) and empties the lent
    // plane's image; the depth stays.
    void ReleaseStorage();
    // Shares `owner`'s pixels, alpha plane and transparent colour, or its
    // alpha plane as 8-bit pixels with its clipping rectangle.
    void ShareStorageOf(const ImageState& owner);
    void ShareAlphaPlaneOf(const ImageState& owner);
    // This image owns its buffer (and its plane, if any), of that size and
    // depth: storage a new image of that size may be written into in place.
    bool OwnsStorageOf(int32_t width, int32_t height, int32_t depth) const;
    // Either buffer of this image is one of `other`'s.
    bool SharesStorageWith(const ImageState& other) const;
    // Every byte of the pixel buffer, padding included, to 0.
    void ClearPixels();
    // Ends the loan of the alpha plane, if it is lent: its image is left
    // without pixels, as when this image gets new storage.
    void DropAlphaView();
    // The storage itself, for the copies that write into it in place.
    PixelStorage& Storage() { return storage_; }
    const PixelStorage& Storage() const { return storage_; }
    // Adds an alpha plane of 0 unless there is one; false without memory.
    bool AddAlpha(bool zero = true);
    void RemoveAlpha();

    // ---- The lent alpha plane -----------------------------------------------------
    // This image is another image's lent plane: its size is its owner's.
    bool IsAlphaView() const { return isAlphaView_; }
    // The image lending this image's plane, made on first use (null without
    // memory) and kept for the next loan.
    HostImage* AlphaView();
    HostImage* ExistingAlphaView() const { return alphaView_; }
    // Lends the plane through `view` (this image's AlphaView), and hands one
    // loan back. Loans nest: a plane lent again while it is lent (an
    // operation inside another's, a filter routine reading the plane a
    // filter blit writes) keeps its storage, and only the last loan handed
    // back ends the view's access; an operation holding the view's
    // addresses is not told of a loan that changes nothing.
    void LendAlpha(HostImage& view);
    void ReturnAlpha(HostImage& view);

    // ---- Watches ------------------------------------------------------------------
    // An operation that runs other code while it holds the image's addresses
    // (FilterBlit calling its routine) watches the image: when its pixels or
    // plane are released or replaced, or the image is destroyed, the watch is
    // told and dropped, so the operation knows to stop without touching the
    // image again.
    struct Watch {
        bool storageChanged = false;
        Watch* next = nullptr;
    };
    void AddWatch(Watch& watch);
    // For a watch that was not told; a told one is already dropped.
    void RemoveWatch(Watch& watch);
    // Tells and drops every watch: the image is new, whatever its storage.
    void TellWatches();

    // ---- The set of live images (live_images.h) -----------------------------------
    // The image's place in it: its address, its serial number and the next
    // state of its chain; kept by LiveImages under its mutex.
    struct LiveEntry {
        uintptr_t address = 0;
        uint64_t serial = 0;
        ImageState* next = nullptr;
        bool entered = false;
    };
    LiveEntry& Live() { return live_; }
    const LiveEntry& Live() const { return live_; }

private:
    void TakeClipOf(const ImageState& owner);

    PixelStorage storage_;
    uint32_t transparentColour_ = 0;
    bool clipped_ = false;
    int32_t clipX1_ = 0, clipY1_ = 0, clipX2_ = 0, clipY2_ = 0;
    bool isAlphaView_ = false;
    HostImage* alphaView_ = nullptr;  // owned
    int32_t alphaLoans_ = 0;          // of the view, while it shares the plane
    Watch* watches_ = nullptr;
    LiveEntry live_;
};

}  // namespace mmfs2
