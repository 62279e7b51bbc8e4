// Linked into every test program: the GDI objects the process holds when
// its last test has run must be those it held before the first, so that no
// font or device context a test's objects made outlives them.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_objects.h"
#include "winapi/windows.h"

namespace {

class GdiLeakCheck : public ::testing::Environment {
public:
    void SetUp() override {
        WarmUp();
        before_ = test_support::LiveGdiObjects();
    }
    void TearDown() override {
        EXPECT_EQ(test_support::LiveGdiObjects(), before_)
            << "GDI objects left behind by the tests";
    }

private:
    // GDI makes some objects of its own the first time a process uses a
    // context and a font (Wine: eight), or the screen's context (two), and
    // keeps them: made before the count, they are not taken for the tests'.
    static void WarmUp() {
        HDC dc = CreateCompatibleDC(nullptr);
        LOGFONTA description{};
        description.lfHeight = -12;
        strcpy(description.lfFaceName, "Arial");
        HFONT font = CreateFontIndirectA(&description);
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        GLYPHMETRICS glyph;
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        GetGlyphOutlineA(dc, 'A', GGO_GRAY8_BITMAP, &glyph, 0, nullptr, &identity);
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
        // The screen's context: GDI keeps the contexts of windows in a cache
        // once made.
        if (HDC screen = GetDC(nullptr)) ReleaseDC(nullptr, screen);
    }

    uint32_t before_ = 0;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new GdiLeakCheck);

}  // namespace
