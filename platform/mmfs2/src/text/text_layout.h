// The DrawText layout: where each line of a text breaks, where it is drawn
// and what it shows, decided as Windows' DrawText decides it, from the text,
// the font's metrics, the rectangle and the format flags alone. Nothing here
// draws; draw_text.cpp renders the runs.
//
// The rules, and where they differ from Windows, are in
// docs/host-image-library.md ("Text"); tests/text/layout_cases.txt holds the
// cases on which Windows' own DrawText is the judge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mmfs2::text {

// DrawText format flags, as Windows numbers them.
constexpr uint32_t kDtCenter = 0x1;
constexpr uint32_t kDtRight = 0x2;
constexpr uint32_t kDtVCenter = 0x4;
constexpr uint32_t kDtBottom = 0x8;
constexpr uint32_t kDtWordBreak = 0x10;
constexpr uint32_t kDtSingleLine = 0x20;
constexpr uint32_t kDtExpandTabs = 0x40;
constexpr uint32_t kDtTabStop = 0x80;
constexpr uint32_t kDtNoClip = 0x100;
constexpr uint32_t kDtExternalLeading = 0x200;
constexpr uint32_t kDtCalcRect = 0x400;
constexpr uint32_t kDtNoPrefix = 0x800;
constexpr uint32_t kDtEditControl = 0x2000;
constexpr uint32_t kDtPathEllipsis = 0x4000;
constexpr uint32_t kDtEndEllipsis = 0x8000;
constexpr uint32_t kDtWordEllipsis = 0x40000;

// What the layout needs of a font: its cell, its average character width (a
// tab stop is 8 of them) and the advance of every ANSI character, in pixels.
struct FontMetrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t externalLeading = 0;
    int32_t aveCharWidth = 0;
    int32_t advance[256] = {};
};

struct LayoutRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// DrawTextEx's parameters: margins and the tab length in average characters
// (used with kDtExpandTabs | kDtTabStop; 8 otherwise or when not positive).
struct LayoutMargins {
    int32_t left = 0, right = 0, tabLength = 8;
};

// One piece of text drawn at a point: a line, or a part of a line between
// expanded tabs. (x, y) is the top-left of its cell.
struct TextRun {
    int32_t x = 0, y = 0;
    std::string text;  // the bytes shown, prefixes removed, an ellipsis added
};

// The underline of a prefixed character ("&x"): columns x1 to x2, both
// included, on row y.
struct PrefixUnderscore {
    int32_t x1 = 0, x2 = 0, y = 0;
};

struct TextLayout {
    // An empty line has no run; a line with tabs expanded has one per part,
    // empty parts too.
    std::vector<TextRun> runs;
    std::vector<PrefixUnderscore> underscores;
    bool clipped = false;  // the runs are clipped to the rectangle
    LayoutRect rect;       // the rectangle, as DT_CALCRECT leaves it
    int32_t height = 0;    // DrawText's result: the height of the text
};

TextLayout LayOutText(std::string_view text, const FontMetrics& font, const LayoutRect& rect,
                      uint32_t flags, const LayoutMargins& margins = {});

}  // namespace mmfs2::text
