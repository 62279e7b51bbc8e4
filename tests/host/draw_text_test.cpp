// Text through the host: what "Draw text" reads and hands the host library,
// and the arithmetic of the twelve settings, each read back from the object's
// TextSettings (its DrawText flags and its font's LOGFONTA).
#include <cmath>
#include <cstring>
#include <limits>

#include "draw_fixture.h"
#include "support/gdi_objects.h"
#include "winapi/font_stand_in.h"

namespace {

using namespace draw_test;

// Reads settings from the object's record and the font itself, since no action hands them back.
// GDI fonts can't be altered, so a font action needs a new handle; Font() therefore has to be
// asked again after each one.
class DrawText : public DrawTest {
protected:
    uint32_t Flags() const { return RecordOf(rd).drawTextFlags; }
    HFONT Font() const { return RecordOf(rd).font; }
    // A null font makes GetObjectA return 0, which fails the check and gives back a zeroed
    // description.
    LOGFONTA Description() const {
        LOGFONTA lf{};
        EXPECT_EQ(GetObjectA(Font(), sizeof lf, &lf), int(sizeof lf));
        return lf;
    }
    // Writes the record directly, so a test can start from flag values that no single action would
    // produce.
    void SetFlags(uint32_t flags) { const_cast<RunData&>(RecordOf(rd)).drawTextFlags = flags; }
    static uint32_t LiveGdiObjects() { return test_support::LiveGdiObjects(); }
};

TEST_F(DrawText, FlagActionsStoreWithoutMasking) {
    // Horizontal alignment clears 0x3 and ors the value in: 7 on 0x120 gives 0x127. Vertical
    // alignment clears 0xC and ors in four times the value: 2 on 0x124 gives 0x128. The switches
    // take any nonzero value as on. Multi-line and clipping work the other way round: on clears
    // DT_SINGLELINE (0x20) or DT_NOCLIP (0x100), off sets it.
    struct Case {
        int32_t action, value;
        uint32_t before, after;
    } cases[] = {
        {act::kSetTextHorizontalAlign, 1, 0x120, 0x121},
        {act::kSetTextHorizontalAlign, 2, 0x121, 0x122},  // 2 after 1: 0x1 clear, 0x2 set
        {act::kSetTextHorizontalAlign, 0, 0x123, 0x120},
        {act::kSetTextHorizontalAlign, 7, 0x120, 0x127},  // 3 and more set the bits they hold
        {act::kSetTextHorizontalAlign, -1, 0x0, 0xFFFFFFFF},
        {act::kSetTextVerticalAlign, 1, 0x120, 0x124},
        {act::kSetTextVerticalAlign, 2, 0x124, 0x128},
        {act::kSetTextVerticalAlign, 0, 0x12C, 0x120},
        {act::kSetTextVerticalAlign, 5, 0x0, 0x14},          // 5 x 4: the word-break bit too
        {act::kSetTextVerticalAlign, 0x40000000, 0x1, 0x1},  // times 4 wraps to 0
        {act::kSetTextMultiLine, 1, 0x120, 0x100},
        {act::kSetTextMultiLine, 0, 0x100, 0x120},
        {act::kSetTextMultiLine, -5, 0x20, 0x0},
        {act::kSetTextClipping, 0, 0x20, 0x120},
        {act::kSetTextClipping, 1, 0x120, 0x20},
        {act::kSetTextEllipsis, 1, 0x120, 0x40120},
        {act::kSetTextEllipsis, 0, 0x40120, 0x120},
        {act::kSetTextWordBreak, 9, 0x120, 0x130},
        {act::kSetTextWordBreak, 0, 0x130, 0x120},
        // Other bits the record holds pass through.
        {act::kSetTextWordBreak, 1, 0x80000800, 0x80000810},
    };
    for (const Case& c : cases) {
        // Sets the starting flags afresh, so no case depends on the one before it.
        SetFlags(c.before);
        Act(c.action, {Num(c.value)});
        EXPECT_EQ(Flags(), c.after) << "action " << c.action << " value " << c.value;
        EXPECT_TRUE(ModesRead().empty());  // the value comes as the routine's argument
    }
}

TEST_F(DrawText, FontActionsChangeOnePartOfTheLogfont) {
    // Kept for the end of the test, where the fields that no action here sets must still equal it.
    const LOGFONTA original = Description();
    EXPECT_EQ(original.lfHeight, 13);
    EXPECT_STREQ(original.lfFaceName, "Arial");

    Act(act::kSetTextFontSize, {Num(12)});
    EXPECT_EQ(Description().lfHeight, -16);  // -MulDiv(12, 96, 72)
    Act(act::kSetTextFontSize, {Num(0)});
    EXPECT_EQ(Description().lfHeight, 0);
    Act(act::kSetTextFontSize, {Num(std::numeric_limits<int32_t>::max())});
    EXPECT_EQ(Description().lfHeight, 1);  // MulDiv overflows to -1
    Act(act::kSetTextFontSize, {Num(std::numeric_limits<int32_t>::min())});
    EXPECT_EQ(Description().lfHeight, 1);
    // A negative size turns into a positive height: MulDiv(-9, 96, 72) is -12, and its negation is
    // 12.
    Act(act::kSetTextFontSize, {Num(-9)});
    EXPECT_EQ(Description().lfHeight, 12);

    // The value counts in hundreds and ends up between 0 and 900: 12 would be 1200 and gives 900,
    // -3 gives 0, and 7 gives 700.
    Act(act::kSetTextFontWeight, {Num(12)});
    EXPECT_EQ(Description().lfWeight, 900);
    Act(act::kSetTextFontWeight, {Num(-3)});
    EXPECT_EQ(Description().lfWeight, 0);
    Act(act::kSetTextFontWeight, {Num(7)});
    EXPECT_EQ(Description().lfWeight, 700);

    // The value is a set of bits: 1 is italic, 2 underline, 4 strike-out. So 5 is italic with
    // strike-out, and the 2 that follows must also clear those two.
    Act(act::kSetTextFontDecoration, {Num(5)});
    EXPECT_NE(Description().lfItalic, 0);
    EXPECT_EQ(Description().lfUnderline, 0);
    EXPECT_NE(Description().lfStrikeOut, 0);
    Act(act::kSetTextFontDecoration, {Num(2)});
    EXPECT_EQ(Description().lfItalic, 0);
    EXPECT_NE(Description().lfUnderline, 0);
    EXPECT_EQ(Description().lfStrikeOut, 0);

    // lfQuality is one byte, so 260 keeps its low byte: 260 - 256 = 4.
    Act(act::kSetTextFontQuality, {Num(260)});
    EXPECT_EQ(Description().lfQuality, 4);

    Act(act::kSetTextFontFace, {Str("Times New Roman")});
    EXPECT_STREQ(Description().lfFaceName, "Times New Roman");
    // A face name has room for 31 characters and the terminator, so the 40 characters given are
    // cut after the 31st.
    Act(act::kSetTextFontFace, {Str("0123456789012345678901234567890123456789")});
    EXPECT_STREQ(Description().lfFaceName, "0123456789012345678901234567890");
    Act(act::kSetTextFontFace, {Str("")});
    EXPECT_STREQ(Description().lfFaceName, "");

    // Everything else stayed as it was.
    const LOGFONTA now = Description();
    EXPECT_EQ(now.lfWidth, original.lfWidth);
    EXPECT_EQ(now.lfEscapement, original.lfEscapement);
    EXPECT_EQ(now.lfCharSet, original.lfCharSet);
    EXPECT_EQ(now.lfPitchAndFamily, original.lfPitchAndFamily);
    // Height and weight are still those of the last size and weight actions, so the later changes
    // of decoration, quality and face carried them along.
    EXPECT_EQ(now.lfHeight, 12);
    EXPECT_EQ(now.lfWeight, 700);
}

TEST_F(DrawText, TheAngleIsReadAsAFloatInTenthsTruncated) {
    // The fraction is cut towards zero: -30.25 gives -302.5 and then -302, and 0.09 gives 0.9 and
    // then 0. A full turn isn't reduced, so 360 stays 3600. Products beyond the integer range stop
    // at its ends, and NaN becomes 0.
    struct Case {
        double degrees;
        int32_t tenths;
    } cases[] = {{45.5, 455},
                 {-30.25, -302},
                 {0.7, 7},  // 0.7f * 10 rounds to the float 7; as a double, 6.9999999
                 {-0.7, -7},
                 {0.09, 0},
                 {3e38, std::numeric_limits<int32_t>::max()},  // the float product is infinite
                 {360, 3600},
                 {1e30, std::numeric_limits<int32_t>::max()},
                 {-1e30, std::numeric_limits<int32_t>::min()},
                 {std::nan(""), 0}};
    for (const Case& c : cases) {
        Act(act::kSetTextAngle, {Flt(c.degrees)});
        EXPECT_EQ(ModesRead(), std::vector<int32_t>{2});
        EXPECT_EQ(Description().lfEscapement, c.tenths) << c.degrees;
        // Orientation has to follow escapement, so that the characters turn together with their
        // baseline.
        EXPECT_EQ(Description().lfOrientation, c.tenths) << c.degrees;
    }
}

TEST_F(DrawText, DrawTextReadsEveryParameterEvenWhenItCannotDraw) {
    // Four numbers are followed by text and colour, both read with -1. The shapes differ here:
    // they read nothing when there is no usable image.
    const std::vector<int32_t> modes = {0, 0, 0, 0, -1, -1};
    Act(act::kDrawText, {Num(1), Num(2), Num(30), Num(20), Str("hi"), Col(kRed)});
    EXPECT_EQ(ModesRead(), modes);
    // The same call is made in three states: an ordinary object, one marked as having a file
    // worker, and one whose image has no pixels. The modes must be the same in all of them.
    SetFileWorker(rd, true);
    Act(act::kDrawText, {Num(1), Num(2), Num(30), Num(20), Str("hi"), Col(kRed)});
    EXPECT_EQ(ModesRead(), modes);
    SetFileWorker(rd, false);
    EditData noPixels = Record();
    noPixels.loadFirstImageOnStart = 0;
    Create(noPixels);
    Act(act::kDrawText, {Num(1), Num(2), Num(30), Num(20), Str("hi"), Col(kRed)});
    EXPECT_EQ(ModesRead(), modes);
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

TEST_F(DrawText, DrawTextHandsTheLibraryItsArgumentsInOrder) {
    // The blit values, the flags and the font go along; the rectangle is the
    // four numbers exactly, a 0 for X2 or Y2 included.
    // (Set in the record: the blit setting actions are another family's.)
    BlitSettings& blit = const_cast<RunData&>(RecordOf(rd)).blit;
    // Three different values, so that arguments passed in the wrong order can show in the picture.
    // The call below takes transparent first, then mode, then modeParam.
    blit.mode = 3;
    blit.transparent = 0;
    blit.modeParam = 77;
    Act(act::kSetTextFontSize, {Num(10)});
    // DT_NOCLIP with DT_WORDBREAK. Without clipping, text can show although the rectangle ends
    // left of and above its start, and the count of more than 20 pixels needs that.
    SetFlags(0x110);
    Act(act::kDrawText, {Num(4), Num(3), Num(0), Num(0), Str("Twin & text"), Col(kGreen)});
    std::unique_ptr<HostImage> expected = Blank();
    ImageRect rect{4, 3, 0, 0};
    // The twin uses the object's own font handle, so a difference can't come from a second font
    // made slightly differently.
    expected->DrawText("Twin & text", -1, &rect, 0x110, kGreen, Font(), 0, 3, 77, 0, 0, 0, 8);
    EXPECT_GT(PixelsNotOf(*expected, kBackground), 20);
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    EXPECT_TRUE(RedrawRequested());
}

TEST_F(DrawText, OnlyQualityFourDrawsAntiAliased) {
    for (int32_t quality : {0, 3, 4, 5}) {
        SCOPED_TRACE(quality);
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        Act(act::kSetTextFontQuality, {Num(quality)});
        Act(act::kDrawText, {Num(2), Num(2), Num(60), Num(40), Str("Sg"), Col(kRed)});
        std::unique_ptr<HostImage> expected = Blank();
        ImageRect rect{2, 2, 60, 40};
        // The argument after the three blit values is the anti-alias switch. It must be 1 for 4
        // alone; 3 and 5 are there to catch a comparison by range.
        expected->DrawText("Sg", -1, &rect, Flags(), kRed, Font(), 1, 0, 0, quality == 4, 0, 0, 8);
        EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
    }
}

TEST_F(DrawText, AbsoluteCoordinatesConvertTheRectangle) {
    EditData edit = Record();
    edit.useAbsoluteCoords = 1;
    Create(edit, 100, 50);
    const int32_t ox = HeaderOf(rd).objectLeft + frame->runHeader().scrollX;
    const int32_t oy = HeaderOf(rd).objectTop + frame->runHeader().scrollY;
    SetFlags(0x11);  // clipped, centred, broken between words
    Act(act::kDrawText,
        {Num(ox + 3), Num(oy + 4), Num(ox + 60), Num(oy + 40), Str("a b c d e f"), Col(kRed)});
    std::unique_ptr<HostImage> expected = Blank();
    // All four numbers are positions here, so the offset comes off right and bottom too: ox + 60
    // becomes 60 and oy + 40 becomes 40.
    ImageRect rect{3, 4, 60, 40};
    expected->DrawText("a b c d e f", -1, &rect, 0x11, kRed, Font(), 1, 0, 0, 0, 0, 0, 8);
    EXPECT_GT(PixelsNotOf(*expected, kBackground), 0);
    EXPECT_EQ(DifferingPixels(Editing(), *expected), 0);
}

TEST_F(DrawText, SettingsNeedNoImageAndNoGuard) {
    EditData noPixels = Record();
    noPixels.loadFirstImageOnStart = 0;
    Create(noPixels);
    // Both obstacles are in place at once, no pixels and a file worker, and the two settings must
    // still be stored.
    SetFileWorker(rd, true);
    Act(act::kSetTextWordBreak, {Num(1)});
    Act(act::kSetTextFontSize, {Num(20)});
    SetFileWorker(rd, false);
    EXPECT_EQ(Flags() & 0x10, 0x10u);
    // 20 x 96 / 72 is 26.67, which MulDiv rounds to 27.
    EXPECT_EQ(Description().lfHeight, -27);
}

TEST_F(DrawText, TheFontLivesAsLongAsTheObjectAndNoHandleLeaks) {
    // The fixture's object goes first, so that the baseline count holds no font of its own.
    frame.reset();
    const uint32_t live = LiveGdiObjects();
    Create(Record());
    EXPECT_EQ(LiveGdiObjects(), live + 1);  // the object's font
    for (int i = 0; i < 1000; ++i) {
        const int32_t actions[] = {act::kSetTextFontSize, act::kSetTextFontWeight,
                                   act::kSetTextFontQuality, act::kSetTextFontDecoration};
        // The index i % 4 takes the four actions in turn with values up to 999, so out-of-range
        // weights, decorations and qualities replace the font as well.
        Act(actions[i % 4], {Num(i)});
        if (i % 100 == 0) Act(act::kSetTextFontFace, {Str(std::string(size_t(i % 50), 'x'))});
        if (i % 50 == 0) Act(act::kDrawText, {Num(0), Num(0), Num(60), Num(40), Str("x"), Col(0)});
    }
    // After a thousand replacements there is still one font more than the baseline, so each
    // replaced handle was deleted.
    EXPECT_EQ(LiveGdiObjects(), live + 1);
    frame.reset();
    EXPECT_EQ(LiveGdiObjects(), live);
}

TEST_F(DrawText, AFontThatCannotBeMadeLeavesTheOldOne) {
    if (!kFontStandIn) GTEST_SKIP() << "GDI's creations can't be made to fail";
    Act(act::kSetTextFontSize, {Num(12)});
    const HFONT before = Font();
    StandInFailFontCreations(1);
    Act(act::kSetTextFontSize, {Num(30)});
    EXPECT_EQ(Font(), before);
    // Size 30 would have given -40. The height is still the -16 of size 12, so the record and the
    // old font were left as they were.
    EXPECT_EQ(Description().lfHeight, -16);
    // An object whose font could not be made at all draws with the default
    // font, and its first font action starts from a new object's font.
    frame.reset();
    // Armed after the old object is gone and before the new one is made, so the single failure
    // falls on the new object's font.
    StandInFailFontCreations(1);
    Create(Record());
    EXPECT_EQ(Font(), nullptr);
    Act(act::kDrawText, {Num(0), Num(0), Num(60), Num(40), Str("x"), Col(kRed)});
    EXPECT_GT(PixelsNotOf(Editing(), kBackground), 0);
    Act(act::kSetTextFontWeight, {Num(7)});
    ASSERT_NE(Font(), nullptr);
    // Height 13 and Arial are what a new object starts with; the weight 700 comes from the action.
    EXPECT_EQ(Description().lfHeight, 13);
    EXPECT_EQ(Description().lfWeight, 700);
    EXPECT_STREQ(Description().lfFaceName, "Arial");
}

TEST_F(DrawText, BadTextAndRectanglesDrawNothingOutsideTheImage) {
    const int32_t lo = std::numeric_limits<int32_t>::min(),
                  hi = std::numeric_limits<int32_t>::max();
    // About a million line breaks, so that code laying out text line by line meets far more lines
    // than an image can show.
    std::string big(1 << 20, '\n');
    std::string high;
    // The counter is an int because a signed char could not hold 0x80 to 0xFF. As chars these
    // bytes may be negative, which matters to code that uses them as an index.
    for (int c = 0x80; c <= 0xFF; ++c) high += char(c);
    // With these two settings the font has height 1 and angle 0, as the tests above show.
    Act(act::kSetTextFontSize, {Num(hi)});
    Act(act::kSetTextAngle, {Flt(std::nan(""))});
    for (uint32_t flags : {0x0u, 0x10u, 0x120u, 0x40020u, 0x15u}) {
        SetFlags(flags);
        for (const std::string* text : {&big, &high}) {
            // The three rectangles cover the whole range, whose width of 4294967295 doesn't fit in
            // an int32_t, then the same with its corners reversed, and an empty one.
            Act(act::kDrawText, {Num(lo), Num(lo), Num(hi), Num(hi), Str(*text), Col(kRed)});
            Act(act::kDrawText, {Num(hi), Num(hi), Num(lo), Num(lo), Str(*text), Col(kRed)});
            Act(act::kDrawText, {Num(5), Num(5), Num(5), Num(5), Str(*text), Col(kRed)});
        }
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

}  // namespace
