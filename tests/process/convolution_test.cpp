// The convolution: the worked cases, the fast passes (SSE2 and AVX2, float
// and whole-number lanes) against the reference byte for byte on seeded
// images and kernels that are sensitive to the order of the sum, and the
// iterations' cycle detection against passes run one by one.
#include "process/convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "process/cpu_features.h"

namespace {

struct Image {
    std::vector<uint8_t> bytes;
    int32_t width, height, bytesPerPixel, pitch;

    Image(int32_t w, int32_t h, int32_t bpp = 3, int32_t spare = 0)
        : width(w), height(h), bytesPerPixel(bpp), pitch(w * bpp + spare) {
        bytes.assign(size_t(pitch) * size_t(h), 0);
    }
    // Bottom-up, as the library lends its buffers.
    PixelRows Rows() {
        return PixelRows{bytes.data() + size_t(height - 1) * size_t(pitch), -pitch, width, height,
                         bytesPerPixel};
    }
    uint8_t& At(int32_t x, int32_t y, int32_t channel) {
        return Rows().Row(y)[x * bytesPerPixel + channel];
    }
};

ConvolutionKernel Kernel(std::initializer_list<float> weights, float divisor = 1,
                         float offset = 0) {
    ConvolutionKernel k{};
    auto w = weights.begin();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) k.weights[r][c] = *w++;
    }
    k.divisor = divisor;
    k.offset = offset;
    return k;
}

Image RandomImage(std::mt19937& random, int32_t w, int32_t h, int32_t bpp = 3) {
    Image image(w, h, bpp, int32_t(random() % 4));
    for (uint8_t& v : image.bytes) v = uint8_t(random());
    return image;
}

TEST(Convolution, WorkedCases) {
    // A single white pixel on black, boxed: a 3 x 3 block of 255 / 9, truncated.
    Image dot(7, 7);
    for (int c = 0; c < 3; ++c) dot.At(3, 3, c) = 255;
    Image blurred = dot;
    ASSERT_TRUE(Convolve(blurred.Rows(), Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9), 1));
    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            const bool inside = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
            EXPECT_EQ(blurred.At(x, y, 1), inside ? 28 : 0) << x << "," << y;
        }
    }
    // Group 1, position 1 weighs the pixel below and to the right; the last
    // column and row repeat their own edge.
    std::mt19937 random(3);
    Image source = RandomImage(random, 5, 4), shifted = source;
    ASSERT_TRUE(Convolve(shifted.Rows(), Kernel({1, 0, 0, 0, 0, 0, 0, 0, 0}), 1));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(shifted.At(x, y, c),
                          source.At(std::min(x + 1, 4), std::min(y + 1, 3), c));
            }
        }
    }
    // The identity leaves the image; nine zeros and offset 128 make it grey;
    // divisor -1 clamps the negative values to 0.
    Image same = source;
    ASSERT_TRUE(Convolve(same.Rows(), Kernel({0, 0, 0, 0, 1, 0, 0, 0, 0}), 1));
    EXPECT_EQ(same.bytes, source.bytes);
    Image grey = source;
    ASSERT_TRUE(Convolve(grey.Rows(), Kernel({0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 128), 1));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(grey.At(x, y, 2), 128);
    }
    Image negative = source;
    ASSERT_TRUE(Convolve(negative.Rows(), Kernel({0, 0, 0, 0, 1, 0, 0, 0, 0}, -1), 1));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(negative.At(x, y, 0), 0);
    }
    // A 1 x 1 image: all nine taps read the one pixel.
    Image one(1, 1);
    one.At(0, 0, 0) = 10;
    ASSERT_TRUE(Convolve(one.Rows(), Kernel({1, 2, 3, 4, 5, 6, 7, 8, 9}, 50), 1));
    EXPECT_EQ(one.At(0, 0, 0), 9);  // 450 / 50
}

