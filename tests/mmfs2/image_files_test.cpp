// ImportImage, ExportImage, the filter list and the inspector, against a
// manager written here: the library's side of the filter contract (storage
// lent while a filter reads, rows handed over to write), whatever filter the
// host has.
#include <gtest/gtest.h>

#include <string>

#include "image_test_support.h"

namespace {

using namespace mmfs2_test;

// A manager of two filters: "Grid" (identifier 7) reads any file name as a
// picture of its name's length × 3 with alpha for names ending in "a", and
// remembers what it was asked to write; "Other" (identifier 9) reads nothing
// and cannot save.
struct TestManager {
    // This has to stay the first member: Of casts the address of the record straight back to the
    // TestManager around it, which works only while both start at the same address.
    ImageFilterManager record{&kRoutines};
    uint32_t lastWriteFilter = 0;
    FilterRaster lastWrite{};
    // The bytes themselves, copied during the Write call. lastWrite keeps just the pointers it was
    // lent, so it serves for comparing sizes, pitches and null, not for reading pixels later.
    std::vector<uint8_t> lastWriteBottomRow;

    static TestManager& Of(ImageFilterManager* m) { return *reinterpret_cast<TestManager*>(m); }

    static int32_t KANVO_STDCALL Count(ImageFilterManager*) { return 2; }
    static const char* KANVO_STDCALL Name(ImageFilterManager*, int32_t i) {
        // An index other than 0 or 1 gives null here and 0 from Id, the same answers the
        // FilterList test expects for -1, 2 and INT32_MIN.
        return i == 0 ? "Grid" : i == 1 ? "Other" : nullptr;
    }
    static uint32_t KANVO_STDCALL Id(ImageFilterManager*, int32_t i) {
        return i == 0 ? 7 : i == 1 ? 9 : 0;
    }
    static const char* const* KANVO_STDCALL Exts(ImageFilterManager*, int32_t i) {
        static const char* const grid[] = {"grd", "GRID", nullptr};
        // Null instead of an empty list, so that GetFilterExtensions has to supply a list of its
        // own: the test reads element 0 of the result without checking the pointer.
        return i == 0 ? grid : nullptr;  // "Other" has no list at all
    }
    // A value other than 1 lets the inspector test tell an answer passed on unchanged from one
    // reduced to true or false.
    static int32_t KANVO_STDCALL CanSave(ImageFilterManager*, int32_t i) { return i == 0 ? 5 : 0; }
    // The picture comes from the name alone: "abcd" gives 4 x 3 without alpha, "alpha" 5 x 3 with
    // it. The pixels live in storage the library lends through allocate, so nothing is freed here.
    // The identifier is written through id without a null check, so ImportImage must supply a real
    // address even when its own caller passed null, as the "xyz" case does.
    static int32_t KANVO_STDCALL Read(ImageFilterManager*, const char* name, uint32_t* id,
                                      FilterRasterStorage* storage) {
        const std::string file = name;
        // The empty name has to be turned away before back() below, which is undefined on an empty
        // string.
        if (file.empty() || file[0] == '!') return 0;
        const bool alpha = file.back() == 'a';
        FilterRaster raster{};
        if (!storage->allocate(storage->context, int32_t(file.size()), 3, alpha, &raster)) return 0;
        // Fails after the storage was lent, when the image may already have its new size; the
        // import must still end without pixels.
        if (file == "refuse-after-storage") return 0;
        for (int32_t y = 0; y < raster.height; ++y) {
            for (int32_t x = 0; x < raster.width; ++x) {
                // pixels is the top row and the pitch is signed, so the same sum works for
                // bottom-up rows, where each step down the picture goes to a lower address.
                uint8_t* p = raster.pixels + y * raster.pitchBytes + 3 * x;
                // Memory order is blue, green, red: pixel (3, 2) gets the bytes 3, 2, 0x80 and
                // reads back as 0x030280.
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 0x80;
                // Column and row both enter the value, so swapped axes would show: (4, 1) gives
                // 41, while (1, 4) would give 14.
                if (raster.alpha)
                    raster.alpha[y * raster.alphaPitchBytes + x] = uint8_t(10 * x + y);
            }
        }
        *id = 7;
        return 1;
    }
    static int32_t KANVO_STDCALL Write(ImageFilterManager* m, const char* name, uint32_t id,
                                       const FilterRaster* raster) {
        // Everything is recorded before the answer is worked out, so a refused write still leaves
        // its trace and a test can tell a refusal from a call that never came.
        TestManager& self = Of(m);
        self.lastWriteFilter = id;
        self.lastWrite = *raster;
        // Starts from the top row and goes height - 1 pitches on; with a negative pitch that is
        // the lowest address of the buffer.
        const uint8_t* bottom = raster->pixels + (raster->height - 1) * raster->pitchBytes;
        self.lastWriteBottomRow.assign(bottom, bottom + 3 * raster->width);
        return std::string(name) != "full" && id == 7;
    }
    static const ImageFilterManagerRoutines kRoutines;
};
// Entries are matched to the fields of the structure by position, so the order here must follow
// its declaration.
const ImageFilterManagerRoutines TestManager::kRoutines = {Count,   Name, Id,   Exts,
                                                           CanSave, Read, Write};

TEST(ImportImage, TheImageBecomesTheFilesPictureWithAlphaWhenItHasSome) {
    TestManager manager;
    HostImage image;
    // Starts with another size and with a plane, so that anything left over from before the import
    // would show in GetWidth or HasAlpha.
    image.Create(50, 50, HostImage::GetPrototype(24));
    image.CreateAlpha();
    // 9 is the identifier of "Other", so a 7 afterwards can only have come from Read.
    uint32_t filter = 9;
    ASSERT_TRUE(ImportImage(&manager.record, "abcd", &image, &filter, 0));
    EXPECT_EQ(filter, 7u);  // written back by the manager
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(image.GetDepth(), 24);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.GetPixel(3, 2), 0x030280u);  // blue 3, green 2, red 0x80

