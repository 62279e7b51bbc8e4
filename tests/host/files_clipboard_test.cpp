// The clipboard through the object (C1, A47, A48), with another program played
// by the Windows stand-in's test calls: bitmaps and text copied, the
// clipboard held busy, blocks that cannot be had.
#include "files_support.h"

namespace {

using namespace files_test;

// A packed 24-bit DIB, bottom-up (or top-down), of `colour` with the pixel
// at (0, 0) white.
std::vector<uint8_t> SolidDib(int32_t width, int32_t height, uint32_t colour,
                              bool topDown = false) {
    const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> dib(40 + rowBytes * size_t(height), 0);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = topDown ? -height : height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    memcpy(dib.data(), &header, sizeof header);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t fileRow = topDown ? y : height - 1 - y;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = x == 0 && y == 0 ? 0xFFFFFF : colour;
            uint8_t* p = &dib[40 + size_t(fileRow) * rowBytes + size_t(x) * 3];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
        }
    }
    return dib;
}

class FilesClipboard : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        WINAPI_TEST_NEEDS_STAND_IN();
        ASSERT_TRUE(WinapiTestEmptyClipboard());
        AddImage(320, 240);
        Act(vn::act::kSetEditingImage, {N(0)});
        Act(vn::act::kSetCurrentImage, {N(0)});
        Act(vn::act::kSetTransparentColor, {C(images_test::kMagenta), N(0)});
        ClearRedraw();
        blocksBefore = WinapiTestGlobalBlocks();
    }
    void TearDown() override {
        WinapiTestSetClipboardBusy(FALSE);
        WinapiTestLimitGlobalAlloc(0xFFFFFFFF);
        WinapiTestEmptyClipboard();
        FilesTest::TearDown();
    }
    bool Offered() { return Cnd(vn::cnd::kClipboardHasImage).truth; }
    DWORD blocksBefore = 0;
};

TEST_F(FilesClipboard, OffersABitmapButNotText) {
    WINAPI_TEST_NEEDS_STAND_IN();
    EXPECT_FALSE(Offered());
    const std::vector<uint8_t> dib = SolidDib(4, 4, images_test::kRed);
    ASSERT_TRUE(WinapiTestCopyDib(dib.data(), DWORD(dib.size())));
    EXPECT_TRUE(Offered());
    ASSERT_TRUE(WinapiTestCopyText("words"));
    EXPECT_FALSE(Offered());
    // Whatever the object's state: no editing image at all.
    ASSERT_TRUE(WinapiTestCopyDib(dib.data(), DWORD(dib.size())));
    Act(vn::act::kDeleteAllImages);
    EXPECT_TRUE(Offered());
}

TEST_F(FilesClipboard, LoadTakesTheBitmapsSizeAndKeepsTheTransparentColour) {
    WINAPI_TEST_NEEDS_STAND_IN();
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const std::vector<uint8_t> dib = SolidDib(200, 100, images_test::kBlue, topDown);
        ASSERT_TRUE(WinapiTestCopyDib(dib.data(), DWORD(dib.size())));
        Act(vn::act::kLoadFromClipboard);
        HostImage* image = Image(0);
        ASSERT_TRUE(image->IsValid());
        EXPECT_EQ(image->GetWidth(), 200);
        EXPECT_EQ(image->GetHeight(), 100);
        EXPECT_EQ(image->GetPixel(0, 0), images_test::kWhite);
        EXPECT_EQ(image->GetPixel(199, 99), images_test::kBlue);
        EXPECT_EQ(image->GetTransparentColor(), images_test::kMagenta);
        EXPECT_EQ(host_test::HeaderOf(rd).objectWidth, 200);
        EXPECT_EQ(host_test::HeaderOf(rd).objectHeight, 100);
        EXPECT_TRUE(Redraw());
        ClearRedraw();
    }
    EXPECT_EQ(Raised(kLoads), 2);
    // The clipboard was closed again, and still owns its bitmap.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(GetClipboardData(CF_DIB), nullptr);
    CloseClipboard();
}

