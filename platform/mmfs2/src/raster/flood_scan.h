// The row loops of the flood fill: which pixels of a row match the seed, and
// where runs of matching pixels begin and end. SSE2: flood_scan_sse2.cpp;
// plain references alongside, which the SSE2 loops must match byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2::raster {

// What a match needs: per channel, the seed's value and the tolerance.
struct SeedMatch {
    uint8_t blue, green, red;  // for an 8-bit image, `red` holds the value
    uint8_t tolerance;         // 0..255
};

// states[i] = 1 when pixel i of the row matches, else 0; `pixels` holds
// `count` pixels of 3 bytes (blue, green, red) or 1 byte (8-bit images).
void MatchRow24(const uint8_t* pixels, size_t count, const SeedMatch& seed, uint8_t* states);
void MatchRow8(const uint8_t* values, size_t count, const SeedMatch& seed, uint8_t* states);
void MatchRow24Reference(const uint8_t* pixels, size_t count, const SeedMatch& seed,
                         uint8_t* states);
void MatchRow8Reference(const uint8_t* values, size_t count, const SeedMatch& seed,
                        uint8_t* states);

// Whether every pixel of the row matches: the loops above without the
// states, stopping at the first miss.
bool RowMatches24(const uint8_t* pixels, size_t count, const SeedMatch& seed);
// Its AVX2 part (flood_scan_avx2.cpp; the processor must have AVX2): whole
// blocks of 32 pixels against 96 bytes of the lowest and highest near values
// from a pixel boundary, or of the seed's own (exact, no tolerance).
bool BlocksMatch24Avx2(const uint8_t* pixels, size_t blocks, const uint8_t* low,
                       const uint8_t* high, bool exact);
bool RowMatches8(const uint8_t* values, size_t count, const SeedMatch& seed);

// State rows are allocated this many bytes longer than the row, so that the
// scans below may read whole 16-byte blocks past a row's end.
constexpr size_t kStateRowPadding = 16;

// The first i in [from, end) with states[i] == value, or end; the first i
// with states[i] != value, or end. SSE2, inline (flood_scan_sse2.h): both
// read 16 bytes at a time from `from`, padding included, so a maze's short
// ranges take one block and a wide region's long ones sixteen bytes a step.
inline size_t FindState(const uint8_t* states, size_t from, size_t end, uint8_t value);
inline size_t FindOtherState(const uint8_t* states, size_t from, size_t end, uint8_t value);
// Plain references of the two.
size_t FindStateReference(const uint8_t* states, size_t from, size_t end, uint8_t value);
size_t FindOtherStateReference(const uint8_t* states, size_t from, size_t end, uint8_t value);

// The smallest i <= from such that states[i .. from - 1] all equal `value`.
inline size_t RunStart(const uint8_t* states, size_t from, uint8_t value) {
    // Runs found from their left end reach back little: plain steps.
    while (from > 0 && states[from - 1] == value) --from;
    return from;
}

}  // namespace mmfs2::raster

#include "raster/flood_scan_sse2.h"
