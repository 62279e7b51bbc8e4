// Text: a 40-character line and a 500-word paragraph broken between words,
// at 12 and 48 points (16 and 64 pixels at 96 pixels per inch), drawn
// anti-aliased in Liberation Sans (Arial), reported per glyph drawn, beside
//   - FreeType rendering the same glyphs at the same size (FT_Load_Glyph and
//     FT_Render_Glyph for each): the cost Kanvo's glyph cache saves, the
//     bound a drawing that rasterised would not beat;
//   - Cairo drawing the same lines (cairo_show_text at the places Kanvo's
//     layout gives them) with the same font file on an image surface, its
//     glyph cache warm: the peer.
// Kanvo's drawing includes the layout; Cairo is given the lines. Every Kanvo
// drawing is checked to rasterise no glyph: the fonts keep them from the
// first drawing on.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mmfs2/mmfs2.h"
#include "ratio_reporter.h"
#include "winapi/font_stand_in.h"
#include "winapi/windows.h"

namespace {

constexpr uint32_t kDtWordBreak = 0x10, kDtNoClip = 0x100, kDtSingleLine = 0x20;
constexpr uint32_t kInk = 0x202020;

struct TextJob {
    std::string text;
    int32_t emPixels;
    uint32_t flags;
    int32_t width, height;  // the image, and the rectangle the text is laid out in
};

std::string Paragraph() {
    static const char* kWords[] = {"the",   "quick", "brown",   "fox",    "jumps",  "over",
                                   "lazy",  "dog",   "canvas",  "pixel",  "glyph",  "line",
                                   "break", "word",  "between", "images", "drawn",  "text",
                                   "of",    "a",     "and",     "with",   "colour", "font"};
    std::mt19937 random(500);
    std::string text;
    for (int i = 0; i < 500; ++i) {
        if (i) text += ' ';
        text += kWords[random() % (sizeof kWords / sizeof *kWords)];
    }
    return text;
}

const std::string kLine = "Kanvo draws a line of forty characters.";  // 40 with the final stop

TextJob Job(bool paragraph, int32_t points) {
    const int32_t em = points * 96 / 72;
    if (!paragraph) return {kLine + " ", em, kDtSingleLine | kDtNoClip, 1920, em * 2};
    return {Paragraph(), em, kDtWordBreak | kDtNoClip, 1920, points == 12 ? 400 : 4000};
}

int64_t GlyphsIn(const std::string& text) {
    int64_t n = 0;
    for (char c : text) n += c != ' ';
    return n;
}

struct Font {
    explicit Font(int32_t em) {
        LOGFONTA lf{};
        lf.lfHeight = -em;
        lf.lfQuality = ANTIALIASED_QUALITY;
        strcpy(lf.lfFaceName, "Arial");
        handle = CreateFontIndirectA(&lf);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, handle);
        char path[512];
        StandInFontFile(dc, path, sizeof path);
        file = path;
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    ~Font() { DeleteObject(handle); }
    HFONT handle;
    std::string file;  // the face's file, for the peers
};

// The same font file opened in FreeType for the peers.
struct PeerFace {
    explicit PeerFace(const std::string& file) {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        if (library && FT_New_Face(library, file.c_str(), 0, &face) != 0) face = nullptr;
    }
    ~PeerFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

void SetPerGlyph(benchmark::State& state, int64_t glyphs) {
    state.SetItemsProcessed(int64_t(state.iterations()) * glyphs);
    // Seconds a glyph, shown with its SI prefix (n: nanoseconds, u: microseconds).
    state.counters["per glyph"] =
        benchmark::Counter(double(glyphs), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void KanvoText(benchmark::State& state, bool paragraph, int32_t points) {
    const TextJob job = Job(paragraph, points);
    Font font(job.emPixels);
    HostImage image;
    image.Create(job.width, job.height, HostImage::GetPrototype(24));
    image.Fill(0xFFFFFF);
    auto draw = [&] {
        ImageRect rect{0, 0, job.width, job.height};
        image.DrawText(job.text.c_str(), -1, &rect, job.flags, kInk, font.handle, 1, 0, 0, 1, 0, 0,
                       8);
    };
    draw();  // the first drawing rasterises the glyphs the text uses
    const DWORD rasterised = StandInGlyphsRasterised();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    if (StandInGlyphsRasterised() != rasterised)
        state.SkipWithError("a glyph was rasterised again");
    state.counters["rasterised again"] = double(StandInGlyphsRasterised() - rasterised);
    SetPerGlyph(state, GlyphsIn(job.text));
}

void FreeTypeGlyphs(benchmark::State& state, bool paragraph, int32_t points) {
    const TextJob job = Job(paragraph, points);
    Font font(job.emPixels);
    PeerFace peer(font.file);
    FT_Face face = peer.face;
    if (!face) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(job.emPixels));
    for (auto _ : state) {
        for (unsigned char c : job.text) {
            if (c == ' ') continue;
            FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    SetPerGlyph(state, GlyphsIn(job.text));
}

// The lines Kanvo's layout draws, and where: found by drawing each line's
// text with DT_CALCRECT would need the layout's insides, so the lines are
// broken again here the same way, greedily at spaces, by the advances the
// font reports (the same rule for this text of plain words).
struct PlacedLine {
    std::string text;
    int32_t x, y;
};

std::vector<PlacedLine> LinesOf(const TextJob& job, HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    std::vector<PlacedLine> lines;
    if (!(job.flags & kDtWordBreak)) {
        lines.push_back({job.text, 0, 0});
    } else {
        std::string line, word;
        auto width = [&](const std::string& s) {
            SIZE size;
            GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &size);
            return size.cx;
        };
        size_t start = 0;
        while (start < job.text.size()) {
            size_t end = job.text.find(' ', start);
            if (end == std::string::npos) end = job.text.size();
            word = job.text.substr(start, end - start);
            if (!line.empty() && width(line + word) > job.width) {
                lines.push_back({line, 0, int32_t(lines.size()) * tm.tmHeight});
                line.clear();
            }
            line += word + (end < job.text.size() ? " " : "");
            start = end + 1;
        }
        if (!line.empty()) lines.push_back({line, 0, int32_t(lines.size()) * tm.tmHeight});
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return lines;
}

void CairoText(benchmark::State& state, bool paragraph, int32_t points) {
    const TextJob job = Job(paragraph, points);
    Font font(job.emPixels);
    PeerFace peer(font.file);
    FT_Face face = peer.face;
    if (!face) {
        state.SkipWithError("no face");
        return;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, job.width, job.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, cairoFace);
    cairo_set_font_size(cr, job.emPixels);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.handle);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    const std::vector<PlacedLine> lines = LinesOf(job, font.handle);
    auto draw = [&] {
        for (const PlacedLine& line : lines) {
            cairo_move_to(cr, line.x, line.y + tm.tmAscent);
            cairo_show_text(cr, line.text.c_str());
        }
        cairo_surface_flush(surface);
    };
    draw();  // Cairo's glyph cache warm, as Kanvo's
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    SetPerGlyph(state, GlyphsIn(job.text));
    cairo_font_options_destroy(options);
    cairo_destroy(cr);
    cairo_font_face_destroy(cairoFace);
    cairo_surface_destroy(surface);
}

BENCHMARK_CAPTURE(KanvoText, Line12pt, false, 12);
BENCHMARK_CAPTURE(FreeTypeGlyphs, Line12pt, false, 12);
BENCHMARK_CAPTURE(CairoText, Line12pt, false, 12);
BENCHMARK_CAPTURE(KanvoText, Line48pt, false, 48);
BENCHMARK_CAPTURE(FreeTypeGlyphs, Line48pt, false, 48);
BENCHMARK_CAPTURE(CairoText, Line48pt, false, 48);
BENCHMARK_CAPTURE(KanvoText, Paragraph12pt, true, 12);
BENCHMARK_CAPTURE(FreeTypeGlyphs, Paragraph12pt, true, 12);
BENCHMARK_CAPTURE(CairoText, Paragraph12pt, true, 12);
BENCHMARK_CAPTURE(KanvoText, Paragraph48pt, true, 48);
BENCHMARK_CAPTURE(FreeTypeGlyphs, Paragraph48pt, true, 48);
BENCHMARK_CAPTURE(CairoText, Paragraph48pt, true, 48);

}  // namespace

int main(int argc, char** argv) {
    std::vector<kanvo_bench::RatioPair> pairs;
    for (const char* job : {"Line12pt", "Line48pt", "Paragraph12pt", "Paragraph48pt"}) {
        pairs.push_back({std::string("KanvoText/") + job, std::string("FreeTypeGlyphs/") + job});
        pairs.push_back({std::string("KanvoText/") + job, std::string("CairoText/") + job});
    }
    return kanvo_bench::RunWithRatios(argc, argv, pairs);
}
