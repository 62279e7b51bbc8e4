// DrawText on images: where the glyphs land, what colours they leave, the
// decorations, the escapement, the opaque cell, and that nothing is written
// outside the clipping rectangle or drawn twice from the rasteriser.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "blit/ink.h"
#include "image_test_support.h"
#include "text/draw_text.h"
#include "winapi/font_stand_in.h"

namespace {

using namespace mmfs2::text;
using mmfs2_test::NewImage;

// Draws text onto images in memory with DrawTextOn, and in one test with HostImage::DrawText, then
// judges the result from the pixels, the returned height or the rectangle written back. The usual
// path is to make a Font, fill an image with kBackground, call Draw and read the image through
// Drawn, GetPixel or BufferBytes. Tests that need another ink mode, the measured rectangle or a
// null text build a TextInk and call DrawTextOn themselves. Expected values come from fixed
// numbers, from GDI's own metrics or from a second drawing, so the fixed ones hold only for the
// face and height beside them.
constexpr uint32_t kBackground = 0x204060;
// Differs from kBackground in each of the three channels, so blended pixels can be told from both
// colours.
constexpr uint32_t kInk = 0x30C0F0;

// Owns one GDI font: the constructor makes it, the destructor deletes it. Pass the handle around,
// not the Font, because a copy would hold the same handle and delete it again. The Font has to
// outlive the drawings that use its handle.
struct Font {
    // A negative height asks for that character height, without the internal leading; the cell
    // comes out taller, as -16 gives a cell of 17 below. The escapement is in tenths of a degree,
    // anticlockwise. In decoration, 2 underlines, 4 strikes out and 6 does both.
    explicit Font(LONG height, const char* face = "Arial", LONG escapement = 0,
                  BYTE decoration = 0) {
        // Zeroed first, so the fields not set below ask for GDI's defaults and the face name
        // already ends in a null.
        LOGFONTA lf{};
        lf.lfHeight = height;
        // In GDI's default graphics mode the two angles have to be equal, so one parameter sets
        // both.
        lf.lfEscapement = lf.lfOrientation = escapement;
        lf.lfUnderline = decoration & 2;
        lf.lfStrikeOut = decoration & 4;
        // Copies at most 31 characters, leaving the last byte of the zeroed name as its
        // terminator.
        strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        handle = CreateFontIndirectA(&lf);
    }
    ~Font() { DeleteObject(handle); }
    HFONT handle;
};

// Takes rect by value, so whatever DrawTextOn writes into its rectangle is lost here; tests that
// need the measured rectangle call DrawTextOn directly. By default the glyphs have hard edges and
// the cell behind them is left alone.
int32_t Draw(HostImage& image, const char* text, ImageRect rect, uint32_t flags, HFONT font,
             bool antiAliasing = false, int32_t transparent = 1) {
    TextInk ink;
    ink.colour = kInk;
    ink.antiAliasing = antiAliasing;
    ink.transparent = transparent;
    // The length -1 means that the text runs to its null.
    return DrawTextOn(image, text, -1, rect, flags, font, ink, LayoutMargins{});
}

// The box of the pixels that differ from the background: left, top, right,
// bottom (exclusive); all 0 when none do.
ImageRect Drawn(const HostImage& image, uint32_t background = kBackground) {
    // Starts inside out, so the first differing pixel sets all four sides: a lone pixel at (3, 4)
    // gives {3, 4, 4, 5}.
    ImageRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            if (image.GetPixel(x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    // A drawn pixel makes right at least 1, which is why the tests read right == 0 as "nothing was
    // drawn".
    return box.left == INT32_MAX ? ImageRect{0, 0, 0, 0} : box;
}

TEST(TextDraw, GlyphsSitInTheCellOfTheirLine) {
    std::unique_ptr<HostImage> image(NewImage(200, 60, kBackground));
    Font font(-16);
    // The return value is the height of the one line: 14 of ascent and 3 of descent.
    EXPECT_EQ(Draw(*image, "Hxg", {20, 10, 200, 60}, 0, font.handle), 17);
    ImageRect box = Drawn(*image);
    // H stands on the baseline (top + ascent 14): its top a cap height above;
    // g's tail reaches into the descent.
    EXPECT_GE(box.left, 20);
    EXPECT_LE(box.left, 22);
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.top, 13);
    // bottom is exclusive, so more than 24 means a pixel in row 24 or lower, the first row under
    // the baseline.
    EXPECT_GT(box.bottom, 10 + 14);
    EXPECT_LE(box.bottom, 10 + 17);
}

TEST(TextDraw, AliasedTextIsTheColourAndAntiAliasedTextBlendsTowardsIt) {
    Font font(-20);
    std::unique_ptr<HostImage> mono(NewImage(200, 40, kBackground));
    std::unique_ptr<HostImage> smooth(NewImage(200, 40, kBackground));
    Draw(*mono, "Swirl @ 0.5", {0, 0, 200, 40}, 0, font.handle, false);
    Draw(*smooth, "Swirl @ 0.5", {0, 0, 200, 40}, 0, font.handle, true);
    // Counted because the checks on single pixels would also pass on an image where nothing was
    // drawn, or where smoothing had no effect.
    int inked = 0, between = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const uint32_t m = mono->GetPixel(x, y), s = smooth->GetPixel(x, y);
            EXPECT_TRUE(m == kBackground || m == kInk) << x << "," << y;
            inked += m == kInk;
            if (s != kBackground && s != kInk) {
                ++between;
                // Each channel is tested on its own, since a mix must lie between its two ends in
                // all three: the top one from 0x20 to 0x30, the lowest from 0x60 to 0xF0.
                for (int shift : {0, 8, 16}) {
                    const int v = (s >> shift) & 0xFF, lo = (kBackground >> shift) & 0xFF,
                              hi = (kInk >> shift) & 0xFF;
                    EXPECT_GE(v, std::min(lo, hi));
                    EXPECT_LE(v, std::max(lo, hi));
                }
            }
        }
    EXPECT_GT(inked, 100);
    EXPECT_GT(between, 50);
}

TEST(TextDraw, NothingIsWrittenOutsideTheClipOrTheRectangle) {
    // A fixed seed, so that a failing round can be run again.
    std::mt19937 random(2026);
    Font upright(-40), turned(-40, "Times New Roman", 450, 6);
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<HostImage> image(NewImage(97, 61, kBackground));
        // left is 0 to 39 and right 40 to 96, top 0 to 29 and bottom 30 to 60, so the clip is
        // never empty and lies within the 97 x 61 image.
        const ImageRect clip{int32_t(random() % 40), int32_t(random() % 30),
                             int32_t(40 + random() % 57), int32_t(30 + random() % 31)};
        image->SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
        // The corners are drawn independently, from -20 to 99 across and -20 to 59 down, so the
        // rectangle may hang over the image's edge or be inverted.
        const ImageRect rect{int32_t(random() % 120) - 20, int32_t(random() % 80) - 20,
                             int32_t(random() % 120) - 20, int32_t(random() % 80) - 20};
        // The last term puts 0, 1 or 2 in the low bits, which among the Windows DT_ flags mean
        // left, centre and right.
        const uint32_t flags = (random() % 2 ? kDtNoClip : 0) | (random() % 2 ? kDtWordBreak : 0) |
                               uint32_t(random() % 3);
        Draw(*image, "Wide WWW words\nand lines _|_", rect, flags,
             random() % 2 ? upright.handle : turned.handle, random() % 2);
        // The image's clip holds in every round, while the text's rectangle cuts only without
        // kDtNoClip. If that rectangle is inverted, limit turns out empty, no pixel counts as
        // inside and the whole image must still be background.
        ImageRect limit = clip;
        if (!(flags & kDtNoClip)) {
            limit.left = std::max(limit.left, rect.left);
            limit.top = std::max(limit.top, rect.top);
            limit.right = std::min(limit.right, rect.right);
            limit.bottom = std::min(limit.bottom, rect.bottom);
        }
        for (int32_t y = 0; y < 61; ++y)
            for (int32_t x = 0; x < 97; ++x) {
                const bool inside =
                    x >= limit.left && x < limit.right && y >= limit.top && y < limit.bottom;
                if (!inside) {
                    ASSERT_EQ(image->GetPixel(x, y), kBackground) << x << "," << y;
                }
            }
    }
}