TEST_F(FilesClipboard, SaveThenLoadGivesThePixelsBack) {
    WINAPI_TEST_NEEDS_STAND_IN();
    auto picture = MakeImage(37, 21, 11);
    ASSERT_TRUE(WriteImageFile(folder.File("p.png"), *picture));
    Load(folder.File("p.png"));
    Act(vn::act::kSaveToClipboard);
    EXPECT_EQ(Raised(kSaves), 1);
    EXPECT_TRUE(Offered());
    EXPECT_EQ(WinapiTestGlobalBlocks(), blocksBefore + 1);  // the clipboard's, nothing lost
    Act(vn::act::kClearWithColor, {C(images_test::kBlack)});
    Act(vn::act::kLoadFromClipboard);
    EXPECT_EQ(Raised(kLoads), 2);
    EXPECT_TRUE(SameImage(*Image(0), *picture));
}

// A paste gives the editing image new pixels: a buffer lock on the old ones
// goes with them, also when the bitmap has the image's size (the image may
// get the very block back).
TEST_F(FilesClipboard, APasteIntoTheLockedImageDropsTheLock) {
    Act(vn::act::kLockBuffer);
    ASSERT_TRUE(Cnd(vn::cnd::kBufferIsLocked).truth);
    const std::vector<uint8_t> dib = SolidDib(320, 240, images_test::kBlue);
    ASSERT_TRUE(WinapiTestCopyDib(dib.data(), DWORD(dib.size())));
    Act(vn::act::kLoadFromClipboard);
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_FALSE(Cnd(vn::cnd::kBufferIsLocked).truth);
    EXPECT_EQ(Exp(vn::exp::kBufferAddr), 0);
    const std::vector<uint8_t> zeros(64, 0);
    Act(vn::act::kWriteBytes,
        {N(int32_t(uint32_t(uintptr_t(zeros.data())))), N(0), N(int32_t(zeros.size()))});
    EXPECT_EQ(Image(0)->GetPixel(1, 239), images_test::kBlue) << "a write after it lands nowhere";
}

TEST_F(FilesClipboard, AnImageWithAlphaGoesOutWithItAndComesBackOpaque) {
    auto picture = MakeImage(9, 4, 12, true);
    ASSERT_TRUE(WriteImageFile(folder.File("a.png"), *picture));
    Load(folder.File("a.png"));
    Act(vn::act::kSaveToClipboard);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_DIB);
    BITMAPINFOHEADER header;
    memcpy(&header, GlobalLock(data), sizeof header);
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(header.biBitCount, 32);
    Act(vn::act::kLoadFromClipboard);
    EXPECT_FALSE(Image(0)->HasAlpha());  // the object makes no plane of it
    for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(Image(0)->GetPixel(x, 2), picture->GetPixel(x, 2));
}

TEST_F(FilesClipboard, ABusyOrEmptyClipboardFailsAndChangesNothing) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const std::vector<uint32_t> before = EditingFingerprint();
    Act(vn::act::kLoadFromClipboard);  // nothing on it
    EXPECT_EQ(Raised(kFailedLoads), 1);
    ASSERT_TRUE(WinapiTestCopyText("only text"));
    Act(vn::act::kLoadFromClipboard);
    EXPECT_EQ(Raised(kFailedLoads), 2);
    const std::vector<uint8_t> dib = SolidDib(4, 4, images_test::kRed);
    ASSERT_TRUE(WinapiTestCopyDib(dib.data(), DWORD(dib.size())));
    ASSERT_TRUE(WinapiTestSetClipboardBusy(TRUE));
    Act(vn::act::kLoadFromClipboard);
    Act(vn::act::kSaveToClipboard);
    EXPECT_EQ(Raised(kFailedLoads), 3);
    EXPECT_EQ(Raised(kFailedSaves), 1);
    EXPECT_EQ(EditingFingerprint(), before);
    ASSERT_TRUE(WinapiTestSetClipboardBusy(FALSE));
    // The bitmap another program copied is still there.
    EXPECT_TRUE(Offered());
}

