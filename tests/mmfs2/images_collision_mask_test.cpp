// Collision masks and frame windows of the host image library, tested against
// plain per-pixel references.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "mmfs2/mmfs2.h"

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;

// Asks twice, as a caller of CreateMask does: a null buffer gives the size alone, then the same
// image and flags fill a buffer of that size. An image without pixels has size 0 and comes back as
// an empty vector.
std::vector<uint8_t> BuildMask(const HostImage& image, uint32_t flags = 0) {
    const uint32_t size = CreateMask(image, nullptr, flags);
    std::vector<uint8_t> mask(size, 0xCD);  // no byte may keep this filler
    if (size) {
        EXPECT_EQ(CreateMask(image, mask.data(), flags), size);
    }
    return mask;
}

// Copies the header out, since a byte buffer isn't a header object to point at. The mask must hold
// at least a whole header, so the empty vector of an image without pixels must not come here.
CollisionMaskHeader HeaderOf(const std::vector<uint8_t>& mask) {
    CollisionMaskHeader header{};
    memcpy(&header, mask.data(), sizeof header);
    return header;
}

// The reference reading of one bit of the documented layout.
bool MaskBit(const std::vector<uint8_t>& mask, int32_t x, int32_t y) {
    // Bits run from the highest down, eight pixels to a byte. With lineBytes 4, pixel (17, 1) lies
    // in byte 16 + 4 + 2 = 22, at bit 7 - 1 = 6. The coordinates aren't checked: x may run into
    // the padding of a row, up to lineBytes * 8 - 1, but no further.
    const CollisionMaskHeader h = HeaderOf(mask);
    const uint8_t byte = mask[sizeof h + size_t(y) * size_t(h.lineBytes) + size_t(x / 8)];
    return (byte >> (7 - x % 8)) & 1;
}

// A seeded image of a few colours, the transparent one among them.
void Scribble(HostImage& image, uint32_t seed) {
    std::mt19937 random(seed);
    // 0xFE00FF is one bit away from the transparent colour and must still count as solid, so a
    // comparison that is only nearly exact fails. Black is the transparent colour a new image
    // starts with, and must be solid once magenta has replaced it.
    const uint32_t colours[] = {kMagenta, 0x000000, 0xFE00FF, 0x123456};
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            image.SetPixel(x, y, colours[random() % 4]);
        }
    }
}

// A function of its own returning void, because ASSERT_TRUE leaves by a plain return. A failure
// therefore ends this helper and is recorded, but the calling test runs on.
void Make(HostImage& image, int32_t width, int32_t height) {
    ASSERT_TRUE(image.Create(width, height, HostImage::GetPrototype(24)));
}

}  // namespace

TEST(CollisionMask, SizeIsHeaderPlusRowsOfWholeWords) {
    struct Case {
        int32_t width, height, lineBytes;
    };
    // Rows are rounded up to words of 16 bits: 16 pixels fit one word, 2 bytes, while 17 need two,
    // 4 bytes. 100 pixels need seven words, so 14 bytes a row and 16 + 14 * 7 = 114 for the whole
    // mask.
    for (const Case c : {Case{1, 1, 2}, Case{16, 3, 2}, Case{17, 2, 4}, Case{32, 5, 4},
                         Case{33, 1, 6}, Case{100, 7, 14}}) {
        HostImage image;
        ASSERT_TRUE(image.Create(c.width, c.height, HostImage::GetPrototype(24)));
        const std::vector<uint8_t> mask = BuildMask(image);
        ASSERT_EQ(mask.size(), 16u + size_t(c.lineBytes) * size_t(c.height)) << c.width;
        const CollisionMaskHeader h = HeaderOf(mask);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(h.lineBytes, c.lineBytes);
    }
}

TEST(CollisionMask, ImageWithoutPixelsHasNone) {
    HostImage empty;
    EXPECT_EQ(CreateMask(empty, nullptr, 0), 0u);
    uint8_t untouched[32];
    // A recognisable filler, so that a write into the buffer would show although the size returned
    // is 0.
    memset(untouched, 0x5A, sizeof untouched);
    EXPECT_EQ(CreateMask(empty, untouched, 0), 0u);
    EXPECT_EQ(untouched[0], 0x5A);
}

