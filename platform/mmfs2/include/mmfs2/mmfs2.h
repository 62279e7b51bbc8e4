// The host image library: HostImage (sdk/host_image.h) and the calls that
// reach into the host application.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdk/application.h"
#include "sdk/host_image.h"
#include "sdk/image_filters.h"

// Opens bank image `handle` of the application's image bank into `temporary`,
// which then shares the bank image's pixels, alpha plane and transparent
// colour (no copy: drawing on it draws on the bank image; re-creating it gives
// it pixels of its own). False, and `temporary` left without pixels, for an
// unknown handle or a bank image without pixels. Pair with UnlockBankImage,
// which ends the loan and leaves `temporary` without pixels.
bool LockBankImage(ApplicationRecord* application, uint16_t handle, HostImage& temporary);
void UnlockBankImage(ApplicationRecord* application, uint16_t handle, HostImage& temporary);
// Adds a new image of width × height to the application's image bank, filled
// with `transparentColour`, which becomes its transparent colour; returns its
// handle, or 0 when the bank takes no new image (a size not positive, no
// memory, a bank that stores none). The hot spot, the action point and the
// two reserved values are the bank's own and passed as 0. The low 4 bits of
// `mode` are the editor's mode word; kBankImageAlpha gives the new image an
// alpha plane, every value 0.
constexpr uint32_t kBankImageAlpha = 0x1000;
uint16_t AddBankImage(ApplicationRecord* application, int32_t width, int32_t height,
                      int32_t hotSpotX, int32_t hotSpotY, int32_t actionX, int32_t actionY,
                      uint32_t transparentColour, uint32_t mode, int32_t reserved1,
                      int32_t reserved2);
// Takes an image out of the bank; false for an unknown handle.
bool DeleteBankImage(ApplicationRecord* application, uint16_t handle);

// ---- Image files ---------------------------------------------------------------
// Files are read and written through the host's image filter manager
// (sdk/image_filters.h), which the plug-in finds in the services record.

// Reads the image file into `image`, which is or is made empty and then holds
// the file's picture: 24-bit pixels of the file's size, with an alpha plane
// when the file has transparency. `*filterIdentifier` names the filter to
// read with; the manager may read the file with another and write that
// one's identifier back. `flags` is 0. False, and the image left without
// pixels, when the file cannot be read.
bool ImportImage(ImageFilterManager* manager, const char* fileName, HostImage* image,
                 uint32_t* filterIdentifier, uint32_t flags);
// Writes the 24-bit image, its alpha plane too where the format holds one,
// to the file with the filter `filterIdentifier`. True when written.
bool ExportImage(ImageFilterManager* manager, const char* fileName, HostImage* image,
                 uint32_t filterIdentifier);

// The manager's filters, indexed from 0 (null, 0 or an empty list outside).
int32_t GetFilterCount(ImageFilterManager* manager);
const char* GetFilterName(ImageFilterManager* manager, int32_t index);
uint32_t GetFilterIdentifier(ImageFilterManager* manager, int32_t index);
// A null-terminated list of extensions without their dot.
const char* const* GetFilterExtensions(ImageFilterManager* manager, int32_t index);

// Tells what one filter of a manager can do: select it by index, then ask.
class ImageFilterInspector {
public:
    explicit ImageFilterInspector(ImageFilterManager* manager) : manager_(manager) {}
    // False, and nothing selected, for an index outside the manager's list.
    bool UseFilterIndex(int32_t index);
    // The manager's answer for the selected filter, as it gives it; 0 when
    // none is selected.
    int32_t CanSave() const;

private:
    ImageFilterManager* manager_;
    int32_t index_ = -1;
};

// ---- Live images ---------------------------------------------------------------
// The library keeps the set of the HostImages that exist. An image enters it
// when it is constructed, with a serial number no other image of the process
// is given, and leaves it when it is destroyed; the prototypes and lent alpha
// planes are never in it. A plug-in that is handed an image's address from
// outside (an event line's number), or that holds an image some other code
// may destroy, asks here before it uses the address. Any value may be asked
// about: it is compared with the images' addresses, never read. Both calls
// are thread-safe (a file worker makes and destroys images while the host's
// thread asks).

// The serial number of the image that lives at `address` now, or 0 when none
// does. An address whose image was destroyed and then given to a new image
// names the new one, under a new serial: comparing serials tells the two
// apart.
uint64_t LiveImageSerial(uintptr_t address);
// How many images have left the set so far. While it keeps its value no
// image was destroyed, so an image found alive when it had that value still
// is: a holder may skip asking again. One atomic read, no lock; the counter
// itself lives as long as the library, for holders that read it often.
uint64_t ImageDestructionCount();
const std::atomic<uint64_t>& ImageDestructionCounter();

// ---- Frame windows -------------------------------------------------------------
// The host shows each frame in a frame window, named by the identifier in the
// run header (+0x00). The host registers the window with the image the frame
// is drawn on; objects then reach that image and the window's redraw region
// by the identifier alone. Identifier 0 names no window.

// Registers (or re-registers) a window; `frameImage` stays the host's.
void RegisterFrameWindow(uint32_t windowId, HostImage* frameImage);
// Forgets a window and its redraw region.
void UnregisterFrameWindow(uint32_t windowId);
// The image of surface `surface` of a window: 0 is the frame's image, the only
// surface there is. Null for an unknown window or another surface.
HostImage* GetFrameImage(uint32_t windowId, int32_t surface);
// Adds a rectangle (right and bottom exclusive) to the window's redraw region.
// Empty rectangles and unknown windows are ignored.
void AddUpdateRect(uint32_t windowId, const ImageRect& rect);
// The host's side of the region: the number of rectangles in it, of which the
// first `capacity` are copied to `rects`; and emptying it after a repaint.
int32_t GetUpdateRects(uint32_t windowId, ImageRect* rects, int32_t capacity);
void ClearUpdateRects(uint32_t windowId);

// ---- Collision masks -------------------------------------------------------------
// A mask tells, one bit per pixel, which pixels of an image are solid: the
// pixels not of its transparent colour, less those an alpha plane gives alpha
// 0; what the image shows when it is drawn transparently. Layout (written
// down in docs/host-image-library.md): a CollisionMaskHeader, then `height`
// rows, top row first, `lineBytes` each; in a row, the most significant bit
// of the first byte is column 0.

struct CollisionMaskHeader {
    int32_t width;      // pixels
    int32_t height;     // rows
    int32_t lineBytes;  // bytes per row: whole 16-bit words
    uint32_t flags;     // the flags the mask was built with
};
static_assert(sizeof(CollisionMaskHeader) == 16);

// Only the topmost solid pixel of each column is solid: what a platform game
// lands on.
constexpr uint32_t kMaskPlatform = 0x1;

// With `mask` null: the size in bytes of the mask of `image` for `flags`.
// Otherwise builds the mask into `mask`, which holds at least that many bytes,
// and returns the size. 0 for an image without pixels or a mask that would
// not fit in 31 bits.
uint32_t CreateMask(const HostImage& image, uint8_t* mask, uint32_t flags);
// Whether the masks overlap in one solid pixel at least, mask A's top-left
// pixel at (ax, ay) and mask B's at (bx, by), in any common coordinates.
bool CollisionMasksOverlap(const uint8_t* maskA, int32_t ax, int32_t ay, const uint8_t* maskB,
                           int32_t bx, int32_t by);