TEST(TextDraw, InvertedAndEmptyRectanglesClipEverythingUnlessClippingIsOff) {
    Font font(-16);
    // One rectangle inverted across, one inverted down and one of no size.
    for (ImageRect rect :
         {ImageRect{50, 0, 0, 60}, ImageRect{0, 50, 100, 0}, ImageRect{10, 10, 10, 10}}) {
        std::unique_ptr<HostImage> image(NewImage(100, 60, kBackground));
        Draw(*image, "inverted", rect, 0, font.handle);
        EXPECT_EQ(Drawn(*image).right, 0);
        // Drawn on the same image, which the check above has just shown to be blank, so pixels
        // found now come from this call.
        Draw(*image, "inverted", rect, kDtNoClip, font.handle);
        EXPECT_GT(Drawn(*image).right, 0);  // from the first corner on
    }
}

TEST(TextDraw, UnderlineAndStrikeOutAreBandsAcrossTheRun) {
    Font plain(-30), underlined(-30, "Arial", 0, 2), struck(-30, "Arial", 0, 4);
    std::unique_ptr<HostImage> a(NewImage(200, 50, kBackground));
    std::unique_ptr<HostImage> b(NewImage(200, 50, kBackground));
    std::unique_ptr<HostImage> c(NewImage(200, 50, kBackground));
    const char* text = "a b c";
    Draw(*a, text, {5, 5, 200, 50}, 0, plain.handle);
    Draw(*b, text, {5, 5, 200, 50}, 0, underlined.handle);
    Draw(*c, text, {5, 5, 200, 50}, 0, struck.handle);
    SIZE size;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, plain.handle);
    // Measures the undecorated text, 5 characters with the spaces, to learn how far a band has to
    // reach.
    GetTextExtentPoint32A(dc, text, 5, &size);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // The font has to leave the DC before the Font destructor deletes it, because GDI does not
    // delete a font that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    // A row is a band only if it is solid ink from the text's left edge, x = 5, over the whole
    // measured width, the spaces included.
    auto fullRow = [&](const HostImage& image, int32_t y) {
        for (int32_t x = 5; x < 5 + size.cx; ++x)
            if (image.GetPixel(x, y) != kInk) return false;
        return true;
    };
    int underRows = 0, strikeRows = 0;
    for (int32_t y = 0; y < 50; ++y) {
        // The control: letters alone never fill a row, so a full row in the other two images must
        // be a decoration.
        EXPECT_FALSE(fullRow(*a, y));
        if (fullRow(*b, y)) {
            ++underRows;
            // The text starts at y = 5. With an ascent of 27, say, the baseline lies under row 31
            // and the underline must be in row 32 or lower.
            EXPECT_GT(y, 5 + tm.tmAscent - 1);  // below the baseline
        }
        if (fullRow(*c, y)) {
            ++strikeRows;
            EXPECT_LT(y, 5 + tm.tmAscent - 3);  // through the letters
            // With that same ascent of 27, the two limits leave rows 16 to 28 for the strike-out.
            EXPECT_GT(y, 5 + tm.tmAscent - tm.tmAscent / 2 - 4);
        }
    }
    // At least one row proves that the loop met a band at all; the upper limit keeps it a thin
    // line.
    EXPECT_GE(underRows, 1);
    EXPECT_LE(underRows, 3);
    EXPECT_GE(strikeRows, 1);
    EXPECT_LE(strikeRows, 3);
}

