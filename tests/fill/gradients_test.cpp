// The gradients' arithmetic, bit for bit: the worked values, then seeded
// random areas and colours against a plain evaluation of the formulas, one
// pixel at a time, written here from the definitions (floats where the
// definition rounds to a float, doubles for the channels).
#include "fill/gradients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "sdk/host_image.h"

namespace {

constexpr uint32_t kUntouched = 0x5A5A5A;

std::unique_ptr<HostImage> Image(int32_t width, int32_t height) {
    auto image = std::make_unique<HostImage>();
    image->Create(width, height, HostImage::GetPrototype(24));
    image->Fill(kUntouched);
    return image;
}

uint32_t Byte(uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

// v = A + (B - A) * k in double, truncated toward zero, low 8 bits.
uint32_t Mix(uint32_t a, uint32_t b, float k) {
    uint32_t colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = double(Byte(a, shift)) + (double(Byte(b, shift)) - Byte(a, shift)) * k;
        colour |= uint32_t(int64_t(v) & 0xFF) << shift;
    }
    return colour;
}

uint32_t Linear(uint32_t a, uint32_t b, int32_t vertical, int32_t x1, int32_t y1, int32_t x2,
                int32_t y2, int32_t x, int32_t y) {
    const int32_t span = vertical ? y2 - y1 : x2 - x1;
    if (span == 0) return a & 0xFFFFFF;
    const float t = float(vertical ? y : x) / float(span);
    return Mix(a, b, t);
}

uint32_t Radial(uint32_t a, uint32_t b, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x,
                int32_t y) {
    const float rx = 0.5f * float(x2 - x1), ry = 0.5f * float(y2 - y1);
    if (rx == 0 || ry == 0) return a & 0xFFFFFF;
    const float ux = (float(x) - rx) / rx, uy = (float(y) - ry) / ry;
    const float uxSquared = ux * ux, uySquared = uy * uy;
    const float sum = uxSquared + uySquared;
    const float d = std::sqrt(sum);
    return Mix(a, b, d > 1 ? 1.0f : d);
}

TEST(Gradients, WorkedValues) {
    auto image = Image(11, 11);
    CFillDirEx linear(0x000000, 0xFFFFFF, 0);
    ASSERT_EQ(linear.FillArea(image.get(), 0, 0, 10, 10, 0), 1);
    EXPECT_EQ(image->GetPixel(5, 3), 0x7F7F7Fu);  // t = 0.5: 127.5 truncated
    EXPECT_EQ(image->GetPixel(10, 3), 0xFFFFFFu);
    EXPECT_EQ(image->GetPixel(0, 3), 0x000000u);

    CFillRadial radial(0x000000, 0xFFFFFF);
    ASSERT_EQ(radial.FillArea(image.get(), 0, 0, 10, 10, 0), 1);
    EXPECT_EQ(image->GetPixel(5, 5), 0x000000u);
    EXPECT_EQ(image->GetPixel(10, 5), 0xFFFFFFu);
    EXPECT_EQ(image->GetPixel(5, 0), 0xFFFFFFu);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(image->GetPixel(7, 5), 0x666666u);  // ux = 0.4: 102
}

TEST(Gradients, EdgeCases) {
    auto image = Image(40, 30);
    // Equal colours: one colour everywhere.
    CFillDirEx(0x123456, 0x123456, 0).FillArea(image.get(), 0, 0, 39, 29, 0);
    CFillRadial(0x123456, 0x123456).FillArea(image.get(), 0, 0, 39, 14, 0);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(image->GetPixel(x, y), 0x123456u);
    }
    // 255 to 0 in one channel: 127 at t = 0.5, truncated, not rounded.
    CFillDirEx(0x0000FF, 0x000000, 0).FillArea(image.get(), 0, 0, 10, 0, 0);
    EXPECT_EQ(image->GetPixel(5, 0), 0x00007Fu);
    // Vertical: every pixel of a row alike; any non-zero value is vertical.
    for (int32_t vertical : {1, -7, INT32_MIN}) {
        CFillDirEx(0xFF0000, 0x00FF00, vertical).FillArea(image.get(), 0, 0, 39, 29, 0);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 1; x < 40; ++x)
                ASSERT_EQ(image->GetPixel(x, y), image->GetPixel(0, y));
        }
        EXPECT_EQ(image->GetPixel(7, 0), 0xFF0000u);
        EXPECT_EQ(image->GetPixel(7, 29), 0x00FF00u);
    }
    // The fourth byte counts for nothing, and painted pixels carry 0 there.
    auto other = Image(40, 30);
    CFillRadial(0xAB102030, 0x7F405060).FillArea(image.get(), 0, 0, 39, 29, 0);
    CFillRadial(0x00102030, 0x00405060).FillArea(other.get(), 0, 0, 39, 29, 0);
    const uint8_t* a = image->LockBuffer();
    const uint8_t* b = other->LockBuffer();
    for (int32_t y = 0; y < 30; ++y) {
        ASSERT_EQ(memcmp(a + y * image->GetPitch(), b + y * other->GetPitch(), 120), 0) << y;
    }
    // The corners of a radial gradient are colour B exactly.
    for (int32_t size : {2, 3, 10, 29}) {
        CFillRadial(0x010203, 0xFEFDFC).FillArea(image.get(), 0, 0, size, size, 0);
        EXPECT_EQ(image->GetPixel(0, 0), 0xFEFDFCu) << size;
        EXPECT_EQ(image->GetPixel(size, 0), 0xFEFDFCu) << size;
        EXPECT_EQ(image->GetPixel(0, size), 0xFEFDFCu) << size;
        EXPECT_EQ(image->GetPixel(size, size), 0xFEFDFCu) << size;
    }
}

