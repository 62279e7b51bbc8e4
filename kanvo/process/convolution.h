// The 3 × 3 convolution of the colour channels, with its exact single-
// precision arithmetic.
//
// For every pixel (x, y) and channel, with y growing down the image:
//     sum = 0, then for r = 1..3 and within it c = 1..3:
//         sum = sum + in(x + 2 - c, y + 2 - r) × k[r][c]
//     v = sum / divisor + offset
// every product, every partial sum, the quotient and v rounded to single
// precision, in exactly that order (row r = 1 weighs the row below the pixel,
// c = 1 the column to its right: the matrix turned by 180 degrees, as
// convolution is defined). in() clamps its coordinates to the image, so the
// border pixels repeat. v is clamped to 0..255, NaN giving 0, and the
// fraction dropped.
//
// The fast passes keep that order for every pixel and vectorise across
// pixels, one lane per channel byte (SSE2 four lanes, AVX2 eight); where
// every weight is a whole number and 255 × the sum of their magnitudes fits
// 16 bits, every product and partial sum is a small integer that single
// precision holds exactly, so those sums are taken in 16-bit integer lanes,
// which gives the same bits. Both are checked against the reference.
#pragma once

#include <cstdint>

#include "process/colour_rows.h"

struct ConvolutionKernel {
    float weights[3][3];  // [r - 1][c - 1]
    float divisor;        // used as given: 0 is the caller's to replace
    float offset;
};

// One pass: `destination` takes the convolution of `source`; both have the
// same width, height and bytes per pixel, and may be the same buffer (the
// fast pass keeps the three source rows it needs; the reference works from a
// copy). Where its row buffers can't be had, the pass is the
// reference's, which needs none.
void ConvolvePass(const PixelRows& source, const PixelRows& destination,
                  const ConvolutionKernel& kernel);
// The reference: `source` and `destination` must be different buffers.
void ConvolvePassReference(const PixelRows& source, const PixelRows& destination,
                           const ConvolutionKernel& kernel);
// ConvolvePass with the AVX2 loops or the SSE2 ones (AVX2 only where the
// processor has it: HasAvx2).
void ConvolvePassUsing(const PixelRows& source, const PixelRows& destination,
                       const ConvolutionKernel& kernel, bool avx2);

// The whole action on a locked buffer: `iterations` passes, each filtering
// the result of the one before. The fast pass needs only three rows of
// lanes; the reference (pixels of other sizes) a working copy of the
// buffer, its |pitch| × height bytes from the lowest address. Nothing
// happens for fewer than 1 iteration. False, and the image left as it was,
// when neither can be had.
//
// A pass costs the same whatever the count, and there is no limit on the
// count; but the passes are a fixed function of the image, so once an image
// repeats one seen before (a blur settles, a 1 × 1 image cycles through its
// few values) the rest of the count follows from the cycle's length without
// being run (Brent's cycle detection: one comparison per pass, which stops
// at the first differing byte, and a snapshot at each power of two).
bool Convolve(const PixelRows& image, const ConvolutionKernel& kernel, int32_t iterations);

// ---- The fast row loops (convolution_sse2.cpp, convolution_avx2.cpp) ----------

// What one output row needs: the three source rows converted to lanes, each
// with one pixel of its edge repeated on both sides (lane 0 is the left edge
// pixel's first byte, lane 3 the row's first byte), and how v is scaled.
struct ConvolutionTaps {
    float weights[3][3];
    float divisor;
    float reciprocal;  // 1 / divisor, where that is exact: then v uses it
    bool useReciprocal;
    float offset;
    int16_t wholeWeights[3][3];  // the weights as integers, for integer lanes
};

// `rows[r]` is the converted source row that group r + 1 weighs; `lanes`
// bytes of `out` are written, rounded up to the block size (32), so `out`
// and every row hold that many lanes and 6 more.
void ConvolveRowFloatSse2(const float* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                          int32_t lanes);
void ConvolveRowWholeSse2(const int16_t* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                          int32_t lanes);
void ConvolveRowFloatAvx2(const float* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                          int32_t lanes);
void ConvolveRowWholeAvx2(const int16_t* const rows[3], const ConvolutionTaps& taps, uint8_t* out,
                          int32_t lanes);
// `count` bytes to as many lanes.
void WidenRowSse2(const uint8_t* bytes, int32_t count, int16_t* lanes);
void WidenRowSse2(const uint8_t* bytes, int32_t count, float* lanes);