TEST(TextDraw, EscapementTurnsTheLineAboutItsStart) {
    // 900 is a quarter turn anticlockwise, so the line reads upwards; -900 makes it read
    // downwards.
    Font up(-20, "Arial", 900), down(-20, "Arial", -900), level(-20);
    std::unique_ptr<HostImage> a(NewImage(200, 200, kBackground));
    // Only the first corner matters here. The rectangle ends at (0, 0) and is therefore inverted,
    // so without kDtNoClip nothing would show.
    Draw(*a, "Rising", {100, 100, 0, 0}, kDtNoClip, up.handle);
    ImageRect box = Drawn(*a);
    // Reading upwards from (100, 100): the text lies above the start and its
    // letters' feet face right, so it sits between the start and the ascent.
    EXPECT_LE(box.bottom, 101);
    // More than 40 pixels along the vertical shows that the whole line turned, not just its
    // letters in place.
    EXPECT_LT(box.top, 100 - 40);
    EXPECT_GE(box.left, 100);
    EXPECT_LE(box.right, 100 + 23);  // the cell is 23 high
    std::unique_ptr<HostImage> b(NewImage(200, 200, kBackground));
    Draw(*b, "Falling", {100, 100, 0, 0}, kDtNoClip, down.handle);
    box = Drawn(*b);
    // The other way round, the text hangs below the start and its cell reaches left from x = 100
    // to 77. The limits at the start itself, 99 and 101, leave one pixel of play.
    EXPECT_GE(box.top, 99);
    EXPECT_GT(box.bottom, 100 + 40);
    EXPECT_LE(box.right, 101);
    EXPECT_GE(box.left, 100 - 23);
}