TEST_F(FilesClipboard, ABitmapTheLibraryCannotReadLeavesTheSlotWithoutPixels) {
    WINAPI_TEST_NEEDS_STAND_IN();
    struct Case {
        const char* name;
        std::vector<uint8_t> dib;
    };
    std::vector<uint8_t> truncated = SolidDib(50, 50, images_test::kRed);
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> jpeg = SolidDib(4, 4, images_test::kRed);
    jpeg[16] = 4;  // BI_JPEG
    std::vector<uint8_t> huge = SolidDib(4, 4, images_test::kRed);
    huge[4] = huge[8] = 0xFF, huge[5] = huge[9] = 0xFF, huge[6] = huge[10] = 0x00;  // 65535²
    std::vector<uint8_t> core = SolidDib(4, 4, images_test::kRed);
    core[0] = 12;  // a BITMAPCOREHEADER's size: not the 40-byte header
    std::vector<uint8_t> lowest = SolidDib(4, 4, images_test::kRed);
    lowest[8] = lowest[9] = lowest[10] = 0, lowest[11] = 0x80;  // biHeight -2^31
    // Whatever the block holds, the slot's old pixels are released first:
    // a block too short for a header, too.
    const Case cases[] = {
        {"BitsCutShort", truncated}, {"Compressed", jpeg},
        {"TooLarge", huge},          {"CoreHeader", core},
        {"LowestHeight", lowest},    {"NotEvenAHeader", std::vector<uint8_t>(12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act(vn::act::kAddImage, {N(8), N(8)});
        const int32_t slot = Count() - 1;
        Act(vn::act::kSetEditingImage, {N(slot)});
        ASSERT_TRUE(WinapiTestCopyDib(c.dib.data(), DWORD(c.dib.size())));
        const int32_t failures = Raised(kFailedLoads);
        Act(vn::act::kLoadFromClipboard);
        EXPECT_EQ(Raised(kFailedLoads), failures + 1);
        EXPECT_FALSE(Image(slot)->IsValid());
        EXPECT_FALSE(host_test::EditReadyOf(rd));
    }
    EXPECT_EQ(Raised(kLoads), 0);
}

TEST_F(FilesClipboard, NoBlockForTheBitmapFailsTheSaveAndStillClosesTheClipboard) {
    WINAPI_TEST_NEEDS_STAND_IN();
    WinapiTestLimitGlobalAlloc(1000);  // the 320 × 240 bitmap needs more
    Act(vn::act::kSaveToClipboard);
    EXPECT_EQ(Raised(kFailedSaves), 1);
    EXPECT_EQ(WinapiTestGlobalBlocks(), blocksBefore);
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

TEST_F(FilesClipboard, WhatTheActionsRefuseRaisesNothing) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const std::vector<uint8_t> dib = SolidDib(4, 4, images_test::kRed);
    ASSERT_TRUE(WinapiTestCopyDib(dib.data(), DWORD(dib.size())));
    // A save of a slot without pixels; then no editing image at all.
    AddImage(0, 0);
    Act(vn::act::kSetEditingImage, {N(1)});
    Act(vn::act::kSaveToClipboard);
    EXPECT_EQ(Outcomes(), 0);
    Act(vn::act::kDeleteAllImages);
    Act(vn::act::kLoadFromClipboard);
    Act(vn::act::kSaveToClipboard);
    EXPECT_EQ(Outcomes(), 0);
}

TEST_F(FilesClipboard, TheOutcomesLinesFindTheClipboardClosed) {
    // "On saving succeeded" loads the image straight back: the clipboard
    // must be free for it.
    Add({{Condition::OfObject(canvas, kSaves)},
         {Action::OfObject(canvas, vn::act::kLoadFromClipboard)}});
    Act(vn::act::kClearWithColor, {C(images_test::kGreen)});
    Act(vn::act::kSaveToClipboard);
    EXPECT_EQ(Raised(kSaves), 1);
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

}  // namespace