    ASSERT_TRUE(ImportImage(&manager.record, "alpha", &image, &filter, 0));
    ASSERT_TRUE(image.HasAlpha());
    HostImage* plane = image.GetAlphaImage();
    EXPECT_EQ(plane->GetPixelValue(4, 1), 41u);
    image.ReleaseAlphaImage(plane);
    // No identifier to write back is no fault.
    EXPECT_TRUE(ImportImage(&manager.record, "xyz", &image, nullptr, 0));
}

TEST(ImportImage, AFailedReadLeavesTheImageWithoutPixels) {
    TestManager manager;
    // The first name fails before any storage is asked for, the second after it was lent.
    for (const char* name : {"!unreadable", "refuse-after-storage"}) {
        HostImage image;
        image.Create(8, 8, HostImage::GetPrototype(24));
        uint32_t filter = 7;
        EXPECT_FALSE(ImportImage(&manager.record, name, &image, &filter, 0)) << name;
        EXPECT_FALSE(image.IsValid()) << name;
    }
    HostImage image;
    uint32_t filter = 7;
    EXPECT_FALSE(ImportImage(nullptr, "abc", &image, &filter, 0));
    EXPECT_FALSE(ImportImage(&manager.record, nullptr, &image, &filter, 0));
    EXPECT_FALSE(ImportImage(&manager.record, "abc", nullptr, &filter, 0));
    // A lent alpha plane is not re-created by a file.
    HostImage owner;
    owner.Create(4, 4, HostImage::GetPrototype(24));
    owner.CreateAlpha();
    HostImage* plane = owner.GetAlphaImage();
    // "abc" would make a picture 3 wide, so the width of 4 below shows that the refused import
    // left the plane alone.
    EXPECT_FALSE(ImportImage(&manager.record, "abc", plane, &filter, 0));
    EXPECT_EQ(plane->GetWidth(), 4);
    owner.ReleaseAlphaImage(plane);
}

