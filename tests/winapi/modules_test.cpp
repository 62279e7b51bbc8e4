/*
 * Exercises a Windows-style API through GoogleTest: module loading, string resources, MulDiv
 * rounding, font handles and threads. Handles that later calls depend on are checked with ASSERT,
 * so a failed load or creation ends the test before the handle is used. The module tests share one
 * module file, so each must free its loads: one left over would keep the image alive and upset the
 * load counting.
 */
#include <gtest/gtest.h>

#include "winapi/windows.h"

namespace {

// The module must be loaded and export an int under this name, since the looked-up address is
// dereferenced unchecked.
int Read(HMODULE module, const char* counter) {
    return *reinterpret_cast<int*>(GetProcAddress(module, counter));
}

TEST(Modules, AttachOnFirstLoadAndDetachOnLastFree) {
    HMODULE first = LoadLibraryA(KANVO_COUNTING_MODULE);
    ASSERT_NE(first, nullptr);
    HMODULE second = LoadLibraryA(KANVO_COUNTING_MODULE);
    ASSERT_EQ(second, first);
    EXPECT_EQ(Read(first, "attachCount"), 1);

    ASSERT_TRUE(FreeLibrary(second));
    // Still loaded by the first load: not detached yet.
    EXPECT_EQ(Read(first, "detachCount"), 0);
    ASSERT_TRUE(FreeLibrary(first));
    EXPECT_FALSE(FreeLibrary(first));  // no load left to free

    HMODULE again = LoadLibraryA(KANVO_COUNTING_MODULE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Read(again, "attachCount"), 1);  // a fresh image of the module
    FreeLibrary(again);
}

TEST(Modules, StringResourcesAreCopiedBoundedAndTerminated) {
    HMODULE module = LoadLibraryA(KANVO_COUNTING_MODULE);
    ASSERT_NE(module, nullptr);
    char buffer[16];
    EXPECT_EQ(LoadStringA(module, 7, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "hello");
    // The size includes the terminator, so 3 bytes hold "he" plus the null, and the result counts
    // only the 2 characters.
    EXPECT_EQ(LoadStringA(module, 7, buffer, 3), 2);
    EXPECT_STREQ(buffer, "he");
    EXPECT_EQ(LoadStringA(module, 8, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // Id 7 exists as a string, but lookup also goes by type, so it is not found as raw data.
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(7), RT_RCDATA), nullptr);
    FreeLibrary(module);
}

TEST(Modules, MissingFilesAndNullHandlesAreRefused) {
    EXPECT_EQ(LoadLibraryA("/nonexistent/module.so"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(nullptr, "DllMain"), nullptr);
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsOverflow) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // 10 * 96 / 72 is 13.33 and gives 13; 3 / 2 is 1.5 and gives 2, with negatives mirrored. A
    // zero denominator or a result beyond int gives -1.
    const Case cases[] = {
        {10, 96, 72, 13},
        {-10, 96, 72, -13},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {5, 1, 0, -1},
        {INT32_MAX, 2, 1, -1},
        {INT32_MAX, 1, 1, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(Fonts, HandleKeepsItsDescription) {
    LOGFONTA description{};
    description.lfHeight = -16;
    description.lfWeight = 700;
    for (char& c : description.lfFaceName) c = 'x';  // no terminator: must be cut
    HFONT font = CreateFontIndirectA(&description);
    ASSERT_NE(font, nullptr);
    LOGFONTA back{};
    EXPECT_EQ(GetObjectA(font, sizeof back, &back), int(sizeof back));
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfFaceName[LF_FACESIZE - 1], '\0');
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

DWORD WINAPI SetFlag(LPVOID flag) {
    // The delay makes it likely that the waiter arrives first, so a wait that returned early would
    // see flag still 0.
    Sleep(20);
    *static_cast<int*>(flag) = 1;
    return 0;
}

TEST(Threads, WaitReturnsOnlyAfterTheRoutineEnded) {
    // The thread writes to this local, so the wait must finish before the test returns.
    int flag = 0;
    HANDLE thread = CreateThread(nullptr, 0, SetFlag, &flag, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(CloseHandle(thread));
}

}  // namespace
