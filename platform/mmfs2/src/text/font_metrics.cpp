#include "text/font_metrics.h"

#include <cstring>

namespace mmfs2::text {

FontContext::FontContext(HFONT font) {
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return;
    if (font) previous_ = SelectObject(dc_, font);
    if (!previous_) {
        // No font, or a handle that is not one: a new object's font, Arial
        // at 13 pixels, rather than whatever the context starts with (GDI's
        // is the System font).
        LOGFONTA description{};
        description.lfHeight = 13;
        strcpy(description.lfFaceName, "Arial");
        ownFont_ = CreateFontIndirectA(&description);
        if (ownFont_) previous_ = SelectObject(dc_, ownFont_);
    }
}

FontContext::~FontContext() {
    if (!dc_) return;
    if (previous_) SelectObject(dc_, previous_);
    DeleteDC(dc_);
    if (ownFont_) DeleteObject(ownFont_);
}

bool MeasureFont(const FontContext& context, std::string_view text, FontMetrics& metrics) {
    if (!context.Ok()) return false;
    TEXTMETRICA tm;
    if (!GetTextMetricsA(context.Dc(), &tm)) return false;
    metrics.height = tm.tmHeight;
    metrics.ascent = tm.tmAscent;
    metrics.externalLeading = tm.tmExternalLeading;
    metrics.aveCharWidth = tm.tmAveCharWidth;
    // Only the characters the text holds (and the ellipsis' dot) are measured.
    bool used[256] = {};
    used[uint8_t('.')] = true;
    for (unsigned char c : text) used[c] = true;
    for (int c = 0; c < 256; ++c) {
        metrics.advance[c] = 0;
        if (used[c]) GetCharWidth32A(context.Dc(), UINT(c), UINT(c), &metrics.advance[c]);
    }
    return true;
}

}  // namespace mmfs2::text
