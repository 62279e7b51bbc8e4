// The alpha plane: created empty (all 0), lent as an 8-bit image that shares
// its memory and its image's clipping rectangle, and never left dangling.
#include <gtest/gtest.h>

#include <memory>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"

namespace {

using mmfs2_test::NewImage;

TEST(HostImageAlpha, ANewPlaneHoldsZeroOnePerPixelTopRowFirst) {
    std::unique_ptr<HostImage> image(NewImage(5, 3));
    ASSERT_TRUE(image->CreateAlpha());
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(image->GetAlphaPitch(), 5);
    const uint8_t* plane = image->LockAlpha();
    for (int i = 0; i < 15; ++i) EXPECT_EQ(plane[i], 0);
    image->UnlockAlpha();
    EXPECT_TRUE(image->CreateAlpha());  // already there: kept
}

TEST(HostImageAlpha, OnlyTwentyFourBitImagesWithPixelsGetAPlane) {
    HostImage empty;
    EXPECT_FALSE(empty.CreateAlpha());
    std::unique_ptr<HostImage> grey(NewImage(2, 2, 0, 8));
    EXPECT_FALSE(grey->CreateAlpha());
}

TEST(HostImageAlpha, TheLentImageSharesThePlane) {
    std::unique_ptr<HostImage> image(NewImage(4, 3));
    ASSERT_TRUE(image->CreateAlpha());
    HostImage* plane = image->GetAlphaImage();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetDepth(), 8);
    EXPECT_EQ(plane->GetWidth(), 4);
    EXPECT_EQ(plane->GetHeight(), 3);
    EXPECT_EQ(plane->GetPitch(), image->GetAlphaPitch());
    EXPECT_FALSE(plane->HasAlpha());
    plane->FillRect(1, 1, 2, 1, 0x1234FF);
    plane->SetPixel(0, 2, 9);
    EXPECT_EQ(image->LockAlpha()[1 * 4 + 1], 0xFF);
    EXPECT_EQ(image->LockAlpha()[1 * 4 + 2], 0xFF);
    EXPECT_EQ(image->LockAlpha()[2 * 4 + 0], 9);
    EXPECT_EQ(plane->GetPixelValue(0, 2), 9u);
    image->ReleaseAlphaImage(plane);
    EXPECT_EQ(image->LockAlpha()[2 * 4 + 0], 9);  // handing back keeps what was drawn
}

TEST(HostImageAlpha, DrawingOnTheLentImageObeysTheImagesClippingRectangle) {
    std::unique_ptr<HostImage> image(NewImage(4, 4));
    ASSERT_TRUE(image->CreateAlpha());
    image->SetClipRect(1, 1, 3, 3);
    HostImage* plane = image->GetAlphaImage();
    ASSERT_NE(plane, nullptr);
    plane->Fill(200);
    image->ReleaseAlphaImage(plane);
    const uint8_t* values = image->LockAlpha();
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(values[y * 4 + x], inside ? 200 : 0) << x << "," << y;
        }
    }
}

// The lent image can't be re-created: the plane's size is its image's.
TEST(HostImageAlpha, TheLentImageRefusesToBeRecreated) {
    std::unique_ptr<HostImage> image(NewImage(4, 4));
    ASSERT_TRUE(image->CreateAlpha());
    HostImage* plane = image->GetAlphaImage();
    ASSERT_NE(plane, nullptr);
    std::unique_ptr<HostImage> other(NewImage(9, 9));
    EXPECT_FALSE(plane->Create(10, 10, HostImage::GetPrototype(8)));
    EXPECT_FALSE(plane->Clone(*other));
    EXPECT_FALSE(plane->CopyFrom(*other));
    plane->Delete();
    EXPECT_TRUE(plane->IsValid());
    EXPECT_EQ(plane->GetWidth(), 4);
    image->ReleaseAlphaImage(plane);
}

// Losing the plane (or all pixels) while it is lent leaves the lent image
// without pixels instead of pointing at freed memory.
TEST(HostImageAlpha, TheLentImageIsEmptiedWhenThePlaneGoes) {
    std::unique_ptr<HostImage> image(NewImage(4, 4));
    ASSERT_TRUE(image->CreateAlpha());
    HostImage* plane = image->GetAlphaImage();
    image->RemoveAlpha();
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_FALSE(plane->IsValid());
    plane->Fill(1);  // no-op, not a write to freed memory
    image->ReleaseAlphaImage(plane);

    ASSERT_TRUE(image->CreateAlpha());
    plane = image->GetAlphaImage();
    image->Delete();
    EXPECT_FALSE(plane->IsValid());
    plane->SetPixel(0, 0, 1);
    image->ReleaseAlphaImage(plane);
    EXPECT_EQ(image->GetAlphaImage(), nullptr);
}

