// HostImage as a plug-in compiles it: this target sees sdk/host_image.h and
// the mmfs2 header only, never the library's private headers, so everything
// below goes through the exported operations, on objects laid out by the
// header's one pointer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "mmfs2/mmfs2.h"

namespace {

// What the plug-in relies on when it places images in its own records and on
// its stack: one pointer, standard layout, nothing else.
static_assert(sizeof(HostImage) == sizeof(void*));
static_assert(alignof(HostImage) == alignof(void*));
static_assert(std::is_standard_layout_v<HostImage>);

// A record of the plug-in's own with an image between two fields of its own.
struct PluginRecord {
    uint32_t before = 0x11111111;
    HostImage image;
    uint32_t after = 0x22222222;
};
static_assert(offsetof(PluginRecord, image) == 4);
static_assert(offsetof(PluginRecord, after) == 4 + sizeof(void*));

TEST(HostImageContract, AnImageInAPlugInRecordWorksThroughTheOperations) {
    PluginRecord record;
    HostImage& image = record.image;
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.LockBuffer(), nullptr);
    ASSERT_TRUE(image.Create(5, 3, HostImage::GetPrototype(24)));
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(image.GetDepth(), 24);
    EXPECT_EQ(image.GetPitch(), -16);  // 15 bytes padded to 16, bottom-up

    // Pixels land where the contract's layout says: row y at top + y * pitch.
    image.Fill(0x00332211);
    image.SetPixel(4, 2, 0x00CCBBAA);
    uint8_t* top = image.LockBuffer();
    ASSERT_NE(top, nullptr);
    const uint8_t* pixel = top + 2 * image.GetPitch() + 4 * 3;
    EXPECT_EQ(pixel[0], 0xCC);  // blue, green, red
    EXPECT_EQ(pixel[1], 0xBB);
    EXPECT_EQ(pixel[2], 0xAA);
    EXPECT_EQ(top[0], 0x33);
    image.UnlockBuffer(top);
    EXPECT_EQ(image.GetPixel(4, 2), 0x00CCBBAAu);
    EXPECT_EQ(image.GetPixelValue(0, 0), 0x00332211u);

    image.SetTransparentColor(0xFF00FF00);
    EXPECT_EQ(image.GetTransparentColor(), 0x0000FF00u);
    image.SetClipRect(1, 1, 3, 9);
    const ImageRect clip = image.GetClipRect();
    EXPECT_EQ(clip.left, 1);
    EXPECT_EQ(clip.top, 1);
    EXPECT_EQ(clip.right, 3);
    EXPECT_EQ(clip.bottom, 3);

    ASSERT_TRUE(image.CreateAlpha());
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlphaPitch(), 5);
    HostImage* plane = image.GetAlphaImage();
    ASSERT_NE(plane, nullptr);
    plane->Fill(200);  // within the shared clipping rectangle only
    image.ReleaseAlphaImage(plane);
    const uint8_t* alpha = image.LockAlpha();
    EXPECT_EQ(alpha[1 * 5 + 1], 200);
    EXPECT_EQ(alpha[1 * 5 + 3], 0);
    image.UnlockAlpha();

    // An image of the plug-in's heap copies one of its record.
    auto copy = std::make_unique<HostImage>();
    ASSERT_TRUE(copy->CopyFrom(image));
    EXPECT_EQ(copy->GetPixel(4, 2), 0x00CCBBAAu);
    EXPECT_EQ(copy->GetTransparentColor(), 0x0000FF00u);
    EXPECT_TRUE(copy->HasAlpha());

    EXPECT_EQ(record.before, 0x11111111u);
    EXPECT_EQ(record.after, 0x22222222u);
}

struct OneImageBank {
    ApplicationRecord record{&OneImageBank::Find, this};
    HostImage stored;

    static HostImage* KANVO_STDCALL Find(ApplicationRecord* application, uint16_t handle) {
        return handle == 1 ? &static_cast<OneImageBank*>(application->hostContext)->stored
                           : nullptr;
    }
};

