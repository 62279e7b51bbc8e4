// The DrawText layout on its own, with a made-up font whose every character
// is 10 pixels wide (a space 5) in a cell of 20: the rules that the table of
// Windows cases (tests/text/layout_cases.txt) can't reach, its arithmetic at
// the 32-bit edges, and texts of a megabyte.
#include "text/text_layout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace mmfs2::text;

FontMetrics MadeUpFont() {
    FontMetrics font;
    font.height = 20;
    font.ascent = 16;
    font.externalLeading = 3;
    font.aveCharWidth = 10;
    for (int& a : font.advance) a = 10;
    font.advance[uint8_t(' ')] = 5;
    font.advance[uint8_t('.')] = 4;
    return font;
}

std::string Lines(const TextLayout& layout) {
    std::string out;
    for (const TextRun& run : layout.runs)
        out += std::to_string(run.x) + "," + std::to_string(run.y) + ":" + run.text + "|";
    return out;
}

TEST(TextLayout, TableOfRules) {
    const FontMetrics font = MadeUpFont();
    struct Case {
        const char* text;
        uint32_t flags;
        LayoutRect rect;
        const char* lines;
        int32_t height;
    } cases[] = {
        // Lines start at the left and top, one cell apart.
        {"ab\ncd", 0, {5, 7, 100, 100}, "5,7:ab|5,27:cd|", 40},
        {"ab\ncd", kDtSingleLine, {5, 7, 100, 100}, "5,7:ab\ncd|", 20},
        {"ab\ncd", kDtExternalLeading, {0, 0, 100, 100}, "0,0:ab|0,23:cd|", 46},
        // Centre: (left + right - width) / 2; right: right - width.
        {"abc", kDtCenter, {0, 0, 101, 50}, "35,0:abc|", 20},
        {"abc", kDtRight, {0, 0, 101, 50}, "71,0:abc|", 20},
        // Vertical placement only on a single line: top + height / 2 - cell / 2;
        // the height returned runs from the top to the line's bottom.
        {"abc", kDtSingleLine | kDtVCenter, {0, 0, 50, 51}, "0,15:abc|", 35},
        {"abc", kDtSingleLine | kDtBottom, {0, 0, 50, 51}, "0,31:abc|", 51},
        {"abc", kDtVCenter | kDtBottom, {0, 0, 50, 51}, "0,0:abc|", 20},
        // Word break: at the space; a word longer than the line is not cut.
        {"aaa bbb", kDtWordBreak, {0, 0, 40, 100}, "0,0:aaa |0,20:bbb|", 40},
        {"aaaaaaa bb", kDtWordBreak, {0, 0, 40, 100}, "0,0:aaaaaaa|0,20:bb|", 40},
        // Clipped: the line that reaches past the bottom is the last.
        {"a\nb\nc\nd", 0, {0, 0, 40, 50}, "0,0:a|0,20:b|0,40:c|", 60},
        {"a\nb\nc\nd", kDtNoClip, {0, 0, 40, 50}, "0,0:a|0,20:b|0,40:c|0,60:d|", 80},
        {"a\nb\nc\nd", kDtEditControl, {0, 0, 40, 50}, "0,0:a|0,20:b|", 40},
        // Ellipsis: the longest start that fits with "..." (12 pixels).
        {"abcdefg", kDtSingleLine | kDtWordEllipsis, {0, 0, 45, 50}, "0,0:abc...|", 20},
        {"abcdefg", kDtSingleLine | kDtWordEllipsis, {0, 0, 5, 50}, "0,0:...|", 20},
        {"abc", kDtSingleLine | kDtWordEllipsis, {0, 0, 30, 50}, "0,0:abc|", 20},
        // Prefixes.
        {"&a&&b&", 0, {0, 0, 100, 50}, "0,0:a&b&|", 20},
        {"&a&&b&", kDtNoPrefix, {0, 0, 100, 50}, "0,0:&a&&b&|", 20},
        // Tabs expanded to 8 average widths (80 pixels).
        {"a\tb\t\tc", kDtExpandTabs, {0, 0, 400, 50}, "0,0:a|80,0:b|160,0:|240,0:c|", 20},
        // Inverted and empty rectangles: the text starts at the first corner.
        {"abc", 0, {50, 50, 0, 0}, "50,50:abc|", 20},
        {"abc", kDtWordBreak, {50, 50, 0, 0}, "50,50:abc|", 20},
        {"ab cd", kDtWordBreak, {0, 0, 0, 100}, "0,0:ab|0,20:cd|", 40},
        // Only line breaks, only spaces.
        {"\r\n\n\r\r", 0, {0, 0, 100, 100}, "", 60},
        {"     ", kDtWordBreak, {0, 0, 12, 100}, "0,0:  |0,20:  |", 40},
        {"", 0, {0, 0, 100, 100}, "", 20},
    };
    for (const Case& c : cases) {
        TextLayout layout = LayOutText(c.text, font, c.rect, c.flags);
        EXPECT_EQ(Lines(layout), c.lines) << '"' << c.text << "\" flags " << c.flags;
        EXPECT_EQ(layout.height, c.height) << '"' << c.text << "\" flags " << c.flags;
    }
}

