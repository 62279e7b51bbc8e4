// Compositing of solid colour: whole runs of pixels written with one colour.
// The rasteriser decides which pixels a shape covers; these loops write them.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mmfs2 {

// One colour ready to write 24-bit runs (blue, green, red bytes) of any length
// at any address: its bytes repeated from a pixel boundary, so that the bytes
// starting at `repeated_ + (k % 3)` are what belongs at byte k of a run. Built
// once per shape, used for every span.
//   - up to 64 bytes (21 pixels, the runs of lines and shape edges): a few
//     overlapping stores, no loop and no call;
//   - longer: three aligned 16-byte stores a round, 48 bytes holding 16
//     pixels exactly (row_fill_sse2.cpp), or, where the processor has AVX2,
//     three 32-byte stores of 32 pixels (row_fill_avx2.cpp).
class SolidRow24 {
public:
    explicit SolidRow24(uint32_t colour);
    SolidRow24() = default;  // no colour yet: assign one before use
    const uint8_t* Repeated() const { return repeated_; }

    void Fill(uint8_t* pixels, size_t count) const {
        const size_t bytes = count * 3;
        if (bytes > 64) {
            FillLong(pixels, bytes);
        } else if (bytes >= 16) {
            // Stores of 16 from the start, the last one ending at the end.
            for (size_t at = 0; at + 16 < bytes; at += 16) Store16(pixels, at);
            Store16(pixels, bytes - 16);
        } else if (bytes >= 8) {
            Store<8>(pixels, 0);
            Store<8>(pixels, bytes - 8);
        } else if (bytes >= 4) {
            Store<4>(pixels, 0);
            Store<4>(pixels, bytes - 4);
        } else if (bytes == 3) {
            Store<2>(pixels, 0);
            pixels[2] = repeated_[2];
        }
    }

private:
    void FillLong(uint8_t* pixels, size_t bytes) const;
    void Store16(uint8_t* pixels, size_t at) const {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(repeated_ + at % 3)));
    }
    template <size_t N>
    void Store(uint8_t* pixels, size_t at) const {
        memcpy(pixels + at, repeated_ + at % 3, N);
    }

    alignas(32) uint8_t repeated_[112];  // byte i = the colour's byte i % 3
};

// The loops for runs of more than 64 bytes, each usable alone: `repeated`
// holds 98 bytes or more of a colour's bytes from a pixel boundary.
void FillRunSse2(uint8_t* pixels, size_t bytes, const uint8_t* repeated);
void FillRunAvx2(uint8_t* pixels, size_t bytes, const uint8_t* repeated);  // needs HasAvx2()
bool HasAvx2();

// Writes `count` 24-bit pixels of `colour` (0x00BBGGRR) from `pixels` onwards.
inline void FillRow24(uint8_t* pixels, size_t count, uint32_t colour) {
    SolidRow24(colour).Fill(pixels, count);
}

// The plain per-pixel loop the fast one must match byte for byte.
void FillRow24Reference(uint8_t* pixels, size_t count, uint32_t colour);

}  // namespace mmfs2
