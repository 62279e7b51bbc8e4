// The flood fill's SSE2 row loops against their plain references: matching
// rows of every length and start, and the state scans at every range.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/flood_scan.h"

namespace {

using namespace mmfs2::raster;

TEST(FloodScan, MatchedRowsEqualTheReference) {
    std::mt19937 random(61);
    for (int round = 0; round < 400; ++round) {
        // A count of 0 gives an empty row, and the offsets 0 to 15 put the row's start at every
        // position within a 16-byte block.
        const size_t count = random() % 90, offset = random() % 16;
        // Values near the seed's, so matches and misses mix.
        const SeedMatch seed{uint8_t(random()), uint8_t(random()), uint8_t(random()),
                             uint8_t(round % 7 == 0 ? 255 : random() % 40)};
        // The extra byte keeps the vector from being empty when count and offset are both 0.
        std::vector<uint8_t> pixels(offset + 3 * count + 1);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint8_t base = i % 3 == 0 ? seed.blue : i % 3 == 1 ? seed.green : seed.red;
            // The cast wraps modulo 256, so a base of 250 plus 40 becomes 34, and rows near either
            // end of the byte range also get values far from the seed's.
            pixels[i] = uint8_t(base + int(random() % 81) - 40);
        }
        // The last byte lies past the row; comparing whole vectors also catches a fast loop that
        // overwrites the 7 there.
        std::vector<uint8_t> fast(count + 1, 7), slow(count + 1, 7);
        MatchRow24(pixels.data() + offset, count, seed, fast.data());
        MatchRow24Reference(pixels.data() + offset, count, seed, slow.data());
        ASSERT_EQ(fast, slow) << round;
        MatchRow8(pixels.data() + offset, count, seed, fast.data());
        MatchRow8Reference(pixels.data() + offset, count, seed, slow.data());
        ASSERT_EQ(fast, slow) << round;
    }
}

TEST(FloodScan, StateScansEqualTheReference) {
    std::mt19937 random(62);
    for (int round = 0; round < 300; ++round) {
        const size_t width = 1 + random() % 70;
        std::vector<uint8_t> states(width + kStateRowPadding);
        const uint32_t kinds = 1 + random() % 3;  // runs of one state, or a mix
        for (size_t i = 0; i < width; ++i) states[i] = uint8_t(random() % kinds);
        // The padding holds states too, so a block scan that looks past the end can meet a match
        // there that it must not report.
        for (size_t i = width; i < states.size(); ++i) states[i] = uint8_t(random() % 3);
        for (size_t from = 0; from <= width; ++from) {
            // Each start begins with the empty range, then the ends advance unevenly: from 0 they
            // run 0, 1, 3, 7, 10, 11, 13.
            for (size_t end = from; end <= width; end += 1 + end % 5) {
                for (uint8_t value = 0; value < 3; ++value) {
                    ASSERT_EQ(FindState(states.data(), from, end, value),
                              FindStateReference(states.data(), from, end, value));
                    ASSERT_EQ(FindOtherState(states.data(), from, end, value),
                              FindOtherStateReference(states.data(), from, end, value));
                }
            }
        }
    }
}

}  // namespace