TEST(TextLayout, CalcRectGrowsFromTheFirstCorner) {
    const FontMetrics font = MadeUpFont();
    TextLayout layout = LayOutText("ab\nabcd\na", font, {10, 20, 15, 25}, kDtCalcRect | kDtRight);
    EXPECT_TRUE(layout.runs.empty());  // measured, not drawn
    EXPECT_EQ(layout.rect.left, 10);
    EXPECT_EQ(layout.rect.top, 20);
    EXPECT_EQ(layout.rect.right, 50);   // the widest line
    EXPECT_EQ(layout.rect.bottom, 80);  // every line: calculating never clips
    EXPECT_EQ(layout.height, 60);
    TextLayout empty = LayOutText("", font, {10, 20, 15, 25}, kDtCalcRect | kDtSingleLine);
    EXPECT_EQ(empty.rect.right, 10);
    EXPECT_EQ(empty.rect.bottom, 40);
}

TEST(TextLayout, PrefixUnderscoreSitsBelowTheBaseline) {
    const FontMetrics font = MadeUpFont();
    TextLayout layout = LayOutText("ab&cd", font, {0, 0, 100, 50}, 0);
    ASSERT_EQ(layout.underscores.size(), 1u);
    EXPECT_EQ(layout.underscores[0].x1, 20);
    EXPECT_EQ(layout.underscores[0].x2, 29);
    EXPECT_EQ(layout.underscores[0].y, 17);  // ascent + 1
    // Clipped away when the character lies beyond the rectangle.
    EXPECT_TRUE(LayOutText("abcdefgh&x", font, {0, 0, 50, 50}, 0).underscores.empty());
    EXPECT_EQ(LayOutText("abcdefgh&x", font, {0, 0, 50, 50}, kDtNoClip).underscores.size(), 1u);
}

TEST(TextLayout, RectanglesAtThe32BitEdgesNeitherOverflowNorWrap) {
    // Every placement is worked out in 64 bits (the sanitizer build checks
    // there is no overflow) and pinned to 32 at the end.
    const FontMetrics font = MadeUpFont();
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    const LayoutRect whole{lo, lo, hi, hi}, inverted{hi, hi, lo, lo};
    TextLayout centred = LayOutText("abcde", font, whole, kDtCenter | kDtSingleLine | kDtVCenter);
    ASSERT_EQ(centred.runs.size(), 1u);
    EXPECT_EQ(centred.runs[0].x, (-1 - 50) / 2);
    EXPECT_EQ(centred.runs[0].y, -1 - 10);
    TextLayout right = LayOutText("abcde", font, whole, kDtRight | kDtSingleLine | kDtBottom);
    EXPECT_EQ(right.runs[0].x, hi - 50);
    EXPECT_EQ(right.runs[0].y, hi - 20);
    // Inverted: the one line that starts past the bottom is drawn, and the
    // height runs down from the top.
    TextLayout back = LayOutText("ab\ncd", font, inverted, kDtWordBreak);
    ASSERT_EQ(back.runs.size(), 1u);
    EXPECT_EQ(back.runs[0].x, hi);
    EXPECT_EQ(back.height, 20);
    TextLayout calc = LayOutText("ab\ncd", font, {hi - 5, hi - 5, hi, hi}, kDtCalcRect);
    EXPECT_EQ(calc.rect.right, hi);   // 20 wide from hi - 5: pinned
    EXPECT_EQ(calc.rect.bottom, hi);  // 40 high: pinned
    TextLayout centredLeft = LayOutText("abcde", font, {lo, 0, lo + 10, 20}, kDtCenter);
    EXPECT_EQ(centredLeft.runs[0].x, lo);  // (lo + lo + 10 - 50) / 2 lies below: pinned
    TextLayout low = LayOutText("a\nb", font, {0, hi - 10, 100, hi}, kDtNoClip);
    ASSERT_EQ(low.runs.size(), 2u);
    EXPECT_EQ(low.runs[1].y, hi);
}

TEST(TextLayout, AMegabyteIsLaidOutInLinearTime) {
    const FontMetrics font = MadeUpFont();
    std::string words;
    while (words.size() < (1u << 20)) words += "word ";
    std::string breaks(1u << 20, '\n');
    std::string oneWord(1u << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    TextLayout wrapped = LayOutText(words, font, {0, 0, 60, 0}, kDtWordBreak | kDtNoClip);
    EXPECT_EQ(wrapped.runs.size(), words.size() / 5);  // a word a line
    TextLayout lines = LayOutText(breaks, font, {0, 0, 60, 0}, kDtNoClip);
    EXPECT_TRUE(lines.runs.empty());
    EXPECT_EQ(lines.height, int32_t((1u << 20) * 20));
    TextLayout single =
        LayOutText(oneWord, font, {0, 0, 60, 0}, kDtWordBreak | kDtWordEllipsis | kDtNoClip);
    ASSERT_EQ(single.runs.size(), 1u);
    EXPECT_EQ(single.runs[0].text, "xxxx...");
    // Not a speed goal: a guard against a line being gathered again and again.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
