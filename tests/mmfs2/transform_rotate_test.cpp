// Rotation: the fast rows (spans solved per row, the SSE2 bilinear loop)
// against a plain per-pixel reference of the rule on seeded sources, angles
// and destination sizes; quarter turns as exact copies; angles reduced
// exactly at the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "transform/rotate.h"

namespace {

using namespace mmfs2;

// Rows of `width` × `channels` bytes plus spare bytes, top row first, and a
// bottom-up view of it as the library's pixel buffers are.
struct Buffer {
    int32_t width, height, channels, pitch;
    // Declared after pitch because members initialise in declaration order and the size here is
    // computed from pitch.
    std::vector<uint8_t> bytes;
    Buffer(int32_t w, int32_t h, int32_t c, int32_t spare = 0)
        : width(w), height(h), channels(c), pitch(w * c + spare), bytes(size_t(pitch) * h, 0) {}
    // Starts at the last row in memory and steps backwards: with 3 rows of pitch 10, row 0 is at
    // byte 20 and row 2 at byte 0. The pointer is taken afresh on each call, so a copied Buffer
    // views its own bytes.
    Plane View() { return Plane{bytes.data() + size_t(height - 1) * size_t(pitch), -pitch}; }
    uint8_t* At(int32_t x, int32_t y) { return View().Row(y) + x * channels; }
};

Buffer RandomBuffer(std::mt19937& random, int32_t w, int32_t h, int32_t c) {
    // The 0 to 3 spare bytes get random values like the pixels, so a write past the end of a row
    // shows when whole buffers are compared.
    Buffer b(w, h, c, int32_t(random() % 4));
    for (uint8_t& v : b.bytes) v = uint8_t(random());
    return b;
}

int64_t FloorHalf(int64_t n) {
    // Plain division rounds towards zero and would turn -1 into 0, making a point just outside the
    // source look covered. This gives -1 for -1 and -2 for -3.
    return n >= 0 ? n / 2 : -((-n + 1) / 2);
}
int64_t Clamp(int64_t v, int64_t size) {
    return v < 0 ? 0 : v >= size ? size - 1 : v;
}

// The rule, pixel by pixel from scratch.
void ReferenceRotate(Buffer& source, Buffer& destination, int32_t degrees, bool bilinear,
                     uint32_t fill, bool fillUncovered) {
    // Sine and cosine come from the library's own map, so this reference checks the walk over the
    // pixels and their mixing, not the angle. The quarter-turn and angle tests check that.
    const RotationMap map = MakeRotationMap(degrees, source.width, source.height, destination.width,
                                            destination.height);
    const int64_t w = source.width, h = source.height, c = source.channels;
    const bool mix = bilinear && !map.quarterTurn;
    for (int64_t dy = 0; dy < destination.height; ++dy) {
        for (int64_t dx = 0; dx < destination.width; ++dx) {
            uint8_t* out = destination.At(int32_t(dx), int32_t(dy));
            // Positions are in 1/65536 of a pixel and computed doubled, so that pixel centres and
            // the centres of odd sizes stay whole numbers. With w and the destination width both
            // 4, a cosine of 65536 and a sine of 0, dx 0 gives 262144 - 3 * 65536 = 65536, halved
            // to 32768: the middle of source pixel 0.
            const int64_t sx = FloorHalf((w << 16) + (2 * dx + 1 - destination.width) * map.cosine -
                                         (2 * dy + 1 - destination.height) * map.sine);
            const int64_t sy = FloorHalf((h << 16) + (2 * dx + 1 - destination.width) * map.sine +
                                         (2 * dy + 1 - destination.height) * map.cosine);
            if (sx < 0 || sy < 0 || sx >= (w << 16) || sy >= (h << 16)) {
                // Without filling, the destination keeps the bytes it had, which is why both
                // buffers must start out equal.
                if (fillUncovered) {
                    // Three channels take the fill from its high byte down, so 0x123456 is stored
                    // as 0x12, 0x34, 0x56; a single channel takes the low byte.
                    for (int64_t k = 0; k < c; ++k)
                        out[k] = uint8_t(fill >> (c == 3 ? 16 - 8 * k : 0));
                }
                continue;
            }
            if (!mix) {
                const uint8_t* in = source.At(int32_t(sx / 65536), int32_t(sy / 65536));
                for (int64_t k = 0; k < c; ++k) out[k] = in[k];
                continue;
            }
            // Moves the origin to the centre of pixel 0, so a point exactly on a pixel's centre
            // gets a fraction of 0. Near the left or top edge the result is negative, down to
            // -32768, so the next two lines round down by hand and give -1 there.
            const int64_t u = sx - 32768, v = sy - 32768;
            const int64_t x0 = u >= 0 ? u / 65536 : -((-u + 65535) / 65536);
            const int64_t y0 = v >= 0 ? v / 65536 : -((-v + 65535) / 65536);
            // The remainder, 0 to 65535, becomes a weight from 0 to 127 out of 128.
            const int64_t fx = (u - x0 * 65536) / 512, fy = (v - y0 * 65536) / 512;
            for (int64_t k = 0; k < c; ++k) {
                // Clamping makes column -1 and column w repeat the edge pixel, and rows likewise.
                auto p = [&](int64_t x, int64_t y) {
                    return int64_t(source.At(int32_t(Clamp(x, w)), int32_t(Clamp(y, h)))[k]);
                };
                const int64_t top = p(x0, y0) * (128 - fx) + p(x0 + 1, y0) * fx;
                const int64_t bottom = p(x0, y0 + 1) * (128 - fx) + p(x0 + 1, y0 + 1) * fx;
                // The weights multiply to 128 * 128 = 16384, and adding half of that rounds to
                // nearest. Values 10 and 20 with fx 64 and fy 0 give top 1920, then (245760 +
                // 8192) / 16384 = 15.
                out[k] = uint8_t((top * (128 - fy) + bottom * fy + 8192) / 16384);
            }
        }
    }
}

// What a rotation by `degrees` needs as destination, as the canvas's rotate
// action computes it.
void RotatedSize(int32_t degrees, int32_t w, int32_t h, int32_t& dw, int32_t& dh) {
    // Each term is truncated on its own, so a small source can vanish: 1 x 1 at 45 degrees gives 0
    // x 0, which callers must skip.
    const double t = degrees / 180.0 * 3.1415926535, c = std::cos(t), s = std::sin(t);
    dw = int32_t(std::fabs(std::trunc(w * c)) + std::fabs(std::trunc(h * s)));
    dh = int32_t(std::fabs(std::trunc(h * c)) + std::fabs(std::trunc(w * s)));
}

TEST(Rotate, RowsEqualThePerPixelReference) {
    std::mt19937 random(71);
    // The draw below takes an index modulo 20, so that number must follow the length of this list.
    const int32_t angles[] = {30,  45,  -45, 1,   359,   89,         91,
                              179, 181, 271, 600, -1000, 2147483647, -2147483647 - 1,
                              90,  180, 270, 0,   -90,   450};
    for (int round = 0; round < 700; ++round) {
        const int32_t w = 1 + random() % (round % 4 ? 40 : 130), h = 1 + random() % 40;
        const int32_t channels = round % 5 == 0 ? 1 : 3;
        const int32_t degrees = round % 2 ? angles[random() % 20] : int32_t(random() % 1440) - 720;
        int32_t dw, dh;
        RotatedSize(degrees, w, h, dw, dh);
        if (round % 4 == 0) {  // sizes of any parity around the source
            // A shift of -3 to 3 separates the destination's parity from the source's, and the
            // floor of 1 keeps the size valid.
            dw = std::max(1, dw + int32_t(random() % 7) - 3);
            dh = std::max(1, dh + int32_t(random() % 7) - 3);
        }
        if (dw < 1 || dh < 1) continue;
        const bool bilinear = random() % 3 != 0, fillUncovered = random() % 4 != 0;
        const uint32_t fill = random() & 0xFFFFFF;
        Buffer source = RandomBuffer(random, w, h, channels);
        // The copy gives both buffers the same random start, so pixels left unfilled and spare
        // bytes match only if neither side touches them.
        Buffer fast = RandomBuffer(random, dw, dh, channels), slow = fast;
        const RotationMap map = MakeRotationMap(degrees, w, h, dw, dh);
        if (channels == 3) {
            RotatePixels24(source.View(), fast.View(), map, bilinear, fill, fillUncovered);
        } else {
            RotateValues8(source.View(), fast.View(), map, bilinear, uint8_t(fill), fillUncovered);
        }
        ReferenceRotate(source, slow, degrees, bilinear, fill, fillUncovered);
        ASSERT_EQ(fast.bytes, slow.bytes) << "round " << round << ": " << w << "x" << h << " by "
                                          << degrees << " into " << dw << "x" << dh;
    }
}

TEST(Rotate, QuarterTurnsCopyPixelsExactly) {
    std::mt19937 random(72);
    for (int round = 0; round < 80; ++round) {
        const int32_t w = 1 + random() % 30, h = 1 + random() % 30;
        Buffer source = RandomBuffer(random, w, h, 3);
        const int32_t turns = round % 4;
        // Up to a million whole turns either way are added; the largest value, about 360 million,
        // still fits 32 bits.
        const int32_t degrees = turns * 90 + 360 * (int32_t(random() % 2000001) - 1000000);
        const bool sideways = turns % 2 == 1;
        Buffer out(sideways ? h : w, sideways ? w : h, 3);
        const RotationMap map = MakeRotationMap(degrees, w, h, out.width, out.height);
        // Bilinear is asked for on purpose: a quarter turn must still copy pixels unmixed.
        RotatePixels24(source.View(), out.View(), map, /*bilinear=*/true, 0, true);
        for (int32_t y = 0; y < out.height; ++y) {
            for (int32_t x = 0; x < out.width; ++x) {
                // Counter-clockwise on screen.
                const int32_t sx = turns == 0   ? x
                                   : turns == 1 ? w - 1 - y
                                   : turns == 2 ? w - 1 - x
                                                : y;
                // For one turn, destination (0, 0) reads source (w - 1, 0): the top right corner
                // moves to the top left.
                const int32_t sy = turns == 0   ? y
                                   : turns == 1 ? x
                                   : turns == 2 ? h - 1 - y
                                                : h - 1 - x;
                ASSERT_EQ(0, memcmp(out.At(x, y), source.At(sx, sy), 3))
                    << turns << " turns, " << x << "," << y;
            }
        }
    }
}

TEST(Rotate, AnglesReduceExactly) {
    // 2147483647 is 5965232 * 360 + 127. The lowest value leaves -128, which becomes 232 after
    // adding 360.
    const int32_t equivalents[][2] = {{2147483647, 127}, {-2147483647 - 1, 232},
                                      {-90, 270},        {720 + 30, 30},
                                      {-330, 30},        {360, 0}};
    for (const auto& pair : equivalents) {
        const RotationMap a = MakeRotationMap(pair[0], 10, 10, 14, 14);
        const RotationMap b = MakeRotationMap(pair[1], 10, 10, 14, 14);
        EXPECT_EQ(a.cosine, b.cosine) << pair[0];
        EXPECT_EQ(a.sine, b.sine) << pair[0];
        EXPECT_EQ(a.quarterTurn, b.quarterTurn) << pair[0];
    }
}

// A flat source rotates to flat covered pixels: the weights of a bilinear
// sample always add up to one, wherever the point lies.
TEST(Rotate, BilinearKeepsAFlatColour) {
    Buffer source(50, 30, 3);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 50; ++x) {
            uint8_t* p = source.At(x, y);
            p[0] = 17, p[1] = 200, p[2] = 255;
        }
    }
    int32_t dw, dh;
    // 33 degrees needs 41 + 16 = 57 columns and 25 + 27 = 52 rows.
    RotatedSize(33, 50, 30, dw, dh);
    Buffer out(dw, dh, 3);
    RotatePixels24(source.View(), out.View(), MakeRotationMap(33, 50, 30, dw, dh), true, 0x123456,
                   true);
    int64_t covered = 0;
    for (int32_t y = 0; y < dh; ++y) {
        for (int32_t x = 0; x < dw; ++x) {
            const uint8_t* p = out.At(x, y);
            const bool fill = p[0] == 0x12 && p[1] == 0x34 && p[2] == 0x56;
            const bool flat = p[0] == 17 && p[1] == 200 && p[2] == 255;
            // Any third colour would mean that weights fail to add up or that fill was mixed into
            // an edge pixel.
            ASSERT_TRUE(fill || flat) << x << "," << y;
            covered += flat;
        }
    }
    // The source's area, within a pixel per unit of its outline.
    EXPECT_NEAR(double(covered), 1500.0, 160.0);
}

TEST(Rotate, SpansHoldExactlyTheSolutions) {
    std::mt19937 random(73);
    for (int round = 0; round < 3000; ++round) {
        // The start goes well beyond 32 bits, while the step covers -65536 to 65536, so falling,
        // constant and rising lines all occur.
        const int64_t a = int64_t(int32_t(random())) * 7, b = int64_t(random() % 131073) - 65536;
        const int64_t lo = int64_t(int32_t(random() % 2000000)) - 1000000;
        // hi may equal lo, which leaves no solutions.
        const int64_t hi = lo + int64_t(random() % 3000000);
        const int32_t limit = int32_t(random() % 300);
        const ColumnSpan span = SolveSpan(a, b, lo, hi, limit);
        for (int32_t dx = 0; dx < limit; ++dx) {
            const int64_t v = a + b * dx;
            const bool inside = lo <= v && v < hi;
            // One span is enough because a + b * dx never changes direction. When nothing lies
            // inside, any span that holds no column below limit passes.
            ASSERT_EQ(inside, dx >= span.first && dx < span.end)
                << a << " + " << b << " dx in [" << lo << "," << hi << ") at " << dx;
        }
    }
}

}  // namespace
