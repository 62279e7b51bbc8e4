// Blits without stretching and the per-pixel filter blit.
//
// The work is split as everywhere in the library: ClipBlit decides once which
// pixels are touched, then the rows are written by the fastest loop that does
// the job: memcpy for a plain copy, a row kernel for the 24-bit cases without
// alpha (row_kernels.h), the general loop, templated on the ink, for the rest
// (8-bit images, alpha planes).
#include "blit/blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "blit/row_kernels.h"
#include "blit/snapshot.h"
#include "image_state.h"

namespace mmfs2::blit {

// ---- Surfaces ------------------------------------------------------------------------

const uint8_t* Surface::PixelsBegin() const {
    if (!top) return nullptr;
    // With a negative pitch each next row lies lower in memory, so the last row holds the lowest
    // address: height 3 and pitch -12 give top - 24.
    return pitchBytes < 0 ? top + ptrdiff_t(height - 1) * pitchBytes : top;
}
const uint8_t* Surface::PixelsEnd() const {
    if (!top) return nullptr;
    const ptrdiff_t rowBytes = pitchBytes < 0 ? -ptrdiff_t(pitchBytes) : ptrdiff_t(pitchBytes);
    // Padding of every row is counted, the last one's too. Height 3 and pitch -12 run from top -
    // 24 to top + 12, the end exclusive.
    return PixelsBegin() + rowBytes * height;
}

// An image without pixels, or of a depth other than 24 or 8, gives the default surface, which the
// blits turn away through valid().
Surface SurfaceOf(const HostImage& image) {
    const ImageState& state = ImageState::Of(image);
    Surface s;
    if (!state.HasPixels() || (state.Depth() != 24 && state.Depth() != 8)) return s;
    s.top = state.TopRow();
    s.pitchBytes = state.PitchBytes();
    s.width = state.Width();
    s.height = state.Height();
    s.bytesPerPixel = state.BytesPerPixel();
    s.alpha = state.AlphaTopRow();
    s.alphaPitchBytes = state.AlphaPitchBytes();
    // Loaded colours are 0x00BBGGRR, so a key with anything left in its top byte would match no
    // 24-bit pixel.
    s.key = state.TransparentColour() & 0xFFFFFF;
    s.clip = state.ClipRect();
    return s;
}

// ---- Clipping ------------------------------------------------------------------------

namespace {

// The source span [from, from + size) that lands inside [lo, hi) of the
// destination when source position p goes to p + offset, within [0, limit) of
// the source.
void ClipSpan(int64_t from, int64_t size, int64_t offset, int64_t limit, int64_t lo, int64_t hi,
              int64_t& first, int64_t& end) {
    // Example: from -2, size 10, offset 5, limit 6 and a destination span of 0 to 8 give first =
    // max(-2, 0, -5) = 0 and end = min(8, 6, 3) = 3, so source columns 0 to 2 land on 5 to 7. When
    // nothing is visible, end comes out at or below first.
    first = std::max({from, int64_t(0), lo - offset});
    end = std::min({from + size, limit, hi - offset});
}

}  // namespace

BlitArea ClipBlit(const Surface& source, SourceRect from, const Surface& destination, int32_t x,
                  int32_t y) {
    BlitArea area{0, 0, 0, 0, 0, 0};
    if (!source.valid() || !destination.valid() || from.width <= 0 || from.height <= 0) {
        return area;
    }
    // A difference of two 32-bit values may need 33 bits: x = 2000000000 with from.x = -2000000000
    // gives 4000000000.
    const int64_t offsetX = int64_t(x) - from.x, offsetY = int64_t(y) - from.y;
    int64_t x0, x1, y0, y1;
    ClipSpan(from.x, from.width, offsetX, source.width, destination.clip.left,
             destination.clip.right, x0, x1);
    ClipSpan(from.y, from.height, offsetY, source.height, destination.clip.top,
             destination.clip.bottom, y0, y1);
    // This test has to precede the narrowing below. Once both spans are non-empty they lie inside
    // the source and the clipping rectangle, so every value fits 32 bits again.
    if (x1 <= x0 || y1 <= y0) return area;
    area.sourceX = int32_t(x0);
    area.sourceY = int32_t(y0);
    area.x = int32_t(x0 + offsetX);
    area.y = int32_t(y0 + offsetY);
    area.count = int32_t(x1 - x0);
    area.rows = int32_t(y1 - y0);
    return area;
}

// ---- The loops ------------------------------------------------------------------------

namespace {

// Every case: any depths, alpha blending, alpha copying, any ink.
template <typename InkT>
void GeneralRows(const Surface& source, const Surface& destination, const BlitArea& a,
                 const BlitOptions& options, InkT ink) {
    // The source's alpha either blends or is copied, never both. With copyAlpha set and a
    // destination without a plane neither happens, and the colours are written unblended.
    const bool blend = source.alpha && !options.copyAlpha;
    const bool copyAlpha = options.copyAlpha && destination.alpha;
    const int32_t sb = source.bytesPerPixel, db = destination.bytesPerPixel;
    for (int32_t r = 0; r < a.rows; ++r) {
        const uint8_t* s = source.Pixel(a.sourceX, a.sourceY + r);
        uint8_t* d = destination.Pixel(a.x, a.y + r);
        const uint8_t* sa = source.alpha ? source.AlphaRow(a.sourceY + r) + a.sourceX : nullptr;
        uint8_t* da = copyAlpha ? destination.AlphaRow(a.y + r) + a.x : nullptr;
        for (int32_t i = 0; i < a.count; ++i, s += sb, d += db) {
            const uint32_t colour = LoadColour(s, sb);
            const bool isKey = colour == source.key;
            // A skipped pixel leaves the destination's alpha value as it was, along with its
            // colour.
            if (options.transparent && isKey) continue;
            const uint32_t under = LoadColour(d, db);
            uint32_t result = ink(colour, under);
            // The ink comes first, then its result is laid over the old destination colour; alpha
            // 0 therefore leaves that colour unchanged whatever the ink.
            if (blend) result = BlendColour(result, under, sa[i]);
            StoreColour(d, db, result);
            // A source without a plane gets its alpha from the key: 0 for a key pixel, 255 for
            // another. The 0 is only reached when transparent is off, since key pixels were
            // skipped above otherwise.
            if (da) da[i] = sa ? sa[i] : isKey ? 0 : 255;
        }
    }
}

// Whole 24-bit rows without padding, stored alike, lie end to end: the area
// is then one run of pixels, from the lowest row of each.
bool OneRun(const Surface& source, const Surface& destination, const BlitArea& a,
            const uint8_t*& from, uint8_t*& to) {
    // A count equal to both widths also means that the area starts at column 0 on both sides. The
    // pitches must agree in sign too, or the rows would run in opposite directions. Four pixels
    // with a pitch of 12 qualify; three pixels (9 bytes) padded to 12 do not, as the padding would
    // be taken for pixels.
    if (a.count != source.width || a.count != destination.width ||
        source.pitchBytes != destination.pitchBytes ||
        size_t(std::abs(source.pitchBytes)) != size_t(a.count) * 3) {
        return false;
    }
    // In a bottom-up surface the area's last row has the lowest address, and the run goes upwards
    // from there: sourceY 2 with 3 rows starts at row 4.
    const int32_t last = a.rows - 1;
    from = source.Row(source.pitchBytes < 0 ? a.sourceY + last : a.sourceY);
    to = destination.Row(destination.pitchBytes < 0 ? a.y + last : a.y);
    return true;
}

// Needs 24-bit surfaces that do not overlap, because memcpy allows no overlap; BlitSurface sees to
// that by passing a snapshot where they might.
void CopyRows(const Surface& source, const Surface& destination, const BlitArea& a) {
    const size_t bytes = size_t(a.count) * 3;
    const uint8_t* from;
    uint8_t* to;
    if (OneRun(source, destination, a, from, to)) {
        memcpy(to, from, bytes * size_t(a.rows));
        return;
    }
    for (int32_t r = 0; r < a.rows; ++r) {
        memcpy(destination.Pixel(a.x, a.y + r), source.Pixel(a.sourceX, a.sourceY + r), bytes);
    }
}

void WriteRows(const Surface& source, const Surface& destination, const BlitArea& a,
               const BlitOptions& options) {
    // Neither memcpy nor the kernels handle alpha. A copyAlpha request still counts as plain when
    // neither surface has a plane, as there is nothing to blend or store.
    const bool plain24 = source.bytesPerPixel == 3 && destination.bytesPerPixel == 3 &&
                         !source.alpha && !(options.copyAlpha && destination.alpha);
    if (plain24) {
        if (options.ink == Ink::Copy && !options.transparent) {
            CopyRows(source, destination, a);
            return;
        }
        // A null kernel is no failure: control falls through to the general loop.
        if (RowKernel kernel = FastRow24(options.ink, options.transparent)) {
            const RowParams params{source.key, options.modeParam};
            const uint8_t* from;
            uint8_t* to;
            if (OneRun(source, destination, a, from, to)) {
                kernel(from, to, size_t(a.count) * size_t(a.rows), params);
                return;
            }
            for (int32_t r = 0; r < a.rows; ++r) {
                kernel(source.Pixel(a.sourceX, a.sourceY + r), destination.Pixel(a.x, a.y + r),
                       size_t(a.count), params);
            }
            return;
        }
    }
    // The ink is chosen once here, so GeneralRows is instantiated per effect and its pixel loop
    // holds no switch.
    WithInk(options.ink, options.modeParam, [&](auto ink) {
        GeneralRows(source, destination, a, options, ink);
        return 0;
    });
}

// Whether the bytes the blit reads may be among those it writes.
bool ReadsWhatItWrites(const Surface& source, const Surface& destination,
                       const BlitOptions& options) {
    const bool readsAlpha = source.alpha != nullptr;
    const bool writesAlpha = options.copyAlpha && destination.alpha;
    const uint8_t* w0 = destination.PixelsBegin();
    const uint8_t* w1 = destination.PixelsEnd();
    // Whole surfaces are compared, not the clipped area. Two separate rectangles of one image
    // therefore count as overlapping, which costs a copy but never changes the result.
    if (Overlap(source.PixelsBegin(), source.PixelsEnd(), w0, w1)) return true;
    if (readsAlpha && Overlap(source.AlphaBegin(), source.AlphaEnd(), w0, w1)) return true;
    if (writesAlpha) {
        if (Overlap(source.PixelsBegin(), source.PixelsEnd(), destination.AlphaBegin(),
                    destination.AlphaEnd())) {
            return true;
        }
        if (readsAlpha && Overlap(source.AlphaBegin(), source.AlphaEnd(), destination.AlphaBegin(),
                                  destination.AlphaEnd())) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool BlitSurface(const Surface& source, SourceRect from, const Surface& destination, int32_t x,
                 int32_t y, const BlitOptions& options) {
    if (!source.valid() || !destination.valid() || from.width <= 0 || from.height <= 0) {
        return false;
    }
    BlitArea area = ClipBlit(source, from, destination, x, y);
    if (area.empty()) return true;
    if (!ReadsWhatItWrites(source, destination, options)) {
        WriteRows(source, destination, area, options);
        return true;
    }
    Snapshot copy;
    // Only the clipped part is copied, with its alpha plane if there is one. A failure here leaves
    // the destination untouched.
    if (!copy.Take(source, area.sourceX, area.sourceY, area.count, area.rows, source.alpha)) {
        return false;
    }
    // The snapshot's pixel (0, 0) is the area's former corner, so the source position restarts
    // there while the destination position stays.
    area.sourceX = area.sourceY = 0;
    WriteRows(copy.surface(), destination, area, options);
    return true;
}

bool FilterBlitSurface(const Surface& source, SourceRect from, const Surface& destination,
                       int32_t x, int32_t y, bool transparent, FilterRoutine routine,
                       uintptr_t userValue, StillThere stillThere, void* context) {
    if (!source.valid() || !destination.valid() || from.width <= 0 || from.height <= 0 ||
        !routine) {
        return false;
    }
    const BlitArea area = ClipBlit(source, from, destination, x, y);
    if (area.empty()) return true;
    // The routine may draw on the source, or destroy it: it is read from a copy.
    Snapshot copy;
    // The alpha plane is left out because the routine is given colours only and nothing is
    // blended.
    if (!copy.Take(source, area.sourceX, area.sourceY, area.count, area.rows, false)) return false;
    const Surface& s = copy.surface();
    const int32_t db = destination.bytesPerPixel;
    for (int32_t r = 0; r < area.rows; ++r) {
        for (int32_t i = 0; i < area.count; ++i) {
            const uint32_t colour = LoadColour(s.Pixel(i, r), s.bytesPerPixel);
            if (transparent && colour == s.key) continue;
            uint8_t* d = destination.Pixel(area.x + i, area.y + r);
            // The destination's colour is the first argument and the source's the second, the
            // reverse of the inks' order.
            const uint32_t result = routine(LoadColour(d, db), colour, userValue);
            // This has to stand between the call and the store: d was computed before the routine
            // ran and may point into freed pixels by now. The pending result is dropped, and
            // pixels already written stay. A null stillThere skips the check.
            if (stillThere && !stillThere(context)) return false;
            StoreColour(d, db, result);
        }
    }
    return true;
}

}  // namespace mmfs2::blit
