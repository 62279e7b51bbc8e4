// The plain references of the flood fill's row loops, and the loops that need
// no SIMD.
#include "raster/flood_scan.h"

#include <cstring>

namespace mmfs2::raster {

namespace {

// Tests pixels one at a time and walks state rows byte by byte. The SSE2 row matchers hand their
// last pixels, fewer than 16, to the two match loops here, so both sides must agree on every
// value.
bool Near(uint8_t value, uint8_t seed, uint8_t tolerance) {
    // Both operands promote to int, so the difference cannot wrap: value 3 against seed 250 gives
    // 247, a miss at tolerance 10.
    return (value > seed ? value - seed : seed - value) <= tolerance;
}

}  // namespace

void MatchRow24Reference(const uint8_t* pixels, size_t count, const SeedMatch& seed,
                         uint8_t* states) {
    for (size_t i = 0; i < count; ++i, pixels += 3) {
        states[i] = Near(pixels[0], seed.blue, seed.tolerance) &&
                    Near(pixels[1], seed.green, seed.tolerance) &&
                    Near(pixels[2], seed.red, seed.tolerance);
    }
}

void MatchRow8Reference(const uint8_t* values, size_t count, const SeedMatch& seed,
                        uint8_t* states) {
    for (size_t i = 0; i < count; ++i) states[i] = Near(values[i], seed.red, seed.tolerance);
}

size_t FindStateReference(const uint8_t* states, size_t from, size_t end, uint8_t value) {
    while (from < end && states[from] != value) ++from;
    // A `from` already past `end` also yields `end`.
    return from < end ? from : end;
}

size_t FindOtherStateReference(const uint8_t* states, size_t from, size_t end, uint8_t value) {
    while (from < end && states[from] == value) ++from;
    return from < end ? from : end;
}

}  // namespace mmfs2::raster
