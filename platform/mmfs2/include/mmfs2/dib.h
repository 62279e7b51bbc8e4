// Device-independent bitmaps (DIBs): the pixel format of BMP files and of the
// clipboard's CF_DIB. A packed DIB is a header (the 40-byte BITMAPINFOHEADER,
// one of its longer versions, or the 12-byte core header of the oldest
// files), the colour masks that follow a 40-byte header, the colour table,
// then the pixel bits. Every multi-byte value is little-endian and read byte
// by byte, so a header may lie at any address.
//
// Read: 1, 4 and 8 bits with a colour table (RLE8 and RLE4 too), 16 and 32
// bits with the default layout or colour masks, 24 bits; rows bottom-up
// (positive height) or top-down (negative height; never compressed). A
// 32-bit DIB gives the picture an alpha plane when its masks name an alpha
// channel, or, without masks, when a fourth byte of its pixels is not 0 (a
// fourth byte that is 0 everywhere is the unused byte of older writers).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/image_filters.h"

// The forms written.
enum class DibForm : uint8_t {
    Bgr24,         // BITMAPINFOHEADER, 24 bits, bottom-up
    Bgra32,        // BITMAPINFOHEADER, 32 bits without masks, alpha in the fourth byte
    Bgra32Masked,  // BITMAPV5HEADER, 32 bits with colour masks naming the alpha byte
};

// Bytes from the start of the header to the pixel bits in a packed DIB: the
// header, its masks and its colour table. 0 when `headerBytes` does not hold
// a header of a form that ReadDib reads.
uint32_t DibBitsOffset(const uint8_t* header, size_t headerBytes);

// Reads the DIB whose header starts at `header` (`headerBytes` readable) and
// whose pixel bits start at `bits` (`bitsBytes` readable) into storage asked
// of `storage`. False for a malformed or truncated DIB, a form not read, or
// storage refused; nothing is read outside the two ranges.
bool ReadDib(const uint8_t* header, size_t headerBytes, const uint8_t* bits, size_t bitsBytes,
             FilterRasterStorage& storage);

// The size of the header that WriteDib writes for `form` (its bits follow it
// directly: no masks outside the header, no colour table).
uint32_t DibHeaderBytes(DibForm form);
// Bytes of the packed DIB of a width × height picture in `form`; 0 when a
// size is not positive or the DIB would not fit in 31 bits.
uint32_t DibBytes(int32_t width, int32_t height, DibForm form);
// Writes the packed DIB of `raster` into `out`, which holds DibBytes(...) bytes.
// Without an alpha plane, the Bgra32 forms write 255 as every alpha.
void WriteDib(const FilterRaster& raster, DibForm form, uint8_t* out);
// The same in two parts: the header (DibHeaderBytes) and the bits
// (DibBytes less the header), each where the caller wants it.
void WriteDibHeader(int32_t width, int32_t height, DibForm form, uint8_t* header);
void WriteDibBits(const FilterRaster& raster, DibForm form, uint8_t* bits);