TEST(Convolution, IterationsFilterTheResultOfTheLastPass) {
    std::mt19937 random(4);
    const ConvolutionKernel box = Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9);
    Image once = RandomImage(random, 9, 6), thrice = once;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Convolve(once.Rows(), box, 1));
    ASSERT_TRUE(Convolve(thrice.Rows(), box, 3));
    EXPECT_EQ(thrice.bytes, once.bytes);
    Image untouched = thrice;
    ASSERT_TRUE(Convolve(untouched.Rows(), box, 0));
    ASSERT_TRUE(Convolve(untouched.Rows(), box, -5));
    EXPECT_EQ(untouched.bytes, thrice.bytes);
}

// Weights of every kind: whole ones within the 16-bit lanes' bound and beyond
// it, fractions, tiny and huge values, NaN and infinities, and tenths that
// add up to 1, whose sums over a flat area land a rounding away from a whole
// number, so that their bytes tell one order of the sum from another.
ConvolutionKernel RandomKernel(std::mt19937& random) {
    const float special[] = {0.1f,
                             -0.3f,
                             1.0f / 3,
                             1e-7f,
                             3e38f,
                             -2.5f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -0.0f,
                             100};
    const int kind = random() % 5;
    ConvolutionKernel k{};
    int tenths = 10;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            float w;
            if (kind == 0) {
                w = float(int(random() % 9) - 4);  // whole, small
            } else if (kind == 1) {
                w = float(int(random() % 61) - 30);  // whole, often past the bound
            } else if (kind == 2) {
                const int share = r == 2 && c == 2 ? tenths : int(random() % (tenths + 1));
                tenths -= share;
                w = float(share) / 10;
            } else if (kind == 3 || random() % 12) {
                w = float(int32_t(random() % 2001) - 1000) / float(1 + random() % 300);
            } else {
                w = special[random() % 10];
            }
            k.weights[r][c] = w;
        }
    }
    const float divisors[] = {1, 9, 16, 0.5f, -3, 7.3f, 1e-30f, 0.1f, 1e30f, 2.0f / 3};
    k.divisor = kind == 2 ? 1 : divisors[random() % 10];
    k.offset = random() % 3 ? 0 : float(int(random() % 200) - 100) / 3;
    return k;
}

// Random pixels, or flat blocks of one colour in places.
Image CaseImage(std::mt19937& random, int32_t w, int32_t h, int32_t bpp) {
    Image image = RandomImage(random, w, h, bpp);
    if (random() % 2) {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    image.At(x, y, c) = uint8_t(37 * c + 11 * (x / 8) + 5 * (y / 2));
                }
            }
        }
    }
    return image;
}

struct PassCase {
    Image source;
    ConvolutionKernel kernel;
};

PassCase RandomCase(std::mt19937& random, int round) {
    const int32_t widths[] = {1, 2, 3, 10, 11, 21, 22, 32, 33, 64, 77};
    const int32_t w = round % 3 ? widths[random() % 11] : int32_t(1 + random() % 200);
    const int32_t h = 1 + random() % 5;
    Image source = CaseImage(random, w, h, round % 10 == 0 ? 4 : 3);
    return PassCase{source, RandomKernel(random)};
}

constexpr int kPassRounds = 1500;

TEST(Convolution, FastPassesEqualTheReference) {
    std::mt19937 random(5);
    const bool avx2 = HasAvx2();
    for (int round = 0; round < kPassRounds; ++round) {
        PassCase c = RandomCase(random, round);
        Image expected = c.source, sse2 = c.source, wide = c.source;
        for (uint8_t& v : expected.bytes) v = uint8_t(random());
        sse2.bytes = wide.bytes = expected.bytes;  // spare bytes must stay as they are
        ConvolvePassReference(c.source.Rows(), expected.Rows(), c.kernel);
        ConvolvePassUsing(c.source.Rows(), sse2.Rows(), c.kernel, false);
        ASSERT_EQ(sse2.bytes, expected.bytes) << round;
        if (avx2) {
            ConvolvePassUsing(c.source.Rows(), wide.Rows(), c.kernel, true);
            ASSERT_EQ(wide.bytes, expected.bytes) << round;
        }
    }
}

