// DrawText: lay the text out; place each run's glyphs at their pens along
// the baseline (turned by the font's escapement), with the run's underline
// and strike-out bands and, drawn opaquely, its cell behind it; gather their
// coverage in one mask; write the mask through the blit mode's ink.
#include "text/draw_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <vector>

#include "blit/ink.h"
#include "blit/surface.h"
#include "image_state.h"
#include "paint/solid_painter.h"  // ClipOf
#include "raster/coverage.h"
#include "raster/work_memory.h"
#include "text/font_metrics.h"
#include "text/glyph_coverage.h"

namespace mmfs2::text {
namespace {

// Text space: u along the baseline from the run's reference point, v down
// from it; the escapement turns it counter-clockwise on the image.
struct TextFrame {
    double cos = 1, sin = 0;
    int64_t X(int32_t x, double u, double v) const { return x + std::llround(u * cos + v * sin); }
    int64_t Y(int32_t y, double u, double v) const { return y + std::llround(-u * sin + v * cos); }
};

int32_t Pin(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// What one drawing puts down, placed: glyph masks, filled quadrilaterals
// (decoration bands; cells, drawn opaquely) and prefix underscores.
struct PlacedGlyph {
    const GlyphMask* mask;
    int64_t left, top;
};
struct PlacedQuad {
    int32_t points[8];
    bool cell;  // the cell behind a run, not ink
};
struct Drawing {
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedQuad> quads;
    std::vector<PrefixUnderscore> underscores;
    // The box of everything, in 64 bits.
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    void Extend(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        left = std::min(left, x0), top = std::min(top, y0);
        right = std::max(right, x1), bottom = std::max(bottom, y1);
    }
};

// The box u in [u0, u1), v in [v0, v1) of a run at (x, y).
void AddQuad(Drawing& drawing, const TextFrame& frame, int32_t x, int32_t y, double u0, double u1,
             double v0, double v1, bool cell) {
    if (u1 <= u0 || v1 <= v0) return;
    const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    PlacedQuad quad;
    quad.cell = cell;
    for (int i = 0; i < 4; ++i) {
        quad.points[2 * i] = Pin(frame.X(x, corners[i][0], corners[i][1]));
        quad.points[2 * i + 1] = Pin(frame.Y(y, corners[i][0], corners[i][1]));
        drawing.Extend(quad.points[2 * i], quad.points[2 * i + 1], int64_t(quad.points[2 * i]) + 1,
                       int64_t(quad.points[2 * i + 1]) + 1);
    }
    drawing.quads.push_back(quad);
}

// How the runs of one drawing are placed and decorated.
struct RunStyle {
    TextFrame frame;
    double underlineTop = 0, underlineSize = 0, strikeTop = 0, strikeSize = 0;
    bool cells = false;
};

Drawing Place(const TextLayout& layout, const FontMetrics& metrics, const RunStyle& style,
              const raster::ClipBox& clip, GlyphSet& glyphs) {
    Drawing drawing;
    const TextFrame& frame = style.frame;
    for (const TextRun& run : layout.runs) {
        int64_t advance = 0;
        for (unsigned char c : run.text) advance += metrics.advance[c];
        if (style.cells)
            AddQuad(drawing, frame, run.x, run.y, 0, double(advance), 0, metrics.height, true);
        int64_t pen = 0;
        for (unsigned char c : run.text) {
            if (const GlyphMask* mask = glyphs.Get(c)) {
                const int64_t left = frame.X(run.x, double(pen), metrics.ascent) + mask->left;
                const int64_t top = frame.Y(run.y, double(pen), metrics.ascent) + mask->top;
                // Only what can show is kept: a megabyte line keeps a screenful.
                if (left < clip.right && top < clip.bottom && left + mask->width > clip.left &&
                    top + mask->height > clip.top) {
                    drawing.glyphs.push_back({mask, left, top});
                    drawing.Extend(left, top, left + mask->width, top + mask->height);
                }
            }
            pen += metrics.advance[c];
        }
        AddQuad(drawing, frame, run.x, run.y, 0, double(advance), style.underlineTop,
                style.underlineTop + style.underlineSize, false);
        AddQuad(drawing, frame, run.x, run.y, 0, double(advance), style.strikeTop,
                style.strikeTop + style.strikeSize, false);
    }
    for (const PrefixUnderscore& u : layout.underscores) {
        drawing.underscores.push_back(u);
        drawing.Extend(u.x1, u.y, u.x2, int64_t(u.y) + 1);
    }
    return drawing;
}

// The coverage of one band of rows of the drawing: the ink as 0-64 a pixel
// (glyphs where they overlap take the larger coverage; bands, underscores
// are whole), and the cells behind it. The drawing is one source, written
// once: an XOR or a semi-transparent ink meets each pixel one time, as in a
// blit of the text. Each row keeps the reach of what lands on it: only that
// is cleared, gathered and written.
class BandMask final : public raster::SpanSink {
public:
    // `ink` and `cells` (null: none) hold a byte for each pixel of `box`.
    BandMask(const raster::ClipBox& box, uint8_t* ink, uint8_t* cells)
        : box_(box),
          width_(box.right - box.left),
          ink_(ink),
          cells_(cells),
          reachLeft_(size_t(box.bottom - box.top), box.right),
          reachRight_(size_t(box.bottom - box.top), box.left) {}

    // Finds each row's reach from the drawing's pieces and clears it.
    void Reach(const Drawing& drawing) {
        for (const PlacedGlyph& g : drawing.glyphs)
            Extend(g.left, g.top, g.left + g.mask->width, g.top + g.mask->height);
        for (const PlacedQuad& q : drawing.quads) {
            int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
            for (int i = 0; i < 4; ++i) {
                x0 = std::min<int64_t>(x0, q.points[2 * i]);
                x1 = std::max<int64_t>(x1, q.points[2 * i]);
                y0 = std::min<int64_t>(y0, q.points[2 * i + 1]);
                y1 = std::max<int64_t>(y1, q.points[2 * i + 1]);
            }
            Extend(x0, y0, x1, y1);
        }
        for (const PrefixUnderscore& u : drawing.underscores)
            Extend(u.x1, u.y, u.x2, int64_t(u.y) + 1);
        for (int32_t y = box_.top; y < box_.bottom; ++y) {
            const size_t r = size_t(y - box_.top);
            if (reachLeft_[r] >= reachRight_[r]) continue;
            const size_t from = size_t(reachLeft_[r] - box_.left);
            const size_t count = size_t(reachRight_[r] - reachLeft_[r]);
            memset(Row(ink_, y) + from, 0, count);
            if (cells_) memset(Row(cells_, y) + from, 0, count);
        }
    }
    void Glyph(const PlacedGlyph& g) {
        const int64_t x0 = std::max<int64_t>(g.left, box_.left);
        const int64_t x1 = std::min<int64_t>(g.left + g.mask->width, box_.right);
        const int64_t y0 = std::max<int64_t>(g.top, box_.top);
        const int64_t y1 = std::min<int64_t>(g.top + g.mask->height, box_.bottom);
        for (int64_t y = y0; y < y1; ++y) {
            const uint8_t* from = g.mask->coverage.data() +
                                  size_t(y - g.top) * size_t(g.mask->width) + size_t(x0 - g.left);
            uint8_t* to = Row(ink_, int32_t(y)) + (x0 - box_.left);
            for (int64_t x = 0; x < x1 - x0; ++x) to[x] = std::max(to[x], from[x]);
        }
    }
    void Quad(const PlacedQuad& quad) {
        if (quad.cell && !cells_) return;
        fillingCells_ = quad.cell;
        raster::PolygonCoverage(quad.points, 4, 0, true, box_, *this);
    }
    void Underscore(const PrefixUnderscore& u) {
        if (u.y < box_.top || u.y >= box_.bottom) return;
        const int32_t x0 = std::max(u.x1, box_.left), x1 = std::min(u.x2, box_.right);
        if (x0 < x1) memset(Row(ink_, u.y) + (x0 - box_.left), kFullCoverage, size_t(x1 - x0));
    }
    void Spans(const raster::Span* spans, size_t count) override {
        uint8_t* plane = fillingCells_ ? cells_ : ink_;
        for (size_t i = 0; i < count; ++i)
            memset(Row(plane, spans[i].y) + (spans[i].x0 - box_.left), kFullCoverage,
                   size_t(spans[i].x1 - spans[i].x0));
    }

    template <typename InkFn>
    void Composite(const ImageState& image, uint32_t colour, InkFn inkFn) const {
        const uint32_t s = colour & 0xFFFFFF, key = image.TransparentColour();
        const int32_t bytes = image.BytesPerPixel();
        for (int32_t y = box_.top; y < box_.bottom; ++y) {
            const size_t r = size_t(y - box_.top);
            const int32_t end = reachRight_[r] - box_.left;
            const uint8_t* ink = Row(ink_, y);
            const uint8_t* cell = cells_ ? Row(cells_, y) : nullptr;
            uint8_t* row = image.RowUnchecked(y) + ptrdiff_t(box_.left) * bytes;
            for (int32_t i = reachLeft_[r] - box_.left; i < end; ++i) {
                if (!cell) {
                    // Much of a row's reach is not inked: eight mask bytes at a time.
                    while (i + 8 <= end && Zero8(ink + i)) i += 8;
                    if (i >= end) break;
                }
                const uint32_t c = ink[i];
                if (c == 0 && !(cell && cell[i])) continue;
                uint8_t* p = row + ptrdiff_t(i) * bytes;
                if constexpr (std::is_same_v<InkFn, blit::InkCopy>) {
                    if (bytes == 3 && !cell) {
                        // The plain colour onto 24 bits, the common case.
                        p[0] = MixChannel(p[0], uint8_t(s >> 16), c);
                        p[1] = MixChannel(p[1], uint8_t(s >> 8), c);
                        p[2] = MixChannel(p[2], uint8_t(s), c);
                        continue;
                    }
                }
                uint32_t d = blit::LoadColour(p, bytes);
                if (cell && cell[i]) d = inkFn(key, d);
                if (c) d = c == kFullCoverage ? inkFn(s, d) : Mix(d, inkFn(s, d), c);
                blit::StoreColour(p, bytes, d);
            }
        }
    }

private:
    static uint8_t MixChannel(uint32_t from, uint32_t to, uint32_t c) {
        return uint8_t((from * (kFullCoverage - c) + to * c + kFullCoverage / 2) / kFullCoverage);
    }
    static uint32_t Mix(uint32_t d, uint32_t t, uint32_t c) {
        return blit::PerChannel(
            t, d, [c](uint32_t to, uint32_t from) { return uint32_t(MixChannel(from, to, c)); });
    }
    static bool Zero8(const uint8_t* p) {
        uint64_t v;
        memcpy(&v, p, sizeof v);
        return v == 0;
    }
    uint8_t* Row(uint8_t* plane, int32_t y) const {
        return plane + size_t(y - box_.top) * size_t(width_);
    }
    void Extend(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        const int32_t left = Pin(std::max<int64_t>(x0, box_.left));
        const int32_t right = Pin(std::min<int64_t>(x1, box_.right));
        if (left >= right) return;
        const int64_t top = std::max<int64_t>(y0, box_.top),
                      bottom = std::min<int64_t>(y1, box_.bottom);
        for (int64_t y = top; y < bottom; ++y) {
            const size_t r = size_t(y - box_.top);
            reachLeft_[r] = std::min(reachLeft_[r], left);
            reachRight_[r] = std::max(reachRight_[r], right);
        }
    }

    const raster::ClipBox box_;
    const int32_t width_;
    uint8_t* const ink_;
    uint8_t* const cells_;
    std::vector<int32_t> reachLeft_, reachRight_;
    bool fillingCells_ = false;
};

// At most this many mask bytes a band: a drawing across a huge image is
// written band by band. The masks are kept from one drawing to the next.
constexpr int64_t kBandBytes = int64_t(4) << 20;
raster::WorkSlot maskSlot(size_t(2 * kBandBytes));

template <typename InkFn>
void Render(const ImageState& state, const Drawing& drawing, const raster::ClipBox& clip,
            bool cells, uint32_t colour, InkFn inkFn) {
    const raster::ClipBox box{Pin(std::max<int64_t>(drawing.left, clip.left)),
                              Pin(std::max<int64_t>(drawing.top, clip.top)),
                              Pin(std::min<int64_t>(drawing.right, clip.right)),
                              Pin(std::min<int64_t>(drawing.bottom, clip.bottom))};
    if (box.Empty()) return;
    const int64_t width = box.right - box.left;
    const int64_t bandRows = std::clamp<int64_t>(kBandBytes / width, 1, box.bottom - box.top);
    raster::WorkMemory memory(maskSlot);
    uint8_t* planes = memory.Get(size_t(width * bandRows) * (cells ? 2 : 1));
    if (!planes) return;
    for (int64_t top = box.top; top < box.bottom; top += bandRows) {
        BandMask band({box.left, int32_t(top), box.right,
                       int32_t(std::min<int64_t>(box.bottom, top + bandRows))},
                      planes, cells ? planes + size_t(width * bandRows) : nullptr);
        band.Reach(drawing);
        for (const PlacedQuad& quad : drawing.quads)
            if (quad.cell) band.Quad(quad);
        for (const PlacedGlyph& glyph : drawing.glyphs) band.Glyph(glyph);
        for (const PlacedQuad& quad : drawing.quads)
            if (!quad.cell) band.Quad(quad);
        for (const PrefixUnderscore& u : drawing.underscores) band.Underscore(u);
        band.Composite(state, colour, inkFn);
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
    RunStyle style;
    style.cells = !ink.transparent;
    if (known && description.lfEscapement % 3600 != 0) {
        const double radians =
            std::fmod(double(description.lfEscapement), 3600.0) * std::numbers::pi / 1800;
        style.frame = TextFrame{std::cos(radians), std::sin(radians)};
    }
    // The decorations' bands, from the font's outline metrics.
    if (known && (description.lfUnderline || description.lfStrikeOut)) {
        std::vector<uint8_t> record(GetOutlineTextMetricsA(context.Dc(), 0, nullptr));
        if (record.size() >= sizeof(OUTLINETEXTMETRICA) &&
            GetOutlineTextMetricsA(context.Dc(), UINT(record.size()),
                                   reinterpret_cast<OUTLINETEXTMETRICA*>(record.data()))) {
            OUTLINETEXTMETRICA otm;
            memcpy(&otm, record.data(), sizeof otm);
            style.underlineSize = description.lfUnderline ? otm.otmsUnderscoreSize : 0;
            style.underlineTop =
                metrics.ascent - otm.otmsUnderscorePosition - std::floor(style.underlineSize / 2);
            style.strikeSize = description.lfStrikeOut ? otm.otmsStrikeoutSize : 0;
            style.strikeTop =
                metrics.ascent - otm.otmsStrikeoutPosition - std::floor(style.strikeSize / 2);
        }
    }

    GlyphSet glyphs(context.Dc(), ink.antiAliasing);
    const Drawing drawing = Place(layout, metrics, style, clip, glyphs);
    blit::WithInk(blit::InkOfMode(ink.mode), ink.modeParam, [&](auto inkFn) {
        Render(state, drawing, clip, style.cells, ink.colour, inkFn);
    });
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
