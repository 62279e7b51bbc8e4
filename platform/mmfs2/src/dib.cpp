// Device-independent bitmaps read and written: the layouts are Windows'
// (BITMAPCOREHEADER, BITMAPINFOHEADER and its V2 to V5 versions). Every size
// is worked out in 64 bits and checked against the readable bytes before a
// row is touched; the pixel loops then run unchecked.
#include "mmfs2/dib.h"

#include <cstring>

namespace {

// Header sizes double as version numbers: ParseHeader recognises a layout by the size stored in
// its first four bytes.
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kV5HeaderBytes = 124;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;
constexpr uint32_t kMaxColours = 256;
// 72 dots an inch over 0.0254 metres is 2834.6, rounded up to 2835.
constexpr int32_t kPixelsPerMetre72Dpi = 2835;

// The fields are put together byte by byte, so neither the alignment of the pointer nor the
// machine's byte order matters.
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// One channel of a colour mask: where it lies and how to widen it to 8 bits.
struct Channel {
    // An all-zero channel means the colour has no such part: Set accepts a mask of 0 and Of then
    // gives 0.
    uint32_t mask = 0;
    uint32_t shift = 0;
    uint32_t max = 0;  // the largest value of the channel once shifted down

    // False for a mask whose bits are not contiguous.
    bool Set(uint32_t m) {
        mask = m;
        // A zero mask leaves before __builtin_ctz, whose result is undefined for 0.
        if (!m) return true;
        shift = uint32_t(__builtin_ctz(m));
        max = m >> shift;
        // A run of ones plus one shares no bit with itself. 0x7C00 shifts down to 31, and 31 & 32
        // is 0; 0x5000 shifts down to 5, and 5 & 6 is 4, so it is refused.
        return (max & (max + 1)) == 0;
    }
    uint8_t Of(uint32_t pixel) const {
        if (!mask) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        // The same value as the division below gives for 255, without dividing. The 64-bit product
        // there is needed because a mask may be up to 32 bits wide.
        if (max == 255) return uint8_t(v);
        // Rounded to the nearest 8-bit value: 5 bits 31 → 255, 16 → 132.
        return uint8_t((uint64_t(v) * 255 + max / 2) / max);
    }
};

// What ParseHeader learns of a DIB, in the order it lies in memory: header, loose masks, colour
// table, bits. ParseHeader sets only the fields its header form has and relies on these defaults
// for the rest, so it must be given a fresh DibInfo.
struct DibInfo {
    uint32_t headerBytes = 0;
    int32_t width = 0;
    int32_t height = 0;  // positive; `topDown` says which row comes first
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t maskBytesAfterHeader = 0;  // colour masks behind a 40-byte header
    bool masked = false;                // the pixels are read through masks
    Channel red, green, blue, alpha;
    uint32_t colours = 0;  // entries of the colour table
    uint32_t entryBytes = 4;
    uint64_t rowBytes = 0;

