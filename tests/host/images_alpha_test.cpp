// The alpha plane and the transparent colour through the host: creating,
// editing, reading and removing the plane, the transparent colour of the
// editing image and of the next image created with a size.
#include <random>
#include <vector>

#include "images_support.h"

namespace {

using namespace images_test;

class ImagesAlpha : public ImagesTest {
protected:
    // Image 0: 20 × 10, editing and current, black with a white 5 × 5 square
    // at (2, 3).
    void SetUp() override {
        ImagesTest::SetUp();
        AddImage(20, 10);
        Act(act::kSetEditingImage, {N(0)});
        Act(act::kSetCurrentImage, {N(0)});
        Image(0)->FillRect(2, 3, 5, 5, kWhite);
        ClearRedraw();
    }
    int32_t AlphaAt(int32_t x, int32_t y) { return Exp(exp::kAlphaAt, Ints({x, y})); }
    // Every position of the plane whose value is `value`.
    std::vector<std::pair<int32_t, int32_t>> PlaneWith(int32_t value) {
        std::vector<std::pair<int32_t, int32_t>> where;
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                if (AlphaAt(x, y) == value) where.emplace_back(x, y);
            }
        }
        return where;
    }
    static std::vector<std::pair<int32_t, int32_t>> Block(int32_t x1, int32_t y1, int32_t x2,
                                                          int32_t y2) {
        std::vector<std::pair<int32_t, int32_t>> where;
        for (int32_t y = y1; y < y2; ++y) {
            for (int32_t x = x1; x < x2; ++x) where.emplace_back(x, y);
        }
        return where;
    }
};

// ---- Without a plane: the transparent colour stands for alpha 0 -------------------------------

TEST_F(ImagesAlpha, AlphaWithoutAPlaneComesFromTheTransparentColour) {
    EXPECT_FALSE(Cnd(cnd::kHasAlpha).truth);
    EXPECT_EQ(AlphaAt(0, 0), 0) << "black is the transparent colour";
    EXPECT_EQ(AlphaAt(3, 4), 255);
    EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({0, 3, 4})), 255);
    Act(act::kSetTransparentColor, {C(kWhite), N(0)});
    EXPECT_EQ(AlphaAt(0, 0), 255);
    EXPECT_EQ(AlphaAt(3, 4), 0);
}

// ---- Creating the plane ------------------------------------------------------------------------

// Like every alpha action, keeping the transparency writes the plane only
// inside the image's clipping rectangle.
TEST_F(ImagesAlpha, CreateWithKeepStaysInsideTheClippingRectangle) {
    Act(act::kSetClipRect, {N(0), N(0), N(5), N(10)});
    Act(act::kCreateAlpha, {N(1)});
    EXPECT_EQ(PlaneWith(255), Block(2, 3, 5, 8)) << "columns 5 and 6 of the square lie outside";
    Act(act::kClearClipRect);
    Act(act::kCreateAlpha, {N(1)});
    EXPECT_EQ(PlaneWith(255), Block(2, 3, 7, 8));
}

TEST_F(ImagesAlpha, CreateWithKeepMakesEveryOtherColourOpaque) {
    Act(act::kCreateAlpha, {N(1)});
    EXPECT_TRUE(Cnd(cnd::kHasAlpha).truth);
    EXPECT_EQ(PlaneWith(255), Block(2, 3, 7, 8)) << "the white square";
    EXPECT_EQ(PlaneWith(0).size(), size_t(200 - 25)) << "black keeps the new plane's value";
    EXPECT_FALSE(Redraw()) << "keeping the transparency asks for no redraw";
}