// A span of 0 would divide by zero (t infinite, or 0/0): colour A instead.
TEST(Gradients, AZeroSpanPaintsColourA) {
    auto image = Image(20, 10);
    CFillDirEx(0xAA112233, 0x445566, 0).FillArea(image.get(), 0, 2, 0, 7, 0);  // one column
    CFillDirEx(0x778899, 0x445566, 1).FillArea(image.get(), 3, 4, 9, 4, 0);    // one row
    CFillRadial(0x010101, 0xFFFFFF).FillArea(image.get(), 12, 0, 12, 9, 0);    // rx = 0
    CFillRadial(0x020202, 0xFFFFFF).FillArea(image.get(), 14, 5, 19, 5, 0);    // ry = 0
    for (int32_t y = 2; y <= 7; ++y) EXPECT_EQ(image->GetPixel(0, y), 0x112233u);
    for (int32_t x = 3; x <= 9; ++x) EXPECT_EQ(image->GetPixel(x, 4), 0x778899u);
    for (int32_t y = 0; y <= 9; ++y) EXPECT_EQ(image->GetPixel(12, y), 0x010101u);
    for (int32_t x = 14; x <= 19; ++x) EXPECT_EQ(image->GetPixel(x, 5), 0x020202u);
    // x1 > x2 or y1 > y2: nothing; a null target: nothing; always 1.
    auto blank = Image(5, 5);
    EXPECT_EQ(CFillDirEx(0, 0xFFFFFF, 0).FillArea(blank.get(), 4, 0, 3, 4, 0), 1);
    EXPECT_EQ(CFillRadial(0, 0xFFFFFF).FillArea(blank.get(), 0, 4, 4, 3, 0), 1);
    EXPECT_EQ(CFillRadial(0, 0xFFFFFF).FillArea(nullptr, 0, 0, 4, 4, 0), 1);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(blank->GetPixel(x, y), kUntouched);
    }
}

// Measured from 0, not from the area: an area elsewhere gets t beyond 0..1,
// not clamped, its channels wrapping to their low 8 bits.
TEST(Gradients, TIsNotClampedAndChannelsWrap) {
    auto image = Image(30, 1);
    CFillDirEx(0x000000, 0x0000FF, 0).FillArea(image.get(), 10, 0, 20, 0, 0);  // span 10
    EXPECT_EQ(image->GetPixel(20, 0), 0x0000FEu);  // t = 2: 510, low byte 254
    EXPECT_EQ(image->GetPixel(15, 0), 0x00007Eu);  // t = 1.5: 382.5, 382 - 256
    auto negative = Image(30, 1);
    CFillDirEx(0x000000, 0x0000FF, 0).FillArea(negative.get(), -20, 0, 29, 0, 0);  // span 49
    // t = 5/49 at x = 5; at x = 0 colour A.
    EXPECT_EQ(negative->GetPixel(0, 0), 0u);
    EXPECT_EQ(negative->GetPixel(5, 0), uint32_t(int64_t(255.0 * double(5.0f / 49.0f)) & 0xFF));

    // Far from 0 with a span of 1 the channel leaves the 32-bit range:
    // 255 * 8 500 000 still keeps its low 8 bits.
    auto wide = std::make_unique<HostImage>();
    ASSERT_TRUE(wide->Create(8500001, 1, HostImage::GetPrototype(24)));
    CFillDirEx(0x000000, 0x0000FF, 0).FillArea(wide.get(), 8499999, 0, 8500000, 0, 0);
    EXPECT_EQ(wide->GetPixel(8500000, 0), uint32_t((int64_t(255) * 8500000) & 0xFF));
}

TEST(Gradients, RandomAreasEqualThePlainFormulas) {
    std::mt19937 random(1217);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = pick(1, 70), height = pick(1, 50);
        auto image = Image(width, height);
        if (pick(0, 3) == 0) image->SetClipRect(pick(0, 10), pick(0, 10), pick(5, 70), pick(5, 50));
        const ImageRect clip = image->GetClipRect();
        const int32_t x1 = pick(-20, width), y1 = pick(-20, height);
        const int32_t x2 = x1 + pick(-2, 80), y2 = y1 + pick(-2, 60);
        const uint32_t a = uint32_t(random()), b = uint32_t(random());
        const bool radial = pick(0, 1);
        const int32_t vertical = pick(0, 2) == 0 ? 0 : pick(0, 1) ? 1 : int32_t(random());
        if (radial) {
            CFillRadial(a, b).FillArea(image.get(), x1, y1, x2, y2, 0);
        } else {
            CFillDirEx(a, b, vertical).FillArea(image.get(), x1, y1, x2, y2, 0);
        }
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const bool painted = x >= x1 && x <= x2 && y >= y1 && y <= y2 && x >= clip.left &&
                                     x < clip.right && y >= clip.top && y < clip.bottom;
                const uint32_t want = !painted ? kUntouched
                                      : radial ? Radial(a, b, x1, y1, x2, y2, x, y)
                                               : Linear(a, b, vertical, x1, y1, x2, y2, x, y);
                ASSERT_EQ(image->GetPixel(x, y), want)
                    << (radial ? "radial" : "linear") << " at " << x << "," << y << " area " << x1
                    << "," << y1 << "," << x2 << "," << y2;
            }
        }
    }
}

}  // namespace