// Every bit against the pixel it stands for, padding bits clear, on seeded
// images whose widths straddle byte and word edges.
TEST(CollisionMask, BitsFollowTheTransparentColour) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Gives widths from 4 to 36 and heights from 1 to 6. Seed 1 makes 6 x 2, seed 3 makes 16 x
        // 4, exactly one word, and seed 7 makes 36 x 2, which spills into a third word.
        const int32_t width = int32_t(seed * 5 % 37 + 1), height = int32_t(seed % 6 + 1);
        HostImage image;
        Make(image, width, height);
        // Has to follow Make: Create sets the transparent colour back to black.
        image.SetTransparentColor(kMagenta);
        Scribble(image, seed);
        const std::vector<uint8_t> mask = BuildMask(image);
        const CollisionMaskHeader h = HeaderOf(mask);
        for (int32_t y = 0; y < height; ++y) {
            // Runs past the width to the end of the stored row. An image 6 wide has 2 bytes a row,
            // so bits 6 to 15 are checked as padding and must be clear.
            for (int32_t x = 0; x < h.lineBytes * 8; ++x) {
                // The width is tested first, so GetPixel is never asked for a column the image
                // doesn't have.
                const bool solid = x < width && image.GetPixel(x, y) != kMagenta;
                ASSERT_EQ(MaskBit(mask, x, y), solid) << "seed " << seed << " at " << x << "," << y;
            }
        }
    }
}

// An alpha plane hides what it gives alpha 0; the transparent colour stays
// hidden whatever its alpha.
TEST(CollisionMask, AlphaZeroAndTheTransparentColourAreNotSolid) {
    HostImage image;
    Make(image, 6, 1);
    image.SetTransparentColor(kMagenta);
    // Read together with values and expected, column by column: green with alpha 0, 1 and 255,
    // magenta with alpha 255 and 0, green with 0 again. An alpha of 1 is already enough to be
    // solid, and magenta isn't solid even at 255.
    const uint32_t colours[6] = {0x00FF00, 0x00FF00, 0x00FF00, kMagenta, kMagenta, 0x00FF00};
    const uint8_t values[6] = {0, 1, 255, 255, 0, 0};
    for (int32_t x = 0; x < 6; ++x) image.SetPixel(x, 0, colours[x]);
    ASSERT_TRUE(image.CreateAlpha());
    uint8_t* alpha = image.LockAlpha();
    // One copy fills the plane because the image has a single row; with more rows each would have
    // to start at a multiple of GetAlphaPitch.
    memcpy(alpha, values, 6);
    image.UnlockAlpha();
    const std::vector<uint8_t> mask = BuildMask(image);
    const bool expected[6] = {false, true, true, false, false, false};
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(MaskBit(mask, x, 0), expected[x]) << x;
}

TEST(CollisionMask, PlatformKeepsTheTopSolidPixelOfEachColumn) {
    HostImage image;
    Make(image, 9, 6);
    image.SetTransparentColor(kMagenta);
    Scribble(image, 7);
    const std::vector<uint8_t> platform = BuildMask(image, kMaskPlatform);
    EXPECT_EQ(HeaderOf(platform).flags, kMaskPlatform);
    for (int32_t x = 0; x < 9; ++x) {
        // Stays -1 when the whole column is transparent. No y equals it then, so the check below
        // demands a column without a single bit.
        int32_t top = -1;
        for (int32_t y = 0; y < 6 && top < 0; ++y) {
            if (image.GetPixel(x, y) != kMagenta) top = y;
        }
        for (int32_t y = 0; y < 6; ++y)
            EXPECT_EQ(MaskBit(platform, x, y), y == top) << x << "," << y;
    }
}

// ---- Overlap -------------------------------------------------------------------

namespace {

// Takes each pixel of a into the coordinates of b and looks for one that is solid in both. For ax
// = -30 and bx = 29, column 0 of a is column -59 of b and is skipped. The positions are 64-bit so
// that the sums and differences can't overflow.
bool ReferenceOverlap(const std::vector<uint8_t>& a, int64_t ax, int64_t ay,
                      const std::vector<uint8_t>& b, int64_t bx, int64_t by) {
    const CollisionMaskHeader ha = HeaderOf(a), hb = HeaderOf(b);
    for (int32_t y = 0; y < ha.height; ++y) {
        for (int32_t x = 0; x < ha.width; ++x) {
            const int64_t u = ax + x - bx, v = ay + y - by;
            if (u < 0 || v < 0 || u >= hb.width || v >= hb.height) continue;
            if (MaskBit(a, x, y) && MaskBit(b, int32_t(u), int32_t(v))) return true;
        }
    }
    return false;
}

}  // namespace