// Seeded random images of widths around the 16-pixel steps of the row
// scan: runs of the transparent colour, of colours one byte off it and of
// others, an existing plane or none, a clipping rectangle or none. The
// plane Keep leaves is the plain per-pixel rule's: 255 inside the
// rectangle where the pixel is not of the transparent colour, elsewhere
// what the plane had.
TEST_F(ImagesAlpha, CreateWithKeepEqualsThePerPixelRuleOnRandomImages) {
    std::mt19937 random(19);
    for (int round = 0; round < 60; ++round) {
        const int32_t widths[] = {1, 15, 16, 17, 33, 48, 95};
        const int32_t w = random() % 2 ? widths[random() % 7] : 1 + int32_t(random() % 120);
        const int32_t h = 1 + int32_t(random() % 5);
        Act(act::kDeleteAllImages);
        AddImage(w, h);
        Act(act::kSetEditingImage, {N(0)});
        HostImage* image = Image(0);
        ASSERT_NE(image, nullptr);
        const uint32_t transparent = random() & 0xFFFFFF;
        Act(act::kSetTransparentColor, {C(transparent | 0x5A000000), N(0)});
        ASSERT_EQ(image->GetTransparentColor(), transparent);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w;) {
                const int32_t run = 1 + int32_t(random() % (random() % 2 ? 30 : 3));
                const int kind = int(random() % 4);
                for (int32_t i = 0; i < run && x < w; ++i, ++x) {
                    uint32_t colour = transparent;
                    if (kind == 1) colour ^= 1u << (random() % 24);
                    if (kind >= 2) colour = random() & 0xFFFFFF;
                    image->SetPixel(x, y, colour);
                }
            }
        }
        std::vector<uint8_t> before(size_t(w) * size_t(h), 0);
        if (random() % 2) {
            ASSERT_TRUE(image->CreateAlpha());
            uint8_t* plane = image->LockAlpha();
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    before[size_t(y) * size_t(w) + size_t(x)] = uint8_t(random());
                    plane[y * image->GetAlphaPitch() + x] =
                        before[size_t(y) * size_t(w) + size_t(x)];
                }
            }
            image->UnlockAlpha();
        }
        ImageRect clip{0, 0, w, h};
        if (random() % 2) {
            clip = {int32_t(random() % uint32_t(w)), int32_t(random() % uint32_t(h)), 0, 0};
            clip.right = clip.left + 1 + int32_t(random() % uint32_t(w - clip.left));
            clip.bottom = clip.top + 1 + int32_t(random() % uint32_t(h - clip.top));
            Act(act::kSetClipRect, {N(clip.left), N(clip.top), N(clip.right), N(clip.bottom)});
        }
        Act(act::kCreateAlpha, {N(1)});
        ASSERT_TRUE(image->HasAlpha());
        const uint8_t* plane = image->LockAlpha();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const uint8_t expected = inside && image->GetPixelValue(x, y) != transparent
                                             ? 255
                                             : before[size_t(y) * size_t(w) + size_t(x)];
                ASSERT_EQ(plane[y * image->GetAlphaPitch() + x], expected)
                    << "round " << round << " at " << x << ", " << y << " of " << w << " x " << h;
            }
        }
        image->UnlockAlpha();
        Act(act::kClearClipRect);
    }
}

TEST_F(ImagesAlpha, CreateWithoutKeepRedrawsOnlyWhenItMadeAPlane) {
    Act(act::kCreateAlpha, {N(0)});
    EXPECT_TRUE(Cnd(cnd::kHasAlpha).truth);
    EXPECT_TRUE(Redraw());
    Act(act::kClearAlpha, {N(77)});
    ClearRedraw();
    Act(act::kCreateAlpha, {N(0)});
    EXPECT_FALSE(Redraw());
    EXPECT_EQ(PlaneWith(77).size(), 200u) << "an existing plane is left alone";
    // Keep on an existing plane marks the non-transparent pixels only.
    Act(act::kCreateAlpha, {N(1)});
    EXPECT_EQ(PlaneWith(255), Block(2, 3, 7, 8));
    EXPECT_EQ(PlaneWith(77).size(), size_t(200 - 25));
}

// ---- Editing the plane
// ----------------------------------------------------------------------------

