// The stand-in's fonts: faces matched under their Windows names, heights
// mapped as GDI maps them, glyphs rasterised once per font, handles counted.
// The metric values are what Windows' GDI (under Wine, with the same font
// files) reports for the same LOGFONTA.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>

#include "support/gdi_objects.h"
#include "winapi/font_stand_in.h"
#include "winapi/windows.h"

namespace {

LOGFONTA Describe(const char* face, LONG height, LONG weight = 0, bool italic = false) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A memory context with a font made from `lf` selected; all released at the end.
class Selected {
public:
    explicit Selected(const LOGFONTA& lf)
        : font_(CreateFontIndirectA(&lf)), dc_(CreateCompatibleDC(nullptr)) {
        previous_ = SelectObject(dc_, font_);
    }
    ~Selected() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(font_);
    }
    HDC dc() const { return dc_; }
    HFONT font() const { return font_; }
    TEXTMETRICA Metrics() const {
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(dc_, &tm));
        return tm;
    }
    std::string File() const {
        char path[512];
        StandInFontFile(dc_, path, sizeof path);
        std::string s = path;
        return s.substr(s.rfind('/') + 1);
    }
    LONG Width(const char* text) const {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(dc_, text, int(strlen(text)), &size));
        return size.cx;
    }

private:
    HFONT font_;
    HDC dc_;
    HGDIOBJ previous_;
};

TEST(Fonts, WindowsFacesAreTheMetricCompatibleLiberationFaces) {
    if (!kFontStandIn) GTEST_SKIP() << "GDI does not say which file a font was matched to";
    struct Case {
        const char* face;
        LONG weight;
        bool italic;
        BYTE pitchAndFamily;
        const char* file;
    } cases[] = {
        {"Arial", 0, false, 0, "LiberationSans-Regular.ttf"},
        {"arial", 400, false, 0, "LiberationSans-Regular.ttf"},
        {"Arial", 700, false, 0, "LiberationSans-Bold.ttf"},
        {"Arial", 550, false, 0, "LiberationSans-Regular.ttf"},
        {"Arial", 600, false, 0, "LiberationSans-Bold.ttf"},
        {"Arial", 0, true, 0, "LiberationSans-Italic.ttf"},
        {"Arial", 900, true, 0, "LiberationSans-BoldItalic.ttf"},
        {"Times New Roman", 0, false, 0, "LiberationSerif-Regular.ttf"},
        {"Courier New", 700, false, 0, "LiberationMono-Bold.ttf"},
        {"Liberation Serif", 0, false, 0, "LiberationSerif-Regular.ttf"},
        // Faces that do not exist: the default face of their pitch and family.
        {"No Such Face", 0, false, 0, "LiberationSans-Regular.ttf"},
        {"", 0, false, 0, "LiberationSans-Regular.ttf"},
        {"No Such Face", 0, false, FF_ROMAN, "LiberationSerif-Regular.ttf"},
        {"No Such Face", 0, false, FF_MODERN, "LiberationMono-Regular.ttf"},
        {"No Such Face", 0, false, FIXED_PITCH | FF_SWISS, "LiberationMono-Regular.ttf"},
        {"\xC9\xE8\x80\x81\xFF", 0, false, 0, "LiberationSans-Regular.ttf"},
    };
    for (const Case& c : cases) {
        LOGFONTA lf = Describe(c.face, -16, c.weight, c.italic);
        lf.lfPitchAndFamily = c.pitchAndFamily;
        Selected s(lf);
        EXPECT_EQ(s.File(), c.file) << "'" << c.face << "' weight " << c.weight;
    }
}

TEST(Fonts, HeightsMapAsWindowsMapsThem) {
    // Negative: the em in pixels; positive: the cell; 0: a cell of 16.
    struct Case {
        const char* face;
        LONG height;
        LONG cell, ascent, descent, internalLeading, externalLeading, aveCharWidth;
        LONG lowercaseWidth;  // "a" to "z"
    } cases[] = {
        {"Arial", -16, 17, 14, 3, 2, 1, 9, 205},
        {"Arial", -12, 14, 11, 3, 1, 0, 7, 157},
        {"Arial", -48, 53, 43, 10, 6, 2, 28, 615},
        {"Arial", 13, 14, 11, 3, 1, 0, 7, 157},
        {"Arial", 0, 16, 13, 3, 2, 0, 8, 181},
        {"Times New Roman", -16, 17, 14, 3, 2, 1, 9, 188},
        {"Courier New", -16, 18, 13, 5, 2, 0, 10, 260},
    };
    for (const Case& c : cases) {
        Selected s(Describe(c.face, c.height));
        TEXTMETRICA tm = s.Metrics();
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        EXPECT_EQ(tm.tmHeight, c.cell);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        EXPECT_EQ(tm.tmDescent, c.descent);
        EXPECT_EQ(tm.tmInternalLeading, c.internalLeading);
        EXPECT_EQ(tm.tmExternalLeading, c.externalLeading);
        EXPECT_EQ(tm.tmAveCharWidth, c.aveCharWidth);
        EXPECT_EQ(s.Width("abcdefghijklmnopqrstuvwxyz"), c.lowercaseWidth);
    }
}

