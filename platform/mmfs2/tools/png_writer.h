// Writes a HostImage as a PNG for the documentation: each pixel enlarged to a
// `zoom` x `zoom` block with a grid between pixels, and marks drawn over it in
// image coordinates (pixel corners at integers, centres at +0.5) to show the
// geometry a rule speaks of.
#pragma once

#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mmfs2/mmfs2.h"

namespace mmfs2_tools {

// Positions are in image pixels, not canvas pixels; WritePng multiplies them by the zoom.
struct Mark {
    enum Kind { kSegment, kDot } kind;
    double x1, y1, x2, y2;  // a dot uses (x1, y1)
    uint32_t colour;
};

// Paints everything into a canvas in memory first, pixels and grid, then the marks in their order,
// so later marks cover earlier ones. The file is opened only once the canvas is finished.
inline bool WritePng(const HostImage& image, const std::string& path, int zoom,
                     const std::vector<Mark>& marks = {}) {
    const int32_t width = image.GetWidth() * zoom, height = image.GetHeight() * zoom;
    std::vector<uint32_t> canvas(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c = image.GetPixel(x / zoom, y / zoom);
            // The grid takes the first row and column of each block, and is left out below a zoom
            // of 6, where it would hide much of the pixel.
            if (zoom >= 6 && (x % zoom == 0 || y % zoom == 0)) {
                // The grid darkens light pixels and lightens dark ones.
                const uint32_t lum = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
                // All three channels are shifted at once, and the masks drop the bits that spill
                // in from the neighbouring channel. White becomes 0x7F7F7F; black gains a quarter
                // of its distance to white and becomes 0x3F3F3F.
                c = lum > 384 ? (c >> 1) & 0x7F7F7F : c + ((0xFFFFFF - c) >> 2 & 0x3F3F3F);
            }
            canvas[size_t(y) * size_t(width) + size_t(x)] = c;
        }
    }
    // Drops points outside the canvas, so marks may reach over the image's edge.
    auto plot = [&](int32_t x, int32_t y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            canvas[size_t(y) * size_t(width) + size_t(x)] = c;
    };
    for (const Mark& m : marks) {
        if (m.kind == Mark::kDot) {
            const double cx = m.x1 * zoom, cy = m.y1 * zoom, r = zoom * 0.22;
            // The box is one pixel wider on each side than the truncated bounds; the distance test
            // on pixel centres then cuts out the disc.
            for (int32_t y = int32_t(cy - r) - 1; y <= int32_t(cy + r) + 1; ++y) {
                for (int32_t x = int32_t(cx - r) - 1; x <= int32_t(cx + r) + 1; ++x) {
                    if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) plot(x, y, m.colour);
                }
            }
            continue;
        }
        const double length = std::hypot(m.x2 - m.x1, m.y2 - m.y1) * zoom;
        // Two steps per canvas pixel of length leave no gaps in the line. A segment of zero length
        // still draws its one point, with t kept at 0 to avoid dividing by zero.
        for (int32_t i = 0; i <= int32_t(length) * 2; ++i) {
            const double t = length > 0 ? i / (length * 2) : 0;
            const double x = (m.x1 + (m.x2 - m.x1) * t) * zoom,
                         y = (m.y1 + (m.y2 - m.y1) * t) * zoom;
            // Two by two pixels around the point, so that a line along a pixel corner is centred
            // on it.
            for (int32_t dy = -1; dy <= 0; ++dy) {
                for (int32_t dx = -1; dx <= 0; ++dx)
                    plot(int32_t(x) + dx, int32_t(y) + dy, m.colour);
            }
        }
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = canvas[size_t(y) * size_t(width) + size_t(x)];
            // Colours hold red in the low byte, while a PNG row wants red first: 0x0000FF is
            // written as 255, 0, 0.
            row[size_t(x) * 3 + 0] = uint8_t(c);
            row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(c >> 16);
        }
        png_write_row(png, row.data());
    }
    // Writes the PNG's closing chunk, so it must come before the structures are destroyed and the
    // file is closed.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

}  // namespace mmfs2_tools