TEST_F(ImagesAlpha, SetClearRectangleOnThePlane) {
    Act(act::kCreateAlpha, {N(0)});
    Act(act::kClearAlpha, {N(10)});
    EXPECT_EQ(PlaneWith(10).size(), 200u);
    Act(act::kSetAlpha, {N(4), N(5), N(200)});
    EXPECT_EQ(AlphaAt(4, 5), 200);
    Act(act::kSetAlpha, {N(4), N(6), N(300)});
    EXPECT_EQ(AlphaAt(4, 6), 300 & 0xFF) << "the plane keeps the low byte";
    Act(act::kSetAlpha, {N(4), N(7), N(-1)});
    EXPECT_EQ(AlphaAt(4, 7), 255);
    Act(act::kClearAlpha, {N(0)});
    // Corners in any order; the larger corner's column and row stay outside.
    Act(act::kAlphaRectangle, {N(10), N(10), N(5), N(5), N(99)});
    EXPECT_EQ(PlaneWith(99), Block(5, 5, 10, 10));
    Act(act::kAlphaRectangle, {N(1), N(1), N(1), N(8), N(50)});
    EXPECT_TRUE(PlaneWith(50).empty()) << "zero width";
    EXPECT_TRUE(Redraw());
}

TEST_F(ImagesAlpha, RectangleCornersFarOutsideAreClipped) {
    Act(act::kCreateAlpha, {N(0)});
    Act(act::kAlphaRectangle, {N(INT32_MIN), N(INT32_MIN), N(INT32_MAX), N(INT32_MAX), N(42)});
    EXPECT_EQ(PlaneWith(42).size(), 200u);
    Act(act::kClearAlpha, {N(0)});
    Act(act::kAlphaRectangle, {N(INT32_MAX), N(3), N(18), N(INT32_MIN), N(42)});
    EXPECT_EQ(PlaneWith(42), Block(18, 0, 20, 3));
    for (int32_t v : HostileInts()) {
        Act(act::kSetAlpha, {N(v), N(Flip(v)), N(7)});
        Act(act::kAlphaRectangle, {N(v), N(v), N(Flip(v)), N(v / 2), N(7)});
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(ImagesAlpha, ActionsNeedingAPlaneDoNothingWithoutOne) {
    Act(act::kSetAlpha, {N(1), N(1), N(9)});
    Act(act::kClearAlpha, {N(9)});
    Act(act::kAlphaRectangle, {N(0), N(0), N(5), N(5), N(9)});
    Act(act::kAlphaLine, {N(0), N(0), N(5), N(5), N(9)});
    Act(act::kRemoveAlpha);
    EXPECT_FALSE(Cnd(cnd::kHasAlpha).truth);
    EXPECT_FALSE(Redraw());
    EXPECT_EQ(AlphaAt(1, 1), 0);
}

TEST_F(ImagesAlpha, LineOnThePlaneIsOnePixelThick) {
    Act(act::kCreateAlpha, {N(0)});
    // Along a row: one pixel per column from the start, the low byte as value,
    // nothing off the row (whether the end pixel is drawn is the library's rule).
    Act(act::kAlphaLine, {N(2), N(1), N(12), N(1), N(0x1C8)});
    const auto row = PlaneWith(0xC8);
    ASSERT_GE(row.size(), 10u);
    ASSERT_LE(row.size(), 11u);
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i], std::make_pair(int32_t(2 + i), 1));
    EXPECT_EQ(PlaneWith(0).size(), 200u - row.size());
    // A diagonal: exactly the pixels (i, i).
    Act(act::kClearAlpha, {N(0)});
    Act(act::kAlphaLine, {N(0), N(0), N(9), N(9), N(255)});
    const auto diagonal = PlaneWith(255);
    ASSERT_GE(diagonal.size(), 9u);
    ASSERT_LE(diagonal.size(), 10u);
    for (size_t i = 0; i < diagonal.size(); ++i) {
        EXPECT_EQ(diagonal[i], std::make_pair(int32_t(i), int32_t(i)));
    }
    EXPECT_TRUE(Redraw());
}

// ---- Removing the plane ------------------------------------------------------------------------

TEST_F(ImagesAlpha, RemoveKeepsColoursAndTheTransparentColour) {
    Act(act::kSetTransparentColor, {C(kWhite), N(0)});
    Act(act::kCreateAlpha, {N(0)});
    Act(act::kClearAlpha, {N(5)});
    ClearRedraw();
    Act(act::kRemoveAlpha);
    EXPECT_FALSE(Cnd(cnd::kHasAlpha).truth);
    EXPECT_TRUE(Redraw());
    EXPECT_EQ(Exp(exp::kTranspColor), int32_t(kWhite));
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({3, 4})), int32_t(kWhite));
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({0, 0})), int32_t(kBlack));
    EXPECT_EQ(Exp(exp::kWidth), 20);
    EXPECT_EQ(AlphaAt(3, 4), 0) << "back to the transparent colour's rule";
}