TEST(Fonts, HeightsAtTheIntegerEdgesGiveUsableFonts) {
    for (LONG height : {INT32_MIN, INT32_MIN + 1, -100000, 100000, INT32_MAX, 1, -1}) {
        Selected s(Describe("Arial", height, INT32_MAX));
        TEXTMETRICA tm = s.Metrics();
        EXPECT_GT(tm.tmHeight, 0) << height;
        EXPECT_LE(tm.tmHeight, 5000) << height;  // the em stops at 4096 pixels
        GLYPHMETRICS gm;
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        EXPECT_NE(GetGlyphOutlineA(s.dc(), 'W', GGO_METRICS, &gm, 0, nullptr, &identity),
                  GDI_ERROR);
    }
}

TEST(Fonts, TheScreenHas96PixelsPerLogicalInch) {
    HDC screen = CreateCompatibleDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    DeleteDC(screen);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);  // no context: nothing to ask
}

const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

std::vector<uint8_t> GlyphBits(HDC dc, UINT c, UINT format, GLYPHMETRICS& gm) {
    DWORD size = GetGlyphOutlineA(dc, c, format, &gm, 0, nullptr, &kIdentity);
    EXPECT_NE(size, GDI_ERROR);
    std::vector<uint8_t> bits(size);
    if (size) {
        EXPECT_EQ(GetGlyphOutlineA(dc, c, format, &gm, size, bits.data(), &kIdentity), size);
    }
    return bits;
}

TEST(Fonts, GlyphsAreRasterisedOncePerFontAndFormat) {
    if (!kFontStandIn) GTEST_SKIP() << "GDI does not count its rasterisations";
    Selected s(Describe("Arial", -20));
    GLYPHMETRICS gm;
    const DWORD before = StandInGlyphsRasterised();
    GlyphBits(s.dc(), 'g', GGO_GRAY8_BITMAP, gm);
    EXPECT_EQ(StandInGlyphsRasterised(), before + 1);
    for (int i = 0; i < 10; ++i) GlyphBits(s.dc(), 'g', GGO_GRAY8_BITMAP, gm);
    EXPECT_EQ(StandInGlyphsRasterised(), before + 1);
    GlyphBits(s.dc(), 'g', GGO_BITMAP, gm);
    EXPECT_EQ(StandInGlyphsRasterised(), before + 2);
    // Another font of the same face and size has its own cache.
    Selected other(Describe("Arial", -20));
    GlyphBits(other.dc(), 'g', GGO_GRAY8_BITMAP, gm);
    EXPECT_EQ(StandInGlyphsRasterised(), before + 3);
}