// Sparse masks wider than a 32-bit word at every offset, so both answers come
// up often and the word-wise scan is checked across word and byte edges.
TEST(CollisionMask, OverlapMatchesPixelByPixelReference) {
    // One generator with a fixed seed feeds sizes, densities, pixels and positions in turn, so
    // adding or removing a draw changes the rounds that follow it.
    std::mt19937 random(2024);
    int32_t overlaps = 0, misses = 0;
    for (int round = 0; round < 400; ++round) {
        HostImage a, b;
        Make(a, int32_t(random() % 90 + 1), int32_t(random() % 12 + 1));
        Make(b, int32_t(random() % 90 + 1), int32_t(random() % 12 + 1));
        // Between 5 and 124 solid pixels in a thousand. Denser masks would overlap nearly whenever
        // their rectangles do, and the bit-by-bit part would hardly be tested.
        const uint32_t perMille = random() % 120 + 5;
        for (HostImage* image : {&a, &b}) {
            image->SetTransparentColor(kMagenta);
            image->Fill(kMagenta);
            for (int32_t y = 0; y < image->GetHeight(); ++y) {
                for (int32_t x = 0; x < image->GetWidth(); ++x) {
                    if (random() % 1000 < perMille) image->SetPixel(x, y, 0x123456);
                }
            }
        }
        const std::vector<uint8_t> ma = BuildMask(a), mb = BuildMask(b);
        // Converted to signed before the subtraction, which would wrap round in unsigned
        // arithmetic. The range is -30 to 29 across and -8 to 7 down, so some pairs don't even
        // touch.
        const int32_t ax = int32_t(random() % 60) - 30, ay = int32_t(random() % 16) - 8;
        const int32_t bx = int32_t(random() % 60) - 30, by = int32_t(random() % 16) - 8;
        const bool expected = ReferenceOverlap(ma, ax, ay, mb, bx, by);
        ASSERT_EQ(CollisionMasksOverlap(ma.data(), ax, ay, mb.data(), bx, by), expected)
            << "round " << round;
        // The same pair the other way round: the answer mustn't depend on which mask comes first.
        ASSERT_EQ(CollisionMasksOverlap(mb.data(), bx, by, ma.data(), ax, ay), expected)
            << "round " << round << ", swapped";
        (expected ? overlaps : misses)++;
    }
    // Guards the test itself: if nearly all rounds gave one answer, a function that always
    // returned it would almost pass.
    EXPECT_GT(overlaps, 40);
    EXPECT_GT(misses, 40);
}

TEST(CollisionMask, OverlapEdgesAndFarPositions) {
    HostImage solid;
    Make(solid, 3, 3);  // black, transparent colour magenta: all solid
    solid.SetTransparentColor(kMagenta);
    const std::vector<uint8_t> m = BuildMask(solid);
    struct Case {
        int32_t ax, ay, bx, by;
        bool overlap;
    };
    // Each mask covers three pixels, so one at 0 ends before 3: an offset of 3 only touches, an
    // offset of 2 both ways shares a single corner pixel. INT32_MAX minus INT32_MIN is 2^32 - 1,
    // which cut to 32 bits becomes -1 and would pass for a neighbour. In the pair near INT32_MAX
    // the right edges lie beyond the 32-bit range, yet the masks do overlap.
    for (const Case c :
         {Case{0, 0, 3, 0, false}, Case{0, 0, 2, 2, true}, Case{0, 0, 0, -3, false},
          Case{0, 0, -2, -2, true}, Case{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, false},
          Case{INT32_MAX - 1, 0, INT32_MAX - 2, 0, true},
          Case{INT32_MIN, INT32_MIN, INT32_MIN + 2, INT32_MIN + 2, true}}) {
        EXPECT_EQ(CollisionMasksOverlap(m.data(), c.ax, c.ay, m.data(), c.bx, c.by), c.overlap)
            << c.ax << "," << c.ay << " / " << c.bx << "," << c.by;
    }
    EXPECT_FALSE(CollisionMasksOverlap(nullptr, 0, 0, m.data(), 0, 0));
}

