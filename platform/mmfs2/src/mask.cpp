// Collision masks: one bit per pixel, set where the pixel is solid. The layout
// is written down in docs/host-image-library.md ("Collision masks").
#include <algorithm>
#include <cstring>

#include "image_state.h"
#include "mmfs2/mmfs2.h"

using mmfs2::ImageState;

namespace {

// Rows are padded to whole 16-bit words, as in a Windows monochrome bitmap.
int64_t MaskLineBytes(int32_t width) {
    return (int64_t(width) + 15) / 16 * 2;
}

inline bool BitSet(const uint8_t* row, int64_t x) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

inline void SetBit(uint8_t* row, int32_t x) {
    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
}

// Solid pixels of one row: every pixel not of the transparent colour, except
// where an alpha plane gives it alpha 0. That is what an object drawn
// transparently shows, so what collides is what is seen.
void BuildRow(const ImageState& image, int32_t y, uint8_t* bits) {
    const int32_t width = image.Width();
    const uint32_t transparent = image.TransparentColour();
    const uint8_t* pixel = image.RowUnchecked(y);
    if (image.Depth() == 8) {
        for (int32_t x = 0; x < width; ++x) {
            if (pixel[x] != uint8_t(transparent)) SetBit(bits, x);
        }
    } else {
        const uint8_t tb = uint8_t(transparent >> 16), tg = uint8_t(transparent >> 8),
                      tr = uint8_t(transparent);
        for (int32_t x = 0; x < width; ++x, pixel += 3) {
            if (pixel[0] != tb || pixel[1] != tg || pixel[2] != tr) SetBit(bits, x);
        }
    }
    if (!image.HasAlpha()) return;
    const uint8_t* alpha = image.AlphaRowUnchecked(y);
    for (int32_t x = 0; x < width; ++x) {
        if (alpha[x] == 0) bits[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
    }
}

// Keeps, in each column, only the topmost solid pixel.
void KeepTopPixels(uint8_t* rows, int32_t width, int32_t height, int32_t lineBytes) {
    for (int32_t x = 0; x < width; ++x) {
        bool found = false;
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = rows + size_t(y) * size_t(lineBytes);
            if (!BitSet(row, x)) continue;
            if (found) row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
            found = true;
        }
    }
}

// `columns` (1 to 32) bits of a row from bit `first` on, the first of them in
// the most significant bit; bytes past the row's end read as 0.
inline uint32_t LoadBits(const uint8_t* row, int32_t lineBytes, int64_t first, int32_t columns) {
    const int64_t byte = first >> 3;
    uint64_t window = 0;
    for (int64_t i = 0; i < 5; ++i) {
        const int64_t at = byte + i;
        window = (window << 8) | (at < lineBytes ? row[at] : 0);
    }
    // The 40-bit window starts at bit 0 of `byte`; drop the bits before `first`.
    const uint32_t bits = uint32_t(window >> (8 - (first & 7)));
    return columns == 32 ? bits : bits & ~(0xFFFFFFFFu >> columns);
}

}  // namespace

uint32_t CreateMask(const HostImage& hostImage, uint8_t* mask, uint32_t flags) {
    const ImageState& image = ImageState::Of(hostImage);
    if (!image.HasPixels()) return 0;
    const int32_t width = image.Width(), height = image.Height();
    const int64_t lineBytes = MaskLineBytes(width);
    const int64_t size = int64_t(sizeof(CollisionMaskHeader)) + lineBytes * height;
    if (size > INT32_MAX) return 0;
    if (!mask) return uint32_t(size);

    CollisionMaskHeader header{width, height, int32_t(lineBytes), flags};
    memcpy(mask, &header, sizeof header);
    uint8_t* rows = mask + sizeof header;
    memset(rows, 0, size_t(size) - sizeof header);
    for (int32_t y = 0; y < height; ++y) {
        BuildRow(image, y, rows + size_t(y) * size_t(lineBytes));
    }
    if (flags & kMaskPlatform) KeepTopPixels(rows, width, height, int32_t(lineBytes));
    return uint32_t(size);
}

bool CollisionMasksOverlap(const uint8_t* maskA, int32_t ax, int32_t ay, const uint8_t* maskB,
                           int32_t bx, int32_t by) {
    if (!maskA || !maskB) return false;
    CollisionMaskHeader a, b;
    memcpy(&a, maskA, sizeof a);
    memcpy(&b, maskB, sizeof b);
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    // The common rectangle, in 64 bits: positions may lie anywhere in 32.
    const int64_t left = std::max<int64_t>(ax, bx);
    const int64_t right = std::min<int64_t>(int64_t(ax) + a.width, int64_t(bx) + b.width);
    const int64_t top = std::max<int64_t>(ay, by);
    const int64_t bottom = std::min<int64_t>(int64_t(ay) + a.height, int64_t(by) + b.height);
    if (right <= left || bottom <= top) return false;
    const uint8_t* rowsA = maskA + sizeof a;
    const uint8_t* rowsB = maskB + sizeof b;
    // 32 columns at a time: each row of the common part is read as words of
    // bits aligned on its own left edge, so both masks line up whatever their
    // positions.
    for (int64_t y = top; y < bottom; ++y) {
        const uint8_t* rowA = rowsA + (y - ay) * a.lineBytes;
        const uint8_t* rowB = rowsB + (y - by) * b.lineBytes;
        for (int64_t x = left; x < right; x += 32) {
            const int32_t columns = int32_t(std::min<int64_t>(32, right - x));
            const uint32_t bitsA = LoadBits(rowA, a.lineBytes, x - ax, columns);
            const uint32_t bitsB = LoadBits(rowB, b.lineBytes, x - bx, columns);
            if (bitsA & bitsB) return true;
        }
    }
    return false;
}