TEST(TextDraw, DrawnOpaquelyTheCellTakesTheTransparentColour) {
    Font font(-16);
    std::unique_ptr<HostImage> image(NewImage(100, 40, kBackground));
    // Set to a colour unlike the background, so that Drawn counts the filled cell as well as the
    // letters.
    image->SetTransparentColor(0x00FF00);
    Draw(*image, "ab", {10, 5, 100, 40}, 0, font.handle, false, 0);
    // The cell of "ab" is 18 x 17 from (10, 5), as Windows fills it.
    EXPECT_EQ(Drawn(*image).left, 10);
    EXPECT_EQ(Drawn(*image).top, 5);
    // 10 + 18, and the bottom is 5 + 17. Both are exclusive, so the cell's last pixel is (27, 21),
    // checked below.
    EXPECT_EQ(Drawn(*image).right, 28);
    EXPECT_EQ(Drawn(*image).bottom, 22);
    EXPECT_EQ(image->GetPixel(10, 5), 0x00FF00u);
    EXPECT_EQ(image->GetPixel(27, 21), 0x00FF00u);
}

TEST(TextDraw, TheSecondDrawingRasterisesNoGlyph) {
    if (!kFontStandIn) GTEST_SKIP() << "GDI does not count its rasterisations";
    Font font(-48);
    std::unique_ptr<HostImage> image(NewImage(400, 100, kBackground));
    Draw(*image, "The same string", {0, 0, 400, 100}, 0, font.handle, true);
    // Read after the first drawing, which may rasterise whatever it needs; from here on the count
    // must stand still.
    const DWORD after = StandInGlyphsRasterised();
    Draw(*image, "The same string", {0, 0, 400, 100}, 0, font.handle, true);
    // The same characters in another order, so keeping the finished string alone would not be
    // enough: the glyphs have to be found again one by one.
    Draw(*image, "same string The", {0, 0, 400, 100}, 0, font.handle, true);
    EXPECT_EQ(StandInGlyphsRasterised(), after);
}

TEST(TextDraw, CalcRectMeasuresAndDrawsNothing) {
    Font font(-16);
    std::unique_ptr<HostImage> image(NewImage(100, 60, kBackground));
    ImageRect rect{0, 0, 50, 0};
    TextInk ink;
    // 68 is four lines of 17: "hello", "world", "this is" and "a test" within a width of 50.
    EXPECT_EQ(DrawTextOn(*image, "hello world this is a test", -1, rect, kDtWordBreak | kDtCalcRect,
                         font.handle, ink, {}),
              68);
    // The rectangle shrinks to the widest line, 45, instead of keeping the 50 it was given, and
    // the bottom moves down from 0 to the full height.
    EXPECT_EQ(rect.right, 45);
    EXPECT_EQ(rect.bottom, 68);
    EXPECT_EQ(Drawn(*image).right, 0);
    HostImage empty;  // measuring needs no pixels
    // Reset because the first measurement wrote its result into rect.
    rect = {0, 0, 50, 0};
    EXPECT_EQ(DrawTextOn(empty, "hello", -1, rect, kDtCalcRect, font.handle, ink, {}), 17);
    EXPECT_EQ(rect.right, 35);
}