TEST(HostImageAlpha, RecreatingTheImageDropsThePlane) {
    std::unique_ptr<HostImage> image(NewImage(4, 4));
    ASSERT_TRUE(image->CreateAlpha());
    ASSERT_TRUE(image->Create(2, 2, HostImage::GetPrototype(24)));
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_EQ(image->GetAlphaImage(), nullptr);
}

TEST(HostImageAlpha, RepeatedLoansReuseOneImage) {
    std::unique_ptr<HostImage> image(NewImage(4, 4));
    ASSERT_TRUE(image->CreateAlpha());
    HostImage* first = image->GetAlphaImage();
    image->ReleaseAlphaImage(first);
    HostImage* second = image->GetAlphaImage();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->IsValid());
    image->ReleaseAlphaImage(second);
    HostImage stranger;
    image->ReleaseAlphaImage(&stranger);  // not ours: ignored
    image->ReleaseAlphaImage(nullptr);
}

// A filter routine that lends its owner's plane, reads it and hands it back.
// Returns the number of its call; counts the reads that found the value
// written by the call before.
struct PlaneReader {
    HostImage* owner;
    int32_t calls = 0;
    int32_t readsOfTheLastWrite = 0;
};
uint32_t KANVO_STDCALL ReadThePlaneAgain(uint32_t, uint32_t, uintptr_t user) {
    auto* reader = reinterpret_cast<PlaneReader*>(user);
    const int32_t last = reader->calls - 1;  // the pixel the call before wrote
    HostImage* again = reader->owner->GetAlphaImage();
    if (last < 0 || again->GetPixelValue(last % 4, last / 4) == uint32_t(reader->calls)) {
        ++reader->readsOfTheLastWrite;
    }
    reader->owner->ReleaseAlphaImage(again);
    return uint32_t(++reader->calls);
}

// A plane lent again while it is lent (an operation inside another's) is the
// same image with the same memory: only the last loan handed back ends its
// access, and a filter blit writing it is not stopped by the inner loan.
TEST(HostImageAlpha, LoansNest) {
    std::unique_ptr<HostImage> image(NewImage(4, 4));
    ASSERT_TRUE(image->CreateAlpha());
    HostImage* outer = image->GetAlphaImage();
    HostImage* inner = image->GetAlphaImage();
    EXPECT_EQ(outer, inner);
    image->ReleaseAlphaImage(inner);
    ASSERT_TRUE(outer->IsValid());
    outer->SetPixel(1, 1, 9);
    image->ReleaseAlphaImage(outer);
    EXPECT_FALSE(outer->IsValid()) << "the last loan handed back";
    EXPECT_EQ(image->GetAlphaImage()->GetPixelValue(1, 1), 9u);

    // A filter blit onto the plane whose routine lends and reads it.
    HostImage source;
    source.Create(4, 4, HostImage::GetPrototype(24));
    source.Fill(0x000080);
    PlaneReader context{image.get()};
    HostImage* plane = image->GetAlphaImage();
    EXPECT_TRUE(source.FilterBlit(*plane, 0, 0, 0, 0, 4, 4, false, ReadThePlaneAgain,
                                  reinterpret_cast<uintptr_t>(&context)));
    EXPECT_EQ(context.calls, 16);
    EXPECT_EQ(context.readsOfTheLastWrite, 16);
    EXPECT_EQ(plane->GetPixelValue(3, 3), 16u);
    image->ReleaseAlphaImage(plane);

    // The plane going while lent twice empties the view; a new loan works.
    HostImage* first = image->GetAlphaImage();
    image->GetAlphaImage();
    image->RemoveAlpha();
    EXPECT_FALSE(first->IsValid());
    image->ReleaseAlphaImage(first);
    ASSERT_TRUE(image->CreateAlpha());
    HostImage* fresh = image->GetAlphaImage();
    EXPECT_TRUE(fresh->IsValid());
    image->ReleaseAlphaImage(fresh);
    image->ReleaseAlphaImage(first);  // the stale second loan: ignored
    EXPECT_FALSE(fresh->IsValid());
}

}  // namespace
