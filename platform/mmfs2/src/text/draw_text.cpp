// DrawText: lay the text out, then for each run put its glyphs at their pens
// along the baseline (turned by the font's escapement) and write their
// coverage, with the run's underline and strike-out bands and, drawn
// opaquely, its cell behind it.
#include "text/draw_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image_state.h"
#include "paint/solid_painter.h"
#include "raster/coverage.h"
#include "text/font_metrics.h"
#include "text/glyph_coverage.h"

namespace mmfs2::text {
namespace {

// Writes coverage in one colour: each channel moves from the pixel's value
// towards the colour's by coverage / 64, rounded:
//   d' = (d × (64 − c) + s × c + 32) / 64
class CoveragePainter {
public:
    CoveragePainter(const ImageState& image, uint32_t colour) : image_(image) {
        channels_[0] = uint8_t(colour >> 16);  // blue first, as the pixels are stored
        channels_[1] = uint8_t(colour >> 8);
        channels_[2] = uint8_t(colour);
        depth8_ = image.Depth() == 8;
        if (depth8_) channels_[0] = uint8_t(colour);
    }

    // `count` pixels of row y from column x, coverage 0-64 each.
    void Cover(int32_t y, int32_t x, const uint8_t* coverage, int32_t count) {
        const int step = depth8_ ? 1 : 3;
        uint8_t* p = image_.RowUnchecked(y) + ptrdiff_t(x) * step;
        for (int32_t i = 0; i < count; ++i, p += step) {
            const int c = coverage[i];
            if (c == 0) continue;
            for (int k = 0; k < step; ++k) p[k] = Mix(p[k], channels_[k], c);
        }
    }
    void Solid(int32_t y, int32_t x0, int32_t x1) {
        const int step = depth8_ ? 1 : 3;
        uint8_t* p = image_.RowUnchecked(y) + ptrdiff_t(x0) * step;
        for (int32_t x = x0; x < x1; ++x, p += step)
            for (int k = 0; k < step; ++k) p[k] = channels_[k];
    }

private:
    static uint8_t Mix(uint8_t d, uint8_t s, int c) {
        return uint8_t((d * (kFullCoverage - c) + s * c + kFullCoverage / 2) / kFullCoverage);
    }
    const ImageState& image_;
    uint8_t channels_[3];
    bool depth8_;
};

// Spans of a filled shape (a decoration band, a cell) written solid.
class SolidSpans final : public raster::SpanSink {
public:
    explicit SolidSpans(CoveragePainter& painter) : painter_(painter) {}
    void Spans(const raster::Span* spans, size_t count) override {
        for (size_t i = 0; i < count; ++i) painter_.Solid(spans[i].y, spans[i].x0, spans[i].x1);
    }

private:
    CoveragePainter& painter_;
};

// Text space: u along the baseline from the run's reference point, v down
// from it; the escapement turns it counter-clockwise on the image.
struct TextFrame {
    double cos = 1, sin = 0;
    bool upright = true;
    int64_t X(int32_t x, double u, double v) const { return x + std::llround(u * cos + v * sin); }
    int64_t Y(int32_t y, double u, double v) const { return y + std::llround(-u * sin + v * cos); }
};

int32_t Pin(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The box u in [u0, u1), v in [v0, v1) of a run at (x, y), filled.
void FillBox(const TextFrame& frame, int32_t x, int32_t y, double u0, double u1, double v0,
             double v1, const raster::ClipBox& clip, CoveragePainter& painter) {
    if (u1 <= u0 || v1 <= v0) return;
    const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    int32_t points[8];
    for (int i = 0; i < 4; ++i) {
        points[2 * i] = Pin(frame.X(x, corners[i][0], corners[i][1]));
        points[2 * i + 1] = Pin(frame.Y(y, corners[i][0], corners[i][1]));
    }
    SolidSpans sink(painter);
    raster::PolygonCoverage(points, 4, 0, true, clip, sink);
}

void CoverGlyph(const GlyphMask& mask, int64_t left, int64_t top, const raster::ClipBox& clip,
                CoveragePainter& painter) {
    const int64_t x0 = std::max<int64_t>(left, clip.left);
    const int64_t x1 = std::min<int64_t>(left + mask.width, clip.right);
    const int64_t y0 = std::max<int64_t>(top, clip.top);
    const int64_t y1 = std::min<int64_t>(top + mask.height, clip.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* row = mask.coverage.data() + size_t(y - top) * size_t(mask.width);
        painter.Cover(int32_t(y), int32_t(x0), row + (x0 - left), int32_t(x1 - x0));
    }
}

}  // namespace

int32_t DrawTextOn(HostImage& image, const char* text, int32_t length, ImageRect& rect,
                   uint32_t flags, HFONT font, const TextInk& ink, const LayoutMargins& margins) {
    if (!text) return 0;
    const std::string_view view(text, length < 0 ? strlen(text) : size_t(length));
    FontContext context(font);
    FontMetrics metrics;
    if (!MeasureFont(context, view, metrics)) return 0;
    const LayoutRect box{rect.left, rect.top, rect.right, rect.bottom};
    const TextLayout layout = LayOutText(view, metrics, box, flags, margins);
    if (flags & kDtCalcRect) {
        rect = ImageRect{layout.rect.left, layout.rect.top, layout.rect.right, layout.rect.bottom};
        return layout.height;
    }
    const ImageState& state = ImageState::Of(image);
    if (!state.HasPixels() || layout.runs.empty()) return layout.height;

    raster::ClipBox clip = ClipOf(state);
    if (layout.clipped) {
        clip.left = std::max(clip.left, rect.left);
        clip.top = std::max(clip.top, rect.top);
        clip.right = std::min(clip.right, rect.right);
        clip.bottom = std::min(clip.bottom, rect.bottom);
    }
    if (clip.Empty()) return layout.height;

    LOGFONTA description{};
    const bool known =
        font && GetObjectA(font, sizeof description, &description) == int(sizeof description);
    TextFrame frame;
    if (known && description.lfEscapement % 3600 != 0) {
        const double radians = std::fmod(double(description.lfEscapement), 3600.0) * M_PI / 1800;
        frame = TextFrame{std::cos(radians), std::sin(radians), false};
    }
    // The decorations' bands, from the font's outline metrics.
    double underlineTop = 0, underlineSize = 0, strikeTop = 0, strikeSize = 0;
    if (known && (description.lfUnderline || description.lfStrikeOut)) {
        std::vector<uint8_t> record(GetOutlineTextMetricsA(context.Dc(), 0, nullptr));
        if (record.size() >= sizeof(OUTLINETEXTMETRICA) &&
            GetOutlineTextMetricsA(context.Dc(), UINT(record.size()),
                                   reinterpret_cast<OUTLINETEXTMETRICA*>(record.data()))) {
            OUTLINETEXTMETRICA otm;
            memcpy(&otm, record.data(), sizeof otm);
            underlineSize = description.lfUnderline ? otm.otmsUnderscoreSize : 0;
            underlineTop = metrics.ascent - otm.otmsUnderscorePosition - underlineSize / 2;
            strikeSize = description.lfStrikeOut ? otm.otmsStrikeoutSize : 0;
            strikeTop = metrics.ascent - otm.otmsStrikeoutPosition - std::floor(strikeSize / 2);
        }
    }

    CoveragePainter painter(state, ink.colour);
    CoveragePainter background(state, state.TransparentColour());
    GlyphSet glyphs(context.Dc(), ink.antiAliasing);
    for (const TextRun& run : layout.runs) {
        int64_t advance = 0;
        for (unsigned char c : run.text) advance += metrics.advance[c];
        if (!ink.transparent)
            FillBox(frame, run.x, run.y, 0, double(advance), 0, metrics.height, clip, background);
        int64_t pen = 0;
        for (unsigned char c : run.text) {
            if (const GlyphMask* mask = glyphs.Get(c)) {
                const int64_t x = frame.X(run.x, double(pen), metrics.ascent);
                const int64_t y = frame.Y(run.y, double(pen), metrics.ascent);
                CoverGlyph(*mask, x + mask->left, y + mask->top, clip, painter);
            }
            pen += metrics.advance[c];
        }
        FillBox(frame, run.x, run.y, 0, double(advance), underlineTop, underlineTop + underlineSize,
                clip, painter);
        FillBox(frame, run.x, run.y, 0, double(advance), strikeTop, strikeTop + strikeSize, clip,
                painter);
    }
    // The underscores of prefixed characters, drawn as GDI's pen draws a
    // line: from the first column up to, not including, the last.
    for (const PrefixUnderscore& u : layout.underscores) {
        if (u.y < clip.top || u.y >= clip.bottom) continue;
        const int32_t x0 = std::max(u.x1, clip.left), x1 = std::min(u.x2, clip.right);
        if (x0 < x1) painter.Solid(u.y, x0, x1);
    }
    return layout.height;
}

}  // namespace mmfs2::text

int32_t HostImage::DrawText(const char* text, int32_t length, ImageRect* rect, uint32_t format,
                            uint32_t colour, void* font, int32_t transparent, int32_t mode,
                            int32_t modeParameter, int32_t antiAliasing, int32_t leftMargin,
                            int32_t rightMargin, int32_t tabLength) {
    if (!rect) return 0;
    mmfs2::text::TextInk ink;
    ink.colour = colour;
    ink.transparent = transparent;
    ink.mode = mode;
    ink.modeParam = modeParameter;
    ink.antiAliasing = antiAliasing != 0;
    return mmfs2::text::DrawTextOn(*this, text, length, *rect, format, static_cast<HFONT>(font),
                                   ink, {leftMargin, rightMargin, tabLength});
}