TEST(TextDraw, BadInputIsRefusedOrDrawnSafely) {
    Font font(-12);
    std::unique_ptr<HostImage> image(NewImage(120, 80, kBackground));
    TextInk ink;
    ImageRect rect{0, 0, 120, 80};
    // A null text returns a height of 0 and leaves the image as it was.
    EXPECT_EQ(DrawTextOn(*image, nullptr, -1, rect, 0, font.handle, ink, {}), 0);
    EXPECT_EQ(Drawn(*image).right, 0);
    // No font, or a handle that is not one: the default font draws.
    EXPECT_EQ(Draw(*image, "default", rect, 0, nullptr), 14);
    // Zeroed memory that can be read but holds no font; the drawing has to give the same height as
    // with a null handle.
    int notAFont[16] = {};
    EXPECT_EQ(Draw(*image, "default", rect, 0, reinterpret_cast<HFONT>(notAFont)), 14);
    EXPECT_GT(Drawn(*image).right, 0);
    // A megabyte of line breaks, of spaces, of every byte.
    std::string breaks(1 << 20, '\n'), spaces(1 << 20, ' '), bytes(1 << 20, 0);
    // Runs through 1 to 255 and leaves out 0, which would end a text passed with length -1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(1 + i % 255);
    for (const std::string* s : {&breaks, &spaces, &bytes}) {
        // These twelve drawings assert nothing about the pixels; the test is that each of them
        // comes back.
        for (uint32_t flags : {0u, kDtWordBreak, kDtSingleLine | kDtWordEllipsis, kDtNoClip}) {
            std::unique_ptr<HostImage> fresh(NewImage(120, 80, kBackground));
            Draw(*fresh, s->c_str(), rect, flags, font.handle, true);
        }
    }
    // Bytes 0x80-0xFF are Windows-1252: the euro sign is drawn, not a box.
    std::unique_ptr<HostImage> euro(NewImage(40, 30, kBackground));
    std::unique_ptr<HostImage> box(NewImage(40, 30, kBackground));
    Draw(*euro, "\x80", {0, 0, 40, 30}, 0, font.handle);
    Draw(*box, "\x81", {0, 0, 40, 30}, 0, font.handle);  // undefined: the font's missing glyph
    EXPECT_NE(mmfs2_test::BufferBytes(*euro), mmfs2_test::BufferBytes(*box));
}

// The coverage of each pixel, read back from white text copied onto black:
// a channel there is (255 × c + 32) / 64, one value for each c.
std::vector<uint8_t> CoverageOf(const char* text, ImageRect rect, uint32_t flags, HFONT font,
                                int32_t width, int32_t height) {
    std::unique_ptr<HostImage> probe(NewImage(width, height, 0));
    TextInk white;
    white.colour = 0xFFFFFF;
    white.antiAliasing = true;
    DrawTextOn(*probe, text, -1, rect, flags, font, white, {});
    // The formula turned round: indexed by a channel's value, it gives the coverage. Values that
    // no coverage produces stay at -1, and the check below fails on them.
    int coverageOfValue[256];
    for (int& c : coverageOfValue) c = -1;
    // c = 0 gives 0, c = 1 gives 4, c = 32 gives 128 and c = 64 gives 255. Each step adds 3 or 4,
    // so no two coverages share a value.
    for (int c = 0; c <= 64; ++c) coverageOfValue[(255 * c + 32) / 64] = c;
    std::vector<uint8_t> coverage;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // One channel is enough, since white on black leaves all three equal.
            const int c = coverageOfValue[probe->GetPixel(x, y) & 0xFF];
            EXPECT_GE(c, 0);
            coverage.push_back(uint8_t(c));
        }
    return coverage;
}