TEST(ExportImage, HandsTheFilterTheImagesRowsAndPlane) {
    TestManager manager;
    HostImage image;
    image.Create(5, 4, HostImage::GetPrototype(24));
    image.Fill(0x102030);
    image.SetPixel(0, 3, 0xABCDEF);
    EXPECT_TRUE(ExportImage(&manager.record, "out", &image, 7));
    EXPECT_EQ(manager.lastWriteFilter, 7u);
    EXPECT_EQ(manager.lastWrite.width, 5);
    EXPECT_EQ(manager.lastWrite.height, 4);
    EXPECT_EQ(manager.lastWrite.alpha, nullptr);
    // Five pixels take 15 bytes, padded to 16, and rows are stored bottom-up, so the pitch is -16.
    // The filter gets it with its sign.
    EXPECT_EQ(manager.lastWrite.pitchBytes, image.GetPitch());
    EXPECT_EQ(manager.lastWriteBottomRow[0], 0xAB);  // blue of the bottom-left pixel
    EXPECT_EQ(manager.lastWriteBottomRow[2], 0xEF);
    image.CreateAlpha();
    EXPECT_TRUE(ExportImage(&manager.record, "out", &image, 7));
    EXPECT_NE(manager.lastWrite.alpha, nullptr);
    EXPECT_EQ(manager.lastWrite.alphaPitchBytes, image.GetAlphaPitch());
    // The manager's answer is passed on.
    EXPECT_FALSE(ExportImage(&manager.record, "full", &image, 7));
    // Write is reached here too, but it accepts identifier 7 only.
    EXPECT_FALSE(ExportImage(&manager.record, "out", &image, 9));
    // Nothing to write.
    HostImage empty;
    // Cleared so that the check for 0 further down proves neither the empty nor the 8-bit image
    // got as far as Write.
    manager.lastWriteFilter = 0;
    EXPECT_FALSE(ExportImage(&manager.record, "out", &empty, 7));
    HostImage grey;
    grey.Create(3, 3, HostImage::GetPrototype(8));
    EXPECT_FALSE(ExportImage(&manager.record, "out", &grey, 7));
    EXPECT_EQ(manager.lastWriteFilter, 0u);
    EXPECT_FALSE(ExportImage(nullptr, "out", &image, 7));
}

TEST(FilterList, NamesIdentifiersAndExtensionsByIndex) {
    TestManager manager;
    ImageFilterManager* m = &manager.record;
    EXPECT_EQ(GetFilterCount(m), 2);
    EXPECT_STREQ(GetFilterName(m, 1), "Other");
    EXPECT_EQ(GetFilterIdentifier(m, 0), 7u);
    const char* const* grid = GetFilterExtensions(m, 0);
    EXPECT_STREQ(grid[0], "grd");
    EXPECT_STREQ(grid[1], "GRID");
    EXPECT_EQ(grid[2], nullptr);
    // A filter without a list, and indexes outside, give an empty list.
    EXPECT_EQ(GetFilterExtensions(m, 1)[0], nullptr);
    for (int32_t outside : {-1, 2, INT32_MIN}) {
        EXPECT_EQ(GetFilterName(m, outside), nullptr);
        EXPECT_EQ(GetFilterIdentifier(m, outside), 0u);
        EXPECT_EQ(GetFilterExtensions(m, outside)[0], nullptr);
    }
    EXPECT_EQ(GetFilterCount(nullptr), 0);
}

TEST(FilterInspector, PassesTheManagersAnswerOnForTheSelectedFilter) {
    TestManager manager;
    ImageFilterInspector inspector(&manager.record);
    EXPECT_EQ(inspector.CanSave(), 0);  // nothing selected
    ASSERT_TRUE(inspector.UseFilterIndex(0));
    EXPECT_EQ(inspector.CanSave(), 5);
    ASSERT_TRUE(inspector.UseFilterIndex(1));
    EXPECT_EQ(inspector.CanSave(), 0);
    // The manager counts two filters, so 2 is the first index past the end.
    EXPECT_FALSE(inspector.UseFilterIndex(2));
    EXPECT_EQ(inspector.CanSave(), 0);
}

}  // namespace
