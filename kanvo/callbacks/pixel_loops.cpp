// Looping through the editing image or an area of it with a named callback:
// one "On callback" event per pixel, the pixel's colour offered before it and
// the colour given back by Return written after it. The positions the events
// read (E17, E18) and the area expressions, which record nothing (E19-E22).
//
// The buffer stays locked while the events run, and an event may do anything
// to the images: delete or resize the one being looped over, load another
// into it, start a file operation, start another loop. The loop reads and
// writes the buffer directly, so after an event during which a routine that
// may change images ran (ace/routines.h), it looks at its image again before
// it touches a byte: when the image is no longer the editing image, has
// another size or format, lends another buffer, or a file operation is in
// progress, the loop ends there, without writing that pixel and without
// raising another event. Drawing on the image keeps its buffer: the loop goes
// on, reading what the drawing left.
#include "ace/params.h"
#include "ace/routines.h"
#include "callbacks/raised_callbacks.h"
#include "images/image_list.h"
#include "process/locked_pixels.h"

namespace {

constexpr int32_t kGetColour = 1;
constexpr int32_t kSetColour = 2;
constexpr int32_t kStorePosition = 4;
constexpr int32_t kOnCallback = 8;

// The image still is one of the object's, and lives (a referenced image's
// owner may have deleted it): its buffer can be handed back.
bool OwnsImage(const RunData* rd, const HostImage* image) {
    for (ImageSlot* slot : rd->images->slots) {
        if (slot->image == image && !SlotImageGone(slot)) return true;
    }
    return false;
}

// The area in image coordinates, inclusive on all sides, inside the image.
struct Area {
    int32_t xmin, xmax, ymin, ymax;
};

int32_t Clamp(int32_t value, int32_t high) {
    return value < 0 ? 0 : value > high ? high : value;
}

// The rows of `area`, from the bottom one up, as they lie in a bottom-up
// buffer, each pixel's event raised with `name`; false when an event left
// the image or its buffer behind and the loop ended there.
template <bool kGet, bool kSet, bool kStore>
bool Visit(RunData* rd, const char* name, const Area& area, const LockedPixels& buffer) {
    const HostService generateEvent = rd->header.runHeader->generateEvent;
    const PixelRows& rows = buffer.Rows();
    HostImage* const image = buffer.Image();
    const ptrdiff_t step = rows.bytesPerPixel;
    rd->callbackX = area.xmin;
    rd->callbackY = rows.height - 1 - area.ymax;
    for (int32_t y = area.ymax; y >= area.ymin; --y) {
        uint8_t* pixel = rows.Row(y) + ptrdiff_t(area.xmin) * step;
        for (int32_t x = area.xmin; x <= area.xmax; ++x, pixel += step) {
            if constexpr (kGet) {
                rd->callbackSrcColor = (rd->callbackSrcColor & 0xFF000000u) | pixel[2] |
                                       uint32_t(pixel[1]) << 8 | uint32_t(pixel[0]) << 16;
                rd->callbackResult = rd->callbackSrcColor;
            }
            rd->callbackResultSet = 0;
            // Every pixel: an inner loop or blit of the last event named
            // another callback.
            rd->callbackName = name;
            const uint32_t changes = gImageChangingRoutines;
            generateEvent(rd, kOnCallback, 0);
            if (gImageChangingRoutines != changes || rd->editImage != image) [[unlikely]] {
                // The editing image still usable first: it may be a reference
                // whose owner deleted it, or another object's save may read it.
                if (!EditingImageUsable(rd) || rd->editImage != image || !buffer.StillLent()) {
                    return false;
                }
            }
            if (kSet && rd->callbackResultSet) {
                const uint32_t colour = rd->callbackResult;
                pixel[0] = uint8_t(colour >> 16);
                pixel[1] = uint8_t(colour >> 8);
                pixel[2] = uint8_t(colour);
            }
            if constexpr (kStore) ++rd->callbackX;
        }
        if constexpr (kStore) {
            ++rd->callbackY;
            rd->callbackX = area.xmin;
        }
    }
    return true;
}

using VisitFn = bool (*)(RunData*, const char*, const Area&, const LockedPixels&);
// By flags & 7: get colour, set colour, store position.
constexpr VisitFn kVisits[8] = {Visit<false, false, false>, Visit<true, false, false>,
                                Visit<false, true, false>,  Visit<true, true, false>,
                                Visit<false, false, true>,  Visit<true, false, true>,
                                Visit<false, true, true>,   Visit<true, true, true>};
static_assert(kGetColour == 1 && kSetColour == 2 && kStorePosition == 4);

// The loop over `area` of the editing image, `name` naming the callback.
void Loop(RunData* rd, int32_t flags, const char* name, const Area& area) {
    const RunHeader* run = rd->header.runHeader;
    if (!run || !run->generateEvent) return;
    // The name handed to the action lives only as long as the action: at the
    // end the record names the enclosing callback, or the blit callback.
    const RaisedCallback raising(rd, name);
    LockedPixels buffer(rd->editImage);
    if (!buffer.Valid()) return;
    kVisits[flags & 7](rd, name, area, buffer);
    // An image an event deleted (or its owner, for a reference) has no
    // buffer left to hand back.
    const bool stillEditing =
        buffer.Image() == rd->editImage && StillLive(rd->editImage, rd->images->editHold);
    if (!stillEditing && !OwnsImage(rd, buffer.Image())) buffer.Abandon();
    buffer.Unlock();
    RedrawIfEditingDisplayed(rd);
}

}  // namespace

// The flags and the name arrive as the routine's arguments, in that order.
KANVO_ACTION(ActLoopThroughImage) {
    if (!EditingImageUsable(rd)) return 0;
    const int32_t flags = param1;
    auto name = reinterpret_cast<const char*>(param2);
    HostImage* image = rd->editImage;
    Loop(rd, flags, name ? name : "", {0, image->GetWidth() - 1, 0, image->GetHeight() - 1});
    return 0;
}

KANVO_ACTION(ActLoopThroughArea) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const Corners corners = ReadCorners(rd);
    const int32_t flags = ReadInt(rd);
    const char* name = ReadString(rd);
    const int32_t width = rd->editImage->GetWidth(), height = rd->editImage->GetHeight();
    const int32_t x1 = Clamp(corners.x1, width - 1), x2 = Clamp(corners.x2, width - 1);
    const int32_t y1 = Clamp(corners.y1, height - 1), y2 = Clamp(corners.y2, height - 1);
    Loop(rd, flags, name,
         {x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1});
    return 0;
}

KANVO_EXPRESSION(ExpCallbackX) {
    (void)paramHandle;
    return rd->callbackX;
}

KANVO_EXPRESSION(ExpCallbackY) {
    (void)paramHandle;
    return rd->callbackY;
}

// No area is recorded for these: they answer 0 at all times.
KANVO_EXPRESSION(ExpCallbackArea) {
    (void)rd, (void)paramHandle;
    return 0;
}
