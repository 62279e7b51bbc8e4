// Mirrors and the bounds Minimize keeps, against plain per-pixel statements
// of the rules on seeded planes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "transform/mirror.h"
#include "transform/trim.h"

namespace {

using namespace mmfs2;

// Checks ReverseColumns, ReverseRows and ContentBounds against slow loops over single pixels, on
// planes of random size from fixed seeds. Buffer stores its rows bottom-up: View hands out a Plane
// that begins at the last row in memory and has a negative pitch. At goes through the same View,
// so y counts from the top for the tested functions and the expectations alike. A View points into
// bytes and is valid only while that Buffer's vector stays in place.
struct Buffer {
    // pitch has to stay declared before bytes, whose size is worked out from it.
    int32_t width, height, channels, pitch;
    std::vector<uint8_t> bytes;
    Buffer(int32_t w, int32_t h, int32_t c, int32_t spare)
        : width(w), height(h), channels(c), pitch(w * c + spare), bytes(size_t(pitch) * h) {}
    // With 4 x 3 pixels of 3 channels and 2 spare bytes, the pitch is 14: row 0 starts at byte 28
    // and row 2 at byte 0.
    Plane View() { return Plane{bytes.data() + size_t(height - 1) * size_t(pitch), -pitch}; }
    uint8_t* At(int32_t x, int32_t y) { return View().Row(y) + x * channels; }
};

TEST(Mirror, ReversesColumnsAndRowsAndLeavesSpareBytes) {
    std::mt19937 random(81);
    for (int round = 0; round < 300; ++round) {
        const int32_t channels = round % 3 == 0 ? 1 : 3;
        Buffer b(1 + random() % 40, 1 + random() % 9, channels, random() % 4);
        // Fills the spare bytes at the row ends as well, so that a write into them shows up in the
        // comparison.
        for (uint8_t& v : b.bytes) v = uint8_t(random());
        Buffer columns = b, rows = b;
        ReverseColumns(columns.View(), b.width, b.height, channels);
        ReverseRows(rows.View(), b.width, b.height, channels);
        // Starting as copies, the expected buffers keep the original spare bytes; the loops
        // replace only pixels.
        Buffer expectColumns = b, expectRows = b;
        for (int32_t y = 0; y < b.height; ++y) {
            for (int32_t x = 0; x < b.width; ++x) {
                memcpy(expectColumns.At(x, y), b.At(b.width - 1 - x, y), size_t(channels));
                memcpy(expectRows.At(x, y), b.At(x, b.height - 1 - y), size_t(channels));
            }
        }
        ASSERT_EQ(columns.bytes, expectColumns.bytes) << round;
        ASSERT_EQ(rows.bytes, expectRows.bytes) << round;
    }
    // Rows longer than the swap's block.
    Buffer wide(3000, 3, 3, 0);
    // The pattern repeats every 256 bytes, but rows 0 and 2 lie 18000 bytes apart and so differ.
    // Swapping them must therefore change the buffer.
    for (size_t i = 0; i < wide.bytes.size(); ++i) wide.bytes[i] = uint8_t(i * 7);
    Buffer twice = wide;
    ReverseRows(twice.View(), 3000, 3, 3);
    EXPECT_NE(twice.bytes, wide.bytes);
    ReverseRows(twice.View(), 3000, 3, 3);
    EXPECT_EQ(twice.bytes, wide.bytes);
}

TEST(Trim, BoundsHoldExactlyThePixelsThatShow) {
    std::mt19937 random(82);
    for (int round = 0; round < 600; ++round) {
        const int32_t w = 1 + random() % 30, h = 1 + random() % 30;
        Buffer pixels(w, h, 3, random() % 4), alpha(w, h, 1, 0);
        // About half the rounds use 0, the rest a random colour.
        const uint32_t transparent = random() % 2 ? 0 : random() & 0xFFFFFF;
        const bool withAlpha = random() % 2;
        // Empty everywhere, then a few pixels of content, some of them
        // differing only in alpha or only in one channel.
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = pixels.At(x, y);
                // The colour's high byte comes first in memory, and the expectation below compares
                // in that order.
                p[0] = uint8_t(transparent >> 16), p[1] = uint8_t(transparent >> 8),
                p[2] = uint8_t(transparent);
                *alpha.At(x, y) = 0;
            }
        }
        // 0 to 3 changes, so some planes stay empty and must be reported as such.
        const int count = random() % 4;
        for (int i = 0; i < count; ++i) {
            const int32_t x = random() % w, y = random() % h;
            if (withAlpha && random() % 2) {
                *alpha.At(x, y) = uint8_t(1 + random() % 255);
            } else {
                // Flips one bit of one channel. Two flips may hit the same bit and cancel out, so
                // the expected box is worked out from the finished pixels, not from the places
                // chosen here.
                pixels.At(x, y)[random() % 3] ^= uint8_t(1 << (random() % 8));
            }
        }
        // Where there is no plane, alpha values say nothing.
        if (!withAlpha) *alpha.At(random() % w, random() % h) = 9;
        // right stays 0 unless a pixel shows, which is how the result of ContentBounds is checked
        // below.
        ImageRect expected{w, h, 0, 0};
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = pixels.At(x, y);
                const bool colour = p[0] != uint8_t(transparent >> 16) ||
                                    p[1] != uint8_t(transparent >> 8) ||
                                    p[2] != uint8_t(transparent);
                if (colour || (withAlpha && *alpha.At(x, y) != 0)) {
                    expected.left = std::min(expected.left, x);
                    expected.top = std::min(expected.top, y);
                    expected.right = std::max(expected.right, x + 1);
                    expected.bottom = std::max(expected.bottom, y + 1);
                }
            }
        }
        Plane alphaPlane = alpha.View();
        ImageRect bounds{-1, -1, -1, -1};
        const bool found = ContentBounds(pixels.View(), withAlpha ? &alphaPlane : nullptr, w, h,
                                         transparent, bounds);
        ASSERT_EQ(found, expected.right > 0) << round;
        // For an empty plane only the return value is tested, not what bounds then holds.
        if (!found) continue;
        EXPECT_EQ(bounds.left, expected.left) << round;
        EXPECT_EQ(bounds.top, expected.top) << round;
        EXPECT_EQ(bounds.right, expected.right) << round;
        EXPECT_EQ(bounds.bottom, expected.bottom) << round;
    }
}

}  // namespace