// The plug-in gives the library sizeof(HostImage) bytes and no more: every
// kind of operation, the lent alpha plane and a bank loan included, leaves
// the bytes on either side of the object as they were.
TEST(HostImageContract, TheLibraryWritesNothingBeyondTheObject) {
    constexpr size_t kGuard = 16;
    constexpr uint8_t kPattern = 0xA5;
    alignas(alignof(HostImage)) uint8_t memory[kGuard + sizeof(HostImage) + kGuard];
    memset(memory, kPattern, sizeof memory);
    auto guardsIntact = [&] {
        for (size_t i = 0; i < kGuard; ++i) {
            if (memory[i] != kPattern || memory[kGuard + sizeof(HostImage) + i] != kPattern) {
                return false;
            }
        }
        return true;
    };
    HostImage* image = new (memory + kGuard) HostImage;
    ASSERT_TRUE(guardsIntact());

    ASSERT_TRUE(image->Create(40, 30, HostImage::GetPrototype(24)));
    image->SetTransparentColor(0x123456);
    image->SetClipRect(2, 2, 38, 28);
    image->Fill(0xFFFFFF);
    image->FillRect(5, 5, 10, 10, 0x0000FF);
    image->SetPixel(1, 1, 0x00FF00);
    image->SetPixelFast(3, 3, 0x00FF00);
    image->Line(0, 0, 39, 29, 3, 0x000000);
    image->Rectangle(4, 4, 20, 20, 0x00FFFF, 2, 0xFF0000, true);
    image->Ellipse(10, 10, 35, 25, 0xFF00FF, 1, 0x000000, true);
    const int32_t points[] = {20, 2, 38, 27, 2, 27};
    image->Polygon(points, 3, 0x808080, 1, 0x202020, true);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    image->FloodFill(30, 5, &x1, &y1, &x2, &y2, 0x00AA00, true, 10);
    image->ReplaceColor(0x111111, 0x00AA00);
    EXPECT_TRUE(guardsIntact()) << "after drawing";

    ASSERT_TRUE(image->CreateAlpha());
    HostImage* plane = image->GetAlphaImage();
    ASSERT_NE(plane, nullptr);
    plane->FillRect(0, 0, 20, 20, 255);
    image->ReleaseAlphaImage(plane);
    uint8_t mask[4096];
    ASSERT_LE(CreateMask(*image, nullptr, 0), sizeof mask);
    EXPECT_GT(CreateMask(*image, mask, kMaskPlatform), 0u);
    EXPECT_TRUE(guardsIntact()) << "after the alpha plane and the mask";

    HostImage other;
    ASSERT_TRUE(other.Create(7, 9, HostImage::GetPrototype(24)));
    ASSERT_TRUE(image->CopyTo(other));
    ASSERT_TRUE(other.CopyTo(*image));
    ASSERT_TRUE(image->Clone(other, 13, 11));
    ASSERT_TRUE(image->Clone(*image, -1, -1));  // from itself
    ASSERT_TRUE(image->CopyFrom(other));
    image->ClearClipRect();
    image->RemoveAlpha();
    EXPECT_TRUE(guardsIntact()) << "after copies";

    OneImageBank bank;
    ASSERT_TRUE(bank.stored.Create(6, 4, HostImage::GetPrototype(24)));
    ASSERT_TRUE(LockBankImage(&bank.record, 1, *image));
    image->Fill(0x0000FF);
    EXPECT_EQ(bank.stored.GetPixel(5, 3), 0x0000FFu);  // the loan shares the bank's pixels
    UnlockBankImage(&bank.record, 1, *image);
    EXPECT_FALSE(image->IsValid());
    EXPECT_TRUE(guardsIntact()) << "after a bank loan";

    image->Delete();
    image->~HostImage();
    EXPECT_TRUE(guardsIntact()) << "after destruction";
}

}  // namespace