    uint64_t TableOffset() const { return uint64_t(headerBytes) + maskBytesAfterHeader; }
    // At most 124 + 16 + 256 * 4 = 1164, since ParseHeader limits each part; a 40-byte header with
    // three masks and no table gives 52.
    uint64_t BitsOffset() const { return TableOffset() + uint64_t(colours) * entryBytes; }
};

// Fills `info`, or returns false for a layout the readers below don't handle. On success the
// header and the whole colour table lie within `bytes` and a row's size fits an int32_t; the pixel
// bits are not looked at, ReadDib measures those.
bool ParseHeader(const uint8_t* h, size_t bytes, DibInfo& info) {
    if (!h || bytes < 4) return false;
    info.headerBytes = Le32(h);
    const uint32_t size = info.headerBytes;
    // The fixed fields read below all lie within the size the header claims, so this one
    // comparison covers them.
    if (size > bytes) return false;
    if (size == kCoreHeaderBytes) {
        // The core header has 16-bit unsigned sizes and no field for compression or colours used:
        // it is bottom-up, uncompressed, with a full table of three-byte entries.
        info.width = Le16(h + 4);
        info.height = Le16(h + 6);
        info.bitCount = Le16(h + 10);
        info.entryBytes = 3;
        if (info.bitCount != 1 && info.bitCount != 4 && info.bitCount != 8 && info.bitCount != 24) {
            return false;
        }
        info.colours = info.bitCount <= 8 ? 1u << info.bitCount : 0;
    } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == kV5HeaderBytes) {
        info.width = int32_t(Le32(h + 4));
        const int32_t height = int32_t(Le32(h + 8));
        // INT32_MIN has no positive counterpart, so negating it would overflow.
        if (height == INT32_MIN) return false;
        info.topDown = height < 0;
        info.height = height < 0 ? -height : height;
        info.bitCount = Le16(h + 14);
        info.compression = Le32(h + 16);
        // Colours used. For palette depths 0 means a full table (8 bits: 256 entries); for the
        // deeper ones 0 means no table at all.
        const uint32_t used = Le32(h + 32);
        switch (info.bitCount) {
            case 1:
            case 4:
            case 8:
                if (used > (1u << info.bitCount)) return false;
                info.colours = used ? used : 1u << info.bitCount;
                break;
            case 16:
            case 24:
            case 32:
                // A table for palette devices may still stand before the bits.
                if (used > kMaxColours) return false;
                info.colours = used;
                break;
            default:
                return false;
        }
        const uint32_t c = info.compression;
        // Each run-length form goes with one depth only; ReadRle tells RLE4 from RLE8 by the
        // compression alone and counts on this.
        const bool rle = (c == kRle8 && info.bitCount == 8) || (c == kRle4 && info.bitCount == 4);
        const bool bitfields = (c == kBitfields || c == kAlphaBitfields) &&
                               (info.bitCount == 16 || info.bitCount == 32);
        if (c != kRgb && !rle && !bitfields) return false;
        if (rle && info.topDown) return false;
        if (bitfields) {
            const uint32_t maskCount = c == kAlphaBitfields ? 4 : 3;
            const uint8_t* masks = h + kInfoHeaderBytes;
            // A 40-byte header has its masks behind it, pushing the colour table back by 12 or 16
            // bytes. Larger headers hold them at the same offset 40, but inside, so nothing is
            // added.
            if (size == kInfoHeaderBytes) {
                info.maskBytesAfterHeader = maskCount * 4;
                if (uint64_t(size) + info.maskBytesAfterHeader > bytes) return false;
            }
            // From 56 bytes on the header has its own alpha mask field, which counts even when the
            // compression announces three masks.
            const bool alphaInHeader = size >= 56;
            if (!info.red.Set(Le32(masks)) || !info.green.Set(Le32(masks + 4)) ||
                !info.blue.Set(Le32(masks + 8)) ||
                !info.alpha.Set(maskCount == 4 || alphaInHeader ? Le32(masks + 12) : 0)) {
                return false;
            }
            info.masked = true;
        }
    } else {
        return false;
    }
    if (info.width <= 0 || info.height <= 0) return false;
    // Palette and 24-bit pixels are read without channels, so only 16 and 32 bits need masks here.
    // Alpha stays unset; for 32 bits FourthByteUsed decides.
    if (!info.masked) {
        // The default layouts: 5-5-5 for 16 bits, bytes for 24 and 32.
        if (info.bitCount == 16) {
            info.red.Set(0x7C00);
            info.green.Set(0x03E0);
            info.blue.Set(0x001F);
        } else if (info.bitCount == 32) {
            info.red.Set(0xFF0000);
            info.green.Set(0xFF00);
            info.blue.Set(0xFF);
        }
    }
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    info.rowBytes = (uint64_t(info.width) * info.bitCount + 31) / 32 * 4;
    if (info.rowBytes > INT32_MAX) return false;
    return info.BitsOffset() <= bytes;
}

// Colours in the picture's own byte order: blue, green, red. All 256 places exist, so an 8-bit
// index needs no check even when the file's table is shorter.
struct Palette {
    uint8_t bgr[kMaxColours][3] = {};  // entries past the table stay black
};

void ReadPalette(const DibInfo& info, const uint8_t* header, Palette& palette) {
    const uint8_t* table = header + info.TableOffset();
    const uint32_t count = info.colours < kMaxColours ? info.colours : kMaxColours;
    // Both kinds of table entry begin with blue, green and red; the fourth byte of the longer kind
    // is skipped.
    for (uint32_t i = 0; i < count; ++i) memcpy(palette.bgr[i], table + i * info.entryBytes, 3);
}

