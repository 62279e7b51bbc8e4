// The clipboard and global memory of the Windows stand-in: one clipboard per
// process, opened by one thread at a time, owning what it is given; and the
// calls by which tests play the other program on the desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

#include "winapi/testing.h"
#include "winapi/windows.h"

namespace {

class Clipboard : public testing::Test {
protected:
    void SetUp() override {
        WINAPI_TEST_NEEDS_STAND_IN();
        ASSERT_TRUE(WinapiTestEmptyClipboard());
    }
    void TearDown() override {
        CloseClipboard();
        WinapiTestSetClipboardBusy(FALSE);
        WinapiTestEmptyClipboard();
        WinapiTestLimitGlobalAlloc(0xFFFFFFFF);
    }
};

TEST_F(Clipboard, OffersWhatAnotherProgramCopied) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const uint8_t dib[44] = {40};
    ASSERT_TRUE(WinapiTestCopyDib(dib, sizeof dib));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_DIB);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(GlobalSize(data), sizeof dib);
    const void* bytes = GlobalLock(data);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(memcmp(bytes, dib, sizeof dib), 0);
    GlobalUnlock(data);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(CloseClipboard());
    // Copying text replaces the bitmap.
    ASSERT_TRUE(WinapiTestCopyText("words"));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Clipboard, DataNeedsTheClipboardOpenOnThisThread) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const uint8_t dib[4] = {1, 2, 3, 4};
    ASSERT_TRUE(WinapiTestCopyDib(dib, sizeof dib));
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr);
    EXPECT_EQ(GlobalFree(block), nullptr);  // still the caller's
    // Open on another thread: not here, until that thread closes it.
    std::promise<void> opened, checked;
    std::thread other([&] {
        EXPECT_TRUE(OpenClipboard(nullptr));
        EXPECT_TRUE(OpenClipboard(nullptr));  // again on the same thread
        opened.set_value();
        checked.get_future().wait();
        EXPECT_TRUE(CloseClipboard());
    });
    opened.get_future().wait();
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(WinapiTestCopyText("no"));  // nor for another program
    checked.set_value();
    other.join();
    EXPECT_TRUE(OpenClipboard(nullptr));
}

TEST_F(Clipboard, AnotherProgramCanHoldItOpen) {
    WINAPI_TEST_NEEDS_STAND_IN();
    ASSERT_TRUE(WinapiTestSetClipboardBusy(TRUE));
    EXPECT_FALSE(OpenClipboard(nullptr));
    ASSERT_TRUE(WinapiTestSetClipboardBusy(FALSE));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(WinapiTestSetClipboardBusy(TRUE));  // open here already
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, OwnsWhatItIsGivenAndFreesItWhenEmptiedOrReplaced) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const DWORD before = WinapiTestGlobalBlocks();
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_EQ(SetClipboardData(CF_DIB, first), first);
    EXPECT_EQ(WinapiTestGlobalBlocks(), before + 1);
    HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 32);
    EXPECT_EQ(SetClipboardData(CF_DIB, second), second);
    EXPECT_EQ(WinapiTestGlobalBlocks(), before + 1);  // the first one freed
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(GetClipboardData(CF_DIB), second);
    // Only blocks of global memory are taken.
    int notABlock = 0;
    EXPECT_EQ(SetClipboardData(CF_TEXT, &notABlock), nullptr);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(WinapiTestGlobalBlocks(), before);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(CloseClipboard());
}

TEST(GlobalMemory, BlocksAreLockedCountedAndFreedOnce) {
    // Windows makes a moveable block of 0 bytes (discarded) and locks a
    // fixed block by its address: the stand-in refuses both.
    if (kWinapiStandIn) {
        EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), nullptr);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    auto bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block));   // one lock left
    EXPECT_FALSE(GlobalUnlock(block));  // none left
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
    // A freed or foreign handle is refused, never followed.
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFree(block), block);
    int local = 0;
    if (kWinapiStandIn) {
        EXPECT_EQ(GlobalLock(&local), nullptr);
    }
}

TEST(GlobalMemory, RefusesWhatCannotBeHad) {
    WINAPI_TEST_NEEDS_STAND_IN();
    WinapiTestLimitGlobalAlloc(1000);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1001), nullptr);
    HGLOBAL fits = GlobalAlloc(GMEM_MOVEABLE, 1000);
    EXPECT_NE(fits, nullptr);
    GlobalFree(fits);
    WinapiTestLimitGlobalAlloc(0xFFFFFFFF);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x80000000u), nullptr);
}

}  // namespace