TEST(TextDraw, EveryBlitModeInksTheCoverageAsItsFormulaSays) {
    // The plain per-pixel reference: d' = (d (64 - c) + ink(s, d) c + 32) / 64
    // with the blit's own ink structs, on seeded random backgrounds.
    Font font(-22, "Times New Roman", 0, 2);
    const ImageRect rect{3, 2, 150, 60};
    const char* text = "Ink & modes: fifty WAVY";
    // Uses the same text, rectangle, flags, font and image size as the drawings below; a
    // difference in one of them would shift the coverage against the pixels it is compared with.
    const std::vector<uint8_t> coverage =
        CoverageOf(text, rect, kDtWordBreak, font.handle, 150, 60);
    std::mt19937 random(909);
    for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, -4}) {
        // The parameters include 0 and, with 300, a value that does not fit in a byte.
        for (int32_t param : {0, 40, 128, 300}) {
            std::unique_ptr<HostImage> image(NewImage(150, 60));
            mmfs2_test::Scramble(*image, random());
            std::unique_ptr<HostImage> before(NewImage(150, 60));
            // Keeps the old pixels, because the formula needs them as d after the drawing has
            // replaced them.
            before->CopyFrom(*image);
            TextInk ink;
            ink.colour = random() & 0xFFFFFF;
            ink.mode = mode;
            ink.modeParam = param;
            ink.antiAliasing = true;
            // A fresh copy for each call, as DrawTextOn takes a rectangle it may write to and rect
            // is const.
            ImageRect r = rect;
            DrawTextOn(*image, text, -1, r, kDtWordBreak, font.handle, ink, {});
            // WithInk hands the lambda the ink function for this mode and parameter. ASSERT_EQ
            // leaves only the lambda, so after a mismatch the remaining modes are still tried.
            mmfs2::blit::WithInk(mmfs2::blit::InkOfMode(mode), param, [&](auto inkFn) {
                for (int32_t y = 0; y < 60; ++y)
                    for (int32_t x = 0; x < 150; ++x) {
                        const uint32_t d = before->GetPixel(x, y), t = inkFn(ink.colour, d);
                        // Row by row from the top, the order in which CoverageOf stored it.
                        const uint32_t c = coverage[size_t(y) * 150 + size_t(x)];
                        uint32_t expected = 0;
                        // With d = 100, t = 200 and c = 16 a channel becomes (4800 + 3200 + 32) /
                        // 64 = 125. With c = 0 it comes out as d, so pixels without coverage must
                        // stay unchanged in every mode.
                        for (int shift : {0, 8, 16})
                            expected |= ((((d >> shift) & 0xFF) * (64 - c) +
                                          ((t >> shift) & 0xFF) * c + 32) /
                                         64)
                                        << shift;
                        ASSERT_EQ(image->GetPixel(x, y), expected)
                            << "mode " << mode << " param " << param << " at " << x << "," << y;
                    }
            });
        }
    }
}

TEST(TextDraw, TheTextIsOneSourceInkedOncePerPixel) {
    // Overlapping glyphs and an underline across them, XORed twice: the image
    // comes back as it was, as after two blits of one image.
    Font font(-40, "Arial", 0, 2);
    LOGFONTA lf;
    // Reads the description back, so that the italic font keeps the height, face and underline of
    // the first.
    GetObjectA(font.handle, sizeof lf, &lf);
    lf.lfItalic = 1;
    HFONT italic = CreateFontIndirectA(&lf);
    std::unique_ptr<HostImage> image(NewImage(260, 60));
    mmfs2_test::Scramble(*image, 5);
    const std::vector<uint8_t> original = mmfs2_test::BufferBytes(*image);
    TextInk ink;
    ink.colour = 0x5A5AA5;
    ink.mode = 3;
    ImageRect rect{0, 0, 260, 60};
    DrawTextOn(*image, "ffff AVAWAY", -1, rect, 0, italic, ink, {});
    // Without this, a drawing that did nothing would pass the comparison at the end.
    EXPECT_NE(mmfs2_test::BufferBytes(*image), original);
    // The same colour XORed again cancels itself, d ^ s ^ s = d, provided that both drawings touch
    // the same pixels.
    DrawTextOn(*image, "ffff AVAWAY", -1, rect, 0, italic, ink, {});
    EXPECT_EQ(mmfs2_test::BufferBytes(*image), original);
    // This handle has no Font around it, so it is deleted by hand.
    DeleteObject(italic);
}