uint8_t* PictureRow(const FilterRaster& raster, int32_t y) {
    // Widened before the multiplication, so that a large picture's offset does not overflow 32
    // bits.
    return raster.pixels + ptrdiff_t(y) * raster.pitchBytes;
}
uint8_t* AlphaRow(const FilterRaster& raster, int32_t y) {
    return raster.alpha ? raster.alpha + ptrdiff_t(y) * raster.alphaPitchBytes : nullptr;
}

// The picture row that file row `fileRow` (0 = first in memory) holds.
int32_t PictureRowOf(const DibInfo& info, int32_t fileRow) {
    // In a bottom-up DIB of 10 rows, file row 0 is picture row 9.
    return info.topDown ? fileRow : info.height - 1 - fileRow;
}

// A 32-bit DIB without an alpha mask still carries alpha when a fourth byte
// is not 0.
bool FourthByteUsed(const DibInfo& info, const uint8_t* bits) {
    // Stops at the first byte that is not 0. When all are 0 the DIB is taken as having no alpha,
    // rather than as wholly transparent. ReadDib calls this only once the bits are known to hold
    // every row.
    for (int32_t row = 0; row < info.height; ++row) {
        const uint8_t* in = bits + uint64_t(row) * info.rowBytes;
        for (int32_t x = 0; x < info.width; ++x) {
            if (in[4 * x + 3]) return true;
        }
    }
    return false;
}

// Turns one file row into blue, green, red bytes and, for 16 and 32 bits, the alpha row if there
// is one. The palette and 24-bit cases leave `alphaOut` alone; ReadDib asks for no alpha plane
// with them.
void ReadRow(const DibInfo& info, const Palette& palette, const uint8_t* in, uint8_t* out,
             uint8_t* alphaOut, bool alphaInFourthByte) {
    const int32_t width = info.width;
    switch (info.bitCount) {
        case 1:
        case 4:
        case 8: {
            const uint32_t bits = info.bitCount;
            const uint32_t perByte = 8 / bits;
            const uint32_t valueMask = (1u << bits) - 1;
            for (int32_t x = 0; x < width; ++x) {
                // The leftmost pixel is in the highest bits. At 1 bit, x = 9 is in byte 1 with
                // shift 8 - 2 = 6; at 4 bits, x = 0 has shift 4 and x = 1 shift 0; at 8 bits the
                // shift is 0.
                const uint32_t shift = 8 - bits * (uint32_t(x) % perByte + 1);
                const uint32_t index = (in[uint32_t(x) / perByte] >> shift) & valueMask;
                memcpy(out + 3 * x, palette.bgr[index], 3);
            }
            break;
        }
        case 24:
            memcpy(out, in, size_t(width) * 3);
            break;
        case 16:
        case 32:
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t pixel = info.bitCount == 16 ? Le16(in + 2 * x) : Le32(in + 4 * x);
                out[3 * x] = info.blue.Of(pixel);
                out[3 * x + 1] = info.green.Of(pixel);
                out[3 * x + 2] = info.red.Of(pixel);
                if (alphaOut) {
                    // Without an alpha mask a plane that was supplied anyway is filled as opaque.
                    alphaOut[x] = alphaInFourthByte ? uint8_t(pixel >> 24)
                                  : info.alpha.mask ? info.alpha.Of(pixel)
                                                    : 255;
                }
            }
            break;
    }
}