// The same cases tell orders apart: the sum of the same single-precision
// products taken group by group from the last, or each group summed before
// being added, gives other bytes in many places, so a fast pass that
// reordered its sum would fail the test above.
TEST(Convolution, TheSeededCasesTellTheOrderOfTheSum) {
    std::mt19937 random(5);
    int64_t reversed = 0, grouped = 0;
    for (int round = 0; round < kPassRounds; ++round) {
        PassCase c = RandomCase(random, round);
        Image expected = c.source;
        for (uint8_t& v : expected.bytes) v = uint8_t(random());
        ConvolvePassReference(c.source.Rows(), expected.Rows(), c.kernel);
        const int32_t w = c.source.width, h = c.source.height;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    float terms[3][3];
                    for (int r = 0; r < 3; ++r) {
                        for (int col = 0; col < 3; ++col) {
                            const int32_t sx = std::clamp(x + 1 - col, 0, w - 1);
                            const int32_t sy = std::clamp(y + 1 - r, 0, h - 1);
                            terms[r][col] =
                                float(c.source.At(sx, sy, ch)) * c.kernel.weights[r][col];
                        }
                    }
                    float backwards = 0, byGroup = 0;
                    for (int r = 2; r >= 0; --r) {
                        for (int col = 0; col < 3; ++col) backwards = backwards + terms[r][col];
                    }
                    for (int r = 0; r < 3; ++r) {
                        byGroup = byGroup + (terms[r][0] + (terms[r][1] + terms[r][2]));
                    }
                    auto byte = [&](float sum) {
                        const float v = sum / c.kernel.divisor + c.kernel.offset;
                        return !(v >= 0) ? 0 : v > 255 ? 255 : int(v);
                    };
                    reversed += byte(backwards) != expected.At(x, y, ch);
                    grouped += byte(byGroup) != expected.At(x, y, ch);
                }
            }
        }
    }
    EXPECT_GT(reversed, 100);
    EXPECT_GT(grouped, 100);
}

TEST(Convolution, CyclesEndTheCountEarlyWithTheSameImage) {
    std::mt19937 random(6);
    // Kernels that settle, and ones that cycle: an inversion has period 2.
    for (int round = 0; round < 60; ++round) {
        const int32_t w = 1 + random() % 4, h = 1 + random() % 3;
        Image start = RandomImage(random, w, h);
        ConvolutionKernel k = round % 3 == 0   ? Kernel({0, 0, 0, 0, -1, 0, 0, 0, 0}, 1, 255)
                              : round % 3 == 1 ? Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9)
                                               : RandomKernel(random);
        const int32_t count = 1 + random() % 40;
        Image stepped = start, counted = start;
        for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(Convolve(stepped.Rows(), k, 1));
        ASSERT_TRUE(Convolve(counted.Rows(), k, count));
        ASSERT_EQ(counted.bytes, stepped.bytes) << round << " count " << count;
    }
    // 10^9 passes over a 1 x 1 image come back at once: the inversion's even
    // count is the image itself, an odd one its inverse.
    Image one(1, 1);
    one.At(0, 0, 0) = 10;
    const ConvolutionKernel invert = Kernel({0, 0, 0, 0, -1, 0, 0, 0, 0}, 1, 255);
    ASSERT_TRUE(Convolve(one.Rows(), invert, 1000000000));
    EXPECT_EQ(one.At(0, 0, 0), 10);
    ASSERT_TRUE(Convolve(one.Rows(), invert, 1000000001));
    EXPECT_EQ(one.At(0, 0, 0), 245);
    Image wide(30000, 1);
    wide.At(15000, 0, 1) = 200;
    ASSERT_TRUE(Convolve(wide.Rows(), Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9), 1000000000));
    EXPECT_EQ(wide.At(15000, 0, 1), 0);  // a blur of one dot settles at black
}

}  // namespace
