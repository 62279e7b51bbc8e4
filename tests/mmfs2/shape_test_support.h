// Helpers for the shape tests: pictures written as text, and pixel grids.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"

namespace shape_test {

constexpr uint32_t kPaper = 0x000000, kInk = 0xFFFFFF, kFill = 0x0000FF, kOutline = 0x00FF00;

// The image as rows of characters, one per pixel: '.' paper, '#' ink or
// outline, 'o' fill, '?' anything else.
inline std::vector<std::string> Picture(const HostImage& image) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const uint32_t c = image.GetPixel(x, y);
            row += c == kPaper ? '.' : (c == kInk || c == kOutline) ? '#' : c == kFill ? 'o' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::unique_ptr<HostImage> Paper(int32_t width, int32_t height) {
    return std::unique_ptr<HostImage>(mmfs2_test::NewImage(width, height, kPaper));
}

}  // namespace shape_test