// RLE8 and RLE4 (bottom-up only): runs of one index, absolute runs, line
// ends and jumps. Pixels the data never reaches keep colour 0 of the table.
// True when the data reaches its end-of-bitmap mark, or ends after the
// last row.
bool ReadRle(const DibInfo& info, const Palette& palette, const uint8_t* bits, size_t bytes,
             const FilterRaster& raster) {
    const bool four = info.compression == kRle4;
    // Painted first because jumps, early line ends and an early end of the bitmap leave pixels
    // untouched.
    for (int32_t y = 0; y < info.height; ++y) {
        uint8_t* row = PictureRow(raster, y);
        for (int32_t x = 0; x < info.width; ++x) memcpy(row + 3 * x, palette.bgr[0], 3);
    }
    int64_t x = 0, y = 0;  // y counts file rows, from the bottom of the picture
    auto put = [&](uint32_t index) {
        // Pixels past the right edge are dropped and x stays at the width; a run does not wrap
        // into the next row. The row needs no check here, since y changes only between runs and
        // the loop tests it.
        if (x < info.width) {
            memcpy(PictureRow(raster, PictureRowOf(info, int32_t(y))) + 3 * x, palette.bgr[index],
                   3);
            ++x;
        }
    };
    size_t i = 0;
    while (y < info.height) {
        // i never exceeds `bytes`, so the unsigned difference cannot wrap. Data that stops short
        // gives false, with the rows read so far already painted.
        if (bytes - i < 2) return false;
        const uint8_t count = bits[i], code = bits[i + 1];
        i += 2;
        if (count > 0) {
            for (uint32_t k = 0; k < count; ++k) {
                // An RLE4 run alternates the two halves of its byte, the high one first: count 3
                // with 0x12 gives 1, 2, 1.
                put(four ? (k & 1 ? code & 15 : code >> 4) : code);
            }
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (bytes - i < 2) return false;
            // A jump is relative, right and then up the picture. One that passes the last row ends
            // the loop and counts as success.
            x += bits[i];
            y += bits[i + 1];
            i += 2;
            if (x > info.width) x = info.width;
        } else {
            // Codes from 3 up are the number of literal pixels. Five RLE4 pixels take 3 bytes, and
            // one of padding follows.
            const size_t runBytes = four ? (code + 1u) / 2 : code;
            if (bytes - i < runBytes) return false;
            for (uint32_t k = 0; k < code; ++k) {
                const uint8_t b = bits[i + (four ? k / 2 : k)];
                put(four ? (k & 1 ? b & 15 : b >> 4) : b);
            }
            // Absolute runs end on a 16-bit boundary.
            i += runBytes + (runBytes & 1);
            // The padding byte may be absent at the very end of the data; without this, i would
            // stand past the end and `bytes - i` would wrap.
            if (i > bytes) i = bytes;
        }
    }
    return true;
}

}  // namespace

uint32_t DibBitsOffset(const uint8_t* header, size_t headerBytes) {
    DibInfo info;
    // 0 can stand for failure because a real offset is at least the 12 bytes of the smallest
    // header.
    if (!ParseHeader(header, headerBytes, info)) return 0;
    return uint32_t(info.BitsOffset());
}

bool ReadDib(const uint8_t* header, size_t headerBytes, const uint8_t* bits, size_t bitsBytes,
             FilterRasterStorage& storage) {
    DibInfo info;
    if (!ParseHeader(header, headerBytes, info) || !bits || !storage.allocate) return false;
    // Compressed data has no size known beforehand, so ReadRle checks as it goes instead.
    const bool rle = info.compression == kRle8 || info.compression == kRle4;
    if (!rle) {
        // Every row but the last with its padding; the last one may end
        // without it.
        const uint64_t lastRowBytes = (uint64_t(info.width) * info.bitCount + 7) / 8;
        // With 5 pixels of 24 bits a full row is 16 bytes and the last needs 15, so two rows pass
        // with 31.
        if (info.rowBytes * uint64_t(info.height - 1) + lastRowBytes > bitsBytes) return false;
    }
    Palette palette;
    ReadPalette(info, header, palette);
    bool alphaInFourthByte = false;
    bool withAlpha = false;
    // Alpha is settled before allocating, because the allocator has to be told whether to make a
    // plane.
    if (info.bitCount == 32) {
        if (info.masked) {
            withAlpha = info.alpha.mask != 0;
        } else {
            alphaInFourthByte = withAlpha = FourthByteUsed(info, bits);
        }
    } else if (info.bitCount == 16) {
        withAlpha = info.alpha.mask != 0;
    }
    FilterRaster raster{};
    if (!storage.allocate(storage.context, info.width, info.height, withAlpha ? 1 : 0, &raster)) {
        return false;
    }
    // The row loops write by the DIB's size, so a raster of another size is refused. A missing
    // alpha plane is accepted: AlphaRow then gives null and ReadRow skips alpha.
    if (raster.width != info.width || raster.height != info.height || !raster.pixels) return false;
    if (rle) return ReadRle(info, palette, bits, bitsBytes, raster);
    for (int32_t row = 0; row < info.height; ++row) {
        const int32_t y = PictureRowOf(info, row);
        ReadRow(info, palette, bits + uint64_t(row) * info.rowBytes, PictureRow(raster, y),
                AlphaRow(raster, y), alphaInFourthByte);
    }
    return true;
}