// Only the plane goes: the image is not made anew, so its clipping rectangle
// stays and still limits drawing.
TEST_F(ImagesAlpha, RemoveKeepsTheClippingRectangle) {
    Act(act::kSetClipRect, {N(0), N(0), N(5), N(10)});
    Act(act::kCreateAlpha, {N(0)});
    Act(act::kRemoveAlpha);
    ASSERT_FALSE(Cnd(cnd::kHasAlpha).truth);
    Act(act::kClearWithColor, {C(kRed)});
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({4, 9})), int32_t(kRed));
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({5, 0})), int32_t(kBlack)) << "outside the rectangle";
}

TEST_F(ImagesAlpha, ImgAlphaAtReadsAnyImageOfTheList) {
    AddImage(4, 4);
    Image(1)->CreateAlpha();
    HostImage* plane = Image(1)->GetAlphaImage();
    plane->SetPixel(1, 2, 123);
    Image(1)->ReleaseAlphaImage(plane);
    EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({1, 1, 2})), 123);
    EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({1, 0, 0})), 0);
    for (int32_t index : {2, -1, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(Exp(exp::kImgAlphaAt, Ints({index, 1, 2})), 0) << index;
    }
    EXPECT_EQ(AlphaAt(3, 4), 255) << "the editing image has no plane";
}

// ---- The transparent colour ---------------------------------------------------------------------

TEST_F(ImagesAlpha, SetTransparentColourWithAndWithoutReplacing) {
    Act(act::kSetTransparentColor, {C(kRed), N(0)});
    EXPECT_EQ(Exp(exp::kTranspColor), int32_t(kRed));
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({0, 0})), int32_t(kBlack));
    EXPECT_TRUE(Redraw());
    // Replacing turns the pixels of the old transparent colour into the new.
    Act(act::kSetTransparentColor, {C(kBlack), N(0)});
    Act(act::kSetTransparentColor, {C(kGreen), N(1)});
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({0, 0})), int32_t(kGreen));
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({3, 4})), int32_t(kWhite));
    EXPECT_EQ(Exp(exp::kTranspColor), int32_t(kGreen));
    // The top byte is no part of it.
    Act(act::kSetTransparentColor, {C(0xFF00FF00), N(0)});
    EXPECT_EQ(Exp(exp::kTranspColor), int32_t(kGreen));
}

TEST_F(ImagesAlpha, TransparentColourWaitsForTheNextImageWithASize) {
    Act(act::kDeleteAllImages);
    Act(act::kSetTransparentColor, {C(kMagenta), N(1)});
    AddImage(0, 0);  // no size: the colour keeps waiting
    AddImage(4, 4);
    AddImage(4, 4);
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({1, 2, 2})), int32_t(kMagenta));
    EXPECT_EQ(Image(1)->GetTransparentColor(), kMagenta);
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({2, 2, 2})), int32_t(kBlack));
    EXPECT_EQ(Image(2)->GetTransparentColor(), kBlack);
    // Insert takes it too.
    Act(act::kSetTransparentColor, {C(kBlue), N(0)});
    Act(act::kInsertImage, {N(0), N(3), N(3)});
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({0, 1, 1})), int32_t(kBlue));
    EXPECT_EQ(Image(0)->GetTransparentColor(), kBlue);
}

TEST_F(ImagesAlpha, TransparentColourOnAUsableImageEndsTheWait) {
    Act(act::kSetTransparentColor, {C(kMagenta), N(0)});
    AddImage(4, 4);
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({1, 0, 0})), int32_t(kBlack));
    EXPECT_EQ(Image(1)->GetTransparentColor(), kBlack);
}

TEST_F(ImagesAlpha, TransparentColourWaitsThroughAnImageTooLargeToCreate) {
    Act(act::kDeleteAllImages);
    Act(act::kSetTransparentColor, {C(kRed), N(0)});
    AddImage(100000, 100000);
    AddImage(2, 2);
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({1, 0, 0})), int32_t(kRed));
}

}  // namespace