TEST(Fonts, GrayGlyphsHave65LevelsAndMonochromeOnesOneBit) {
    Selected s(Describe("Arial", -24));
    GLYPHMETRICS gray, mono;
    std::vector<uint8_t> levels = GlyphBits(s.dc(), 'O', GGO_GRAY8_BITMAP, gray);
    std::vector<uint8_t> bits = GlyphBits(s.dc(), 'O', GGO_BITMAP, mono);
    ASSERT_GT(gray.gmBlackBoxX, 10u);
    const size_t grayRow = (gray.gmBlackBoxX + 3) / 4 * 4;
    ASSERT_EQ(levels.size(), grayRow * gray.gmBlackBoxY);
    ASSERT_EQ(bits.size(), (mono.gmBlackBoxX + 31) / 32 * 4 * mono.gmBlackBoxY);
    bool full = false, partial = false;
    for (uint8_t v : levels) {
        EXPECT_LE(v, 64);
        full |= v == 64;
        partial |= v > 0 && v < 64;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
    // The ring of an O: its middle row has ink at both sides and none inside.
    const uint8_t* middle = levels.data() + grayRow * (gray.gmBlackBoxY / 2);
    EXPECT_GT(middle[0] + middle[1], 0);
    EXPECT_EQ(middle[gray.gmBlackBoxX / 2], 0);
    EXPECT_EQ(gray.gmCellIncY, 0);
    EXPECT_GT(gray.gmCellIncX, 0);
    EXPECT_EQ(GetGlyphOutlineA(s.dc(), 'O', GGO_GRAY8_BITMAP, &gray, 0, nullptr, nullptr),
              GDI_ERROR);  // GDI asks for a transform
}

TEST(Fonts, EscapementRotatesTheGlyphsCounterClockwise) {
    LOGFONTA lf = Describe("Arial", -40);
    Selected upright(lf);
    lf.lfEscapement = lf.lfOrientation = 900;
    Selected rotated(lf);
    GLYPHMETRICS a, b;
    GlyphBits(upright.dc(), 'l', GGO_GRAY8_BITMAP, a);
    GlyphBits(rotated.dc(), 'l', GGO_GRAY8_BITMAP, b);
    EXPECT_GT(a.gmBlackBoxY, 3 * a.gmBlackBoxX);  // an upright l is tall
    EXPECT_GT(b.gmBlackBoxX, 3 * b.gmBlackBoxY);  // turned a quarter, it lies
    EXPECT_EQ(b.gmCellIncX, 0);
    EXPECT_EQ(b.gmCellIncY, -a.gmCellIncX);  // the pen goes up the image
    // Its foot, on the baseline, is at the origin's side: the glyph runs left.
    EXPECT_LT(b.gmptGlyphOrigin.x, 0);
    // The advance along the baseline does not change.
    EXPECT_EQ(upright.Width("l"), rotated.Width("l"));
}

TEST(Fonts, OutlineMetricsNameTheFaceAndPlaceTheDecorations) {
    Selected s(Describe("Arial", -32));
    UINT size = GetOutlineTextMetricsA(s.dc(), 0, nullptr);
    ASSERT_GT(size, sizeof(OUTLINETEXTMETRICA));
    std::vector<uint8_t> record(size);
    auto otm = reinterpret_cast<OUTLINETEXTMETRICA*>(record.data());
    ASSERT_EQ(GetOutlineTextMetricsA(s.dc(), size, otm), size);
    // The stand-in names the face it found; GDI the face asked for (on a
    // machine without Arial, Wine's replacement Liberation Sans as "Arial").
    const char* family = kFontStandIn ? "Liberation Sans" : "Arial";
    EXPECT_STREQ(reinterpret_cast<char*>(record.data() + uintptr_t(otm->otmpFamilyName)), family);
    EXPECT_LT(otm->otmsUnderscorePosition, 0);  // below the baseline
    EXPECT_GT(otm->otmsStrikeoutPosition, 0);   // above it
    EXPECT_GE(otm->otmsUnderscoreSize, 1);
    EXPECT_EQ(otm->otmEMSquare, 2048u);
    char face[64];
    EXPECT_EQ(GetTextFaceA(s.dc(), sizeof face, face), int(strlen(family)));
    EXPECT_STREQ(face, family);
}

TEST(Fonts, HandlesAreCountedAndNoneLeaks) {
    const uint32_t live = test_support::LiveGdiObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    std::mt19937 random(13);
    for (int i = 0; i < 1000; ++i) {
        LOGFONTA lf = Describe("Arial", LONG(random() % 200) - 100, LONG(random() % 1000));
        HFONT font = CreateFontIndirectA(&lf);
        ASSERT_NE(font, nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        // Selected: Windows documents a refusal, which the stand-in gives;
        // Wine deletes it once it is deselected. Kanvo never asks.
        if (kFontStandIn) {
            EXPECT_FALSE(DeleteObject(font));
        }
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(font));
        EXPECT_FALSE(DeleteObject(font));  // gone
    }
    EXPECT_EQ(test_support::LiveGdiObjects(), live + 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(test_support::LiveGdiObjects(), live);
}

TEST(Fonts, ForeignAndStaleHandlesAreRefused) {
    int notAnObject[32] = {};
    const HDC notADc = reinterpret_cast<HDC>(notAnObject);
    EXPECT_FALSE(DeleteObject(notAnObject));
    EXPECT_EQ(GetObjectA(notAnObject, sizeof(LOGFONTA), notAnObject), 0);
    EXPECT_EQ(SelectObject(notADc, notAnObject), nullptr);
    TEXTMETRICA tm;
    EXPECT_FALSE(GetTextMetricsA(notADc, &tm));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleDC(notADc), nullptr);  // only the screen's kind
}

TEST(Fonts, AFailedCreationGivesNoHandle) {
    if (!kFontStandIn) GTEST_SKIP() << "GDI's creations can't be made to fail";
    LOGFONTA lf = Describe("Arial", -12);
    StandInFailFontCreations(1);
    EXPECT_EQ(CreateFontIndirectA(&lf), nullptr);
    HFONT font = CreateFontIndirectA(&lf);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
}

TEST(Fonts, FaceNamesOfAnyBytesKeepTheirDescription) {
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        LOGFONTA lf{};
        for (char& c : lf.lfFaceName) c = char(random());  // no terminator at all
        lf.lfHeight = -12;
        Selected s(lf);
        EXPECT_GT(s.Metrics().tmHeight, 0);
        LOGFONTA back;
        ASSERT_EQ(GetObjectA(s.font(), sizeof back, &back), int(sizeof back));
        // Handed back as given, the name cut to keep its terminator. GDI
        // keeps the name in UTF-16: bytes the code page lacks come back
        // changed, and it ends at the first 0.
        const size_t compared = kFontStandIn ? sizeof lf - 1 : offsetof(LOGFONTA, lfFaceName);
        EXPECT_EQ(memcmp(&back, &lf, compared), 0);
        EXPECT_EQ(back.lfFaceName[LF_FACESIZE - 1], '\0');
    }
}

}  // namespace