uint32_t DibHeaderBytes(DibForm form) {
    return form == DibForm::Bgra32Masked ? kV5HeaderBytes : kInfoHeaderBytes;
}

namespace {

uint32_t BitCountOf(DibForm form) {
    return form == DibForm::Bgr24 ? 24 : 32;
}
uint64_t WrittenRowBytes(int32_t width, DibForm form) {
    return (uint64_t(width) * BitCountOf(form) + 31) / 32 * 4;
}

}  // namespace

// The size to allocate for WriteDib, or 0 when there is no picture or it would pass INT32_MAX.
// Even the largest int32_t sizes stay below 2^64 here, so the comparison sees the true value. Five
// by two pixels as Bgr24 give 40 + 2 * 16 = 72.
uint32_t DibBytes(int32_t width, int32_t height, DibForm form) {
    if (width <= 0 || height <= 0) return 0;
    const uint64_t bytes = DibHeaderBytes(form) + WrittenRowBytes(width, form) * uint64_t(height);
    return bytes > INT32_MAX ? 0 : uint32_t(bytes);
}

// Checks nothing: the caller supplies positive sizes, for which DibBytes is not 0, and room for
// DibHeaderBytes(form).
void WriteDibHeader(int32_t width, int32_t height, DibForm form, uint8_t* out) {
    const uint32_t headerBytes = DibHeaderBytes(form);
    const uint64_t rowBytes = WrittenRowBytes(width, form);
    // Fields not set below must read as 0, among them the colours used: that says no table, so the
    // bits follow the header directly.
    memset(out, 0, headerBytes);
    Put32(out, headerBytes);
    Put32(out + 4, uint32_t(width));
    Put32(out + 8, uint32_t(height));  // bottom-up
    Put16(out + 12, 1);
    Put16(out + 14, BitCountOf(form));
    Put32(out + 16, form == DibForm::Bgra32Masked ? kBitfields : kRgb);
    Put32(out + 20, uint32_t(rowBytes * uint64_t(height)));
    Put32(out + 24, kPixelsPerMetre72Dpi);
    Put32(out + 28, kPixelsPerMetre72Dpi);
    // The masks lie at offset 40 inside the long header, where ParseHeader looks for them, and the
    // fourth names the top byte as alpha. That keeps a wholly transparent picture's alpha, which
    // the unmasked form would lose in FourthByteUsed.
    if (form == DibForm::Bgra32Masked) {
        Put32(out + 40, 0x00FF0000);
        Put32(out + 44, 0x0000FF00);
        Put32(out + 48, 0x000000FF);
        Put32(out + 52, 0xFF000000);
        Put32(out + 56, 0x73524742);  // LCS_sRGB
        Put32(out + 108, 4);          // LCS_GM_IMAGES
    }
}

void WriteDibBits(const FilterRaster& raster, DibForm form, uint8_t* bits) {
    const uint64_t rowBytes = WrittenRowBytes(raster.width, form);
    for (int32_t y = 0; y < raster.height; ++y) {
        // Picture row 0 goes last in memory, matching the positive height in the header.
        uint8_t* row = bits + uint64_t(raster.height - 1 - y) * rowBytes;
        const uint8_t* in = PictureRow(raster, y);
        if (form == DibForm::Bgr24) {
            memcpy(row, in, size_t(raster.width) * 3);
            // The padding is cleared so that no leftover memory ends up in the output; 5 pixels
            // fill 15 bytes and leave 1.
            memset(row + size_t(raster.width) * 3, 0, size_t(rowBytes) - size_t(raster.width) * 3);
            continue;
        }
        const uint8_t* alpha = AlphaRow(raster, y);
        for (int32_t x = 0; x < raster.width; ++x) {
            memcpy(row + 4 * x, in + 3 * x, 3);
            // A raster without an alpha plane is written as opaque.
            row[4 * x + 3] = alpha ? alpha[x] : 255;
        }
    }
}

// `out` must have room for DibBytes of the same size and form; the bits begin right behind the
// header.
void WriteDib(const FilterRaster& raster, DibForm form, uint8_t* out) {
    WriteDibHeader(raster.width, raster.height, form, out);
    WriteDibBits(raster, form, out + DibHeaderBytes(form));
}