// ---- Frame windows -----------------------------------------------------------------

namespace {

// The first call asks for the count alone, the second fills a vector of that size; no rectangle
// may be added in between.
std::vector<ImageRect> Region(uint32_t window) {
    std::vector<ImageRect> rects(size_t(GetUpdateRects(window, nullptr, 0)));
    GetUpdateRects(window, rects.data(), int32_t(rects.size()));
    return rects;
}

bool Same(const ImageRect& a, const ImageRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(FrameWindow, UnknownWindowHasNothing) {
    EXPECT_EQ(GetFrameImage(0x7777, 0), nullptr);
    // There is no entry for this identifier, and adding a rectangle must not create one: the count
    // stays 0.
    AddUpdateRect(0x7777, ImageRect{0, 0, 5, 5});
    EXPECT_EQ(GetUpdateRects(0x7777, nullptr, 0), 0);
    HostImage frame;
    Make(frame, 2, 2);
    RegisterFrameWindow(0, &frame);  // 0 names no window
    EXPECT_EQ(GetFrameImage(0, 0), nullptr);
}

TEST(FrameWindow, ImageAndRegionByIdentifier) {
    HostImage frame;
    Make(frame, 64, 48);
    const uint32_t window = 0x1001;
    RegisterFrameWindow(window, &frame);
    // The very address that was registered comes back, not a copy, so the image has to outlive its
    // registration.
    EXPECT_EQ(GetFrameImage(window, 0), &frame);
    EXPECT_EQ(GetFrameImage(window, 1), nullptr);

    AddUpdateRect(window, ImageRect{10, 10, 10, 20});  // empty: ignored
    AddUpdateRect(window, ImageRect{5, 5, 4, 9});      // inverted: ignored
    AddUpdateRect(window, ImageRect{1, 2, 3, 4});
    // Reaches far outside the 64 x 48 frame and is expected back unchanged: the region isn't
    // clipped to the image.
    AddUpdateRect(window, ImageRect{-10, -20, 100, 200});
    std::vector<ImageRect> region = Region(window);
    ASSERT_EQ(region.size(), 2u);
    EXPECT_TRUE(Same(region[0], ImageRect{1, 2, 3, 4}));
    EXPECT_TRUE(Same(region[1], ImageRect{-10, -20, 100, 200}));

    ImageRect first{};
    // With room for one of two rectangles, the first is written and the count still says 2, which
    // tells a caller how large a buffer to come back with.
    EXPECT_EQ(GetUpdateRects(window, &first, 1), 2) << "the count, whatever the capacity";
    EXPECT_TRUE(Same(first, ImageRect{1, 2, 3, 4}));

    ClearUpdateRects(window);
    EXPECT_EQ(GetUpdateRects(window, nullptr, 0), 0);
    UnregisterFrameWindow(window);
    EXPECT_EQ(GetFrameImage(window, 0), nullptr);
}

TEST(FrameWindow, ManyRectanglesCollapseIntoOneCoveringThemAll) {
    HostImage frame;
    Make(frame, 8, 8);
    const uint32_t window = 0x1002;
    RegisterFrameWindow(window, &frame);
    // A staircase going right and up: step 5 is {5, -5, 6, -3}. No step contains another, so the
    // list can't be kept short just by dropping covered rectangles.
    for (int32_t i = 0; i < 1000; ++i) AddUpdateRect(window, ImageRect{i, -i, i + 1, -i + 2});
    std::vector<ImageRect> region = Region(window);
    ASSERT_FALSE(region.empty());
    // Only a bound on the length and the coverage below are demanded, not which rectangles were
    // joined.
    ASSERT_LE(region.size(), 257u);
    for (int32_t i = 0; i < 1000; ++i) {
        bool covered = false;
        for (const ImageRect& r : region) {
            // A single rectangle has to hold the whole step; two that cover it between them don't
            // count.
            covered |= r.left <= i && r.top <= -i && r.right >= i + 1 && r.bottom >= -i + 2;
        }
        ASSERT_TRUE(covered) << i;
    }
    UnregisterFrameWindow(window);
}
