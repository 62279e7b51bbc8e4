// Kanvo's side of the layout cases: each case of a case file laid out by
// mmfs2's DrawText layout with the stand-in's fonts, printed in the format
// the Windows judge prints (layout_case_format.h).
//
//   text_layout_cases CASES > out.txt
#include <cstdio>
#include <cstring>

#include "layout_case_format.h"
#include "text/font_metrics.h"
#include "text/text_layout.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: text_layout_cases CASES\n");
        return 2;
    }
    std::vector<layout_cases::Case> cases;
    std::string error;
    if (!layout_cases::ReadCaseFile(argv[1], cases, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    using namespace mmfs2::text;
    for (const layout_cases::Case& c : cases) {
        LOGFONTA lf{};
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        lf.lfItalic = BYTE(c.italic);
        strncpy(lf.lfFaceName, c.face.c_str(), LF_FACESIZE - 1);
        HFONT font = CreateFontIndirectA(&lf);
        FontMetrics metrics;
        {
            FontContext context(font);
            MeasureFont(context, c.text, metrics);
        }
        DeleteObject(font);
        const LayoutRect rect{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom};
        const std::string_view text(c.text.c_str());  // up to the first 0, as DrawText reads it
        TextLayout calc = LayOutText(text, metrics, rect, c.flags | kDtCalcRect);
        TextLayout draw = LayOutText(text, metrics, rect, c.flags);

        layout_cases::Result result;
        result.number = c.number;
        result.calc = {calc.rect.left, calc.rect.top, calc.rect.right, calc.rect.bottom};
        result.calcHeight = calc.height;
        result.drawHeight = draw.height;
        for (const TextRun& run : draw.runs)
            result.lines.push_back({run.x, run.y, draw.clipped, run.text});
        for (const PrefixUnderscore& u : draw.underscores)
            result.underscores.push_back({u.x1, u.x2, u.y});
        fputs(layout_cases::FormatResult(result).c_str(), stdout);
    }
    return 0;
}
