// The peers' side of the fill benchmarks: Cairo's linear and radial gradient
// fills of the whole 1920 x 1080 frame (fill_jobs.h), painted on an RGB24
// image surface, in the 64-bit Cairo program of bench/peers. The linear
// gradient runs from colour A at column 0 to colour B at the last column;
// the radial one from A at the centre to B on the ellipse inscribed in the
// frame (a circle scaled by the pattern's matrix), B beyond: what Kanvo's
// gradients paint. Cairo computes a horizontal linear gradient once for a
// row and copies the row down the frame; the diagonal one, which it must
// work out pixel by pixel, is timed beside it for comparison. Each job
// checks its ends after timing and fails its run when they are wrong.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "fill_jobs.h"
#include "job_check.h"

#ifdef KANVO_BENCH_CAIRO
#include <cairo.h>
#endif

namespace fill_peers {

#ifdef KANVO_BENCH_CAIRO

using namespace fill_jobs;

inline uint32_t CairoPixel(cairo_surface_t* surface, int32_t x, int32_t y) {
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    uint32_t p = 0;
    std::memcpy(
        &p, data + size_t(y) * size_t(cairo_image_surface_get_stride(surface)) + 4 * size_t(x), 4);
    return p & 0xFFFFFF;  // 0x00RRGGBB
}

inline uint32_t AsCairo(uint32_t colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

enum class Gradient { Linear, Diagonal, Radial };

inline void CairoGradient(benchmark::State& state, Gradient kind) {
    const bool radial = kind == Gradient::Radial;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* pattern;
    if (radial) {
        const double rx = 0.5 * (kWidth - 1), ry = 0.5 * (kHeight - 1);
        pattern = cairo_pattern_create_radial(rx, rx, 0, rx, rx, rx);
        cairo_matrix_t matrix;  // user space to the circle's: y stretched by rx / ry
        cairo_matrix_init_scale(&matrix, 1.0, rx / ry);
        cairo_pattern_set_matrix(pattern, &matrix);
    } else if (kind == Gradient::Diagonal) {
        pattern = cairo_pattern_create_linear(0, 0, kWidth - 1, kHeight - 1);
    } else {
        pattern = cairo_pattern_create_linear(0, 0, kWidth - 1, 0);
    }
    cairo_pattern_add_color_stop_rgb(pattern, 0, Red(kColourA), Green(kColourA), Blue(kColourA));
    cairo_pattern_add_color_stop_rgb(pattern, 1, Red(kColourB), Green(kColourB), Blue(kColourB));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state) {
        cairo_paint(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    const bool right = radial ? CairoPixel(surface, 0, 0) == AsCairo(kColourB)
                       : kind == Gradient::Diagonal
                           ? CairoPixel(surface, 0, 0) == AsCairo(kColourA) &&
                                 CairoPixel(surface, kWidth - 1, kHeight - 1) == AsCairo(kColourB)
                           : CairoPixel(surface, 0, 7) == AsCairo(kColourA) &&
                                 CairoPixel(surface, kWidth - 1, 7) == AsCairo(kColourB);
    if (!right) state.SkipWithError("the gradient's ends are wrong");
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

#endif  // KANVO_BENCH_CAIRO

inline void Register() {
#ifdef KANVO_BENCH_CAIRO
    job_check::Register("LinearFillWith/Cairo", CairoGradient, Gradient::Linear);
    job_check::Register("DiagonalLinearFill/Cairo", CairoGradient, Gradient::Diagonal);
    job_check::Register("RadialFillWith/Cairo", CairoGradient, Gradient::Radial);
#endif
}

}  // namespace fill_peers