TEST(TextDraw, DrawnOpaquelyTheCellGoesThroughTheInkToo) {
    Font font(-16);
    std::unique_ptr<HostImage> image(NewImage(100, 40, 0x808080));
    image->SetTransparentColor(0x204080);
    TextInk ink;
    ink.transparent = 0;
    ink.mode = 9;  // add
    ink.colour = 0x000000;
    ImageRect rect{10, 5, 100, 40};
    DrawTextOn(*image, "ab", -1, rect, 0, font.handle, ink, {});
    // Black text adds nothing; the cell adds the transparent colour.
    EXPECT_EQ(image->GetPixel(10, 5), 0xA0C0FFu);
    EXPECT_EQ(image->GetPixel(27, 21), 0xA0C0FFu);
    // The first pixel to the right of the cell, 10 + 18, keeps the background.
    EXPECT_EQ(image->GetPixel(28, 21), 0x808080u);
}

TEST(TextDraw, TheHostImageOperationTakesKanvosArguments) {
    Font font(-16);
    std::unique_ptr<HostImage> a(NewImage(120, 40, kBackground));
    std::unique_ptr<HostImage> b(NewImage(120, 40, kBackground));
    ImageRect rect{4, 4, 120, 40};
    // Kanvo's call: length -1, the blit values, anti-aliasing, then 0, 0, 8.
    EXPECT_EQ(
        a->DrawText("Tab\there", -1, &rect, kDtExpandTabs, kInk, font.handle, 1, 0, 0, 1, 0, 0, 8),
        17);
    // The short way through Draw, with the same ink, must return the same height and leave the
    // same bytes.
    EXPECT_EQ(Draw(*b, "Tab\there", rect, kDtExpandTabs, font.handle, true), 17);
    EXPECT_EQ(mmfs2_test::BufferBytes(*a), mmfs2_test::BufferBytes(*b));
    // Without a rectangle the call returns 0.
    EXPECT_EQ(a->DrawText("x", -1, nullptr, 0, kInk, font.handle, 1, 0, 0, 1, 0, 0, 8), 0);
    // A length stops the text early; margins move a left-aligned line.
    ImageRect calc{0, 0, 100, 0};
    // Measures only "abc", so its width must match that of the whole string "abc" below. Each
    // measurement gets its own rectangle because the call writes to it.
    EXPECT_EQ(a->DrawText("abcdef", 3, &calc, kDtCalcRect, 0, font.handle, 1, 0, 0, 0, 0, 0, 8),
              17);
    ImageRect whole{0, 0, 100, 0};
    a->DrawText("abc", -1, &whole, kDtCalcRect, 0, font.handle, 1, 0, 0, 0, 0, 0, 8);
    EXPECT_EQ(calc.right, whole.right);
    ImageRect margins{0, 0, 100, 0};
    a->DrawText("abc", -1, &margins, kDtCalcRect, 0, font.handle, 1, 0, 0, 0, 5, 7, 8);
    // The margins 5 and 7 are both added to the measured width.
    EXPECT_EQ(margins.right, whole.right + 12);
}

TEST(TextDraw, OnAnEightBitImageTheValueIsTheColoursLowByte) {
    Font font(-16);
    std::unique_ptr<HostImage> image(NewImage(60, 30, 0, 8));
    TextInk ink;
    // The upper bytes are filled too, to show that only C8 reaches the image.
    ink.colour = 0x123456C8;
    ImageRect rect{0, 0, 60, 30};
    DrawTextOn(*image, "Hi", -1, rect, 0, font.handle, ink, {});
    int inked = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            const uint32_t v = image->GetPixelValue(x, y);
            // Either the untouched 0 or the full value; nothing in between is allowed.
            EXPECT_TRUE(v == 0 || v == 0xC8);
            inked += v == 0xC8;
        }
    EXPECT_GT(inked, 20);
}

}  // namespace
