#include "transform/trim.h"

namespace mmfs2 {

namespace {

struct EmptyTest {
    const Plane& pixels;
    const Plane* alpha;
    uint8_t blue, green, red;

    bool Empty(int32_t x, int32_t y) const {
        const uint8_t* p = pixels.Row(y) + x * 3;
        return p[0] == blue && p[1] == green && p[2] == red && (!alpha || alpha->Row(y)[x] == 0);
    }
};

}  // namespace

bool ContentBounds(const Plane& pixels, const Plane* alpha, int32_t width, int32_t height,
                   uint32_t transparentColour, ImageRect& bounds) {
    const EmptyTest test{pixels, alpha, uint8_t(transparentColour >> 16),
                         uint8_t(transparentColour >> 8), uint8_t(transparentColour)};
    // The first pixel with content in row y from the left, or width.
    auto firstContent = [&](int32_t y, int32_t end) {
        int32_t x = 0;
        while (x < end && test.Empty(x, y)) ++x;
        return x;
    };
    int32_t top = 0, left = width;
    for (; top < height; ++top) {
        left = firstContent(top, width);
        if (left < width) break;
    }
    if (top == height) return false;
    int32_t bottom = height;
    while (bottom - 1 > top && firstContent(bottom - 1, width) == width) --bottom;
    // Rows top..bottom - 1 hold content; the columns narrow over them, each
    // row looked at only where the bounds could still grow.
    int32_t right = left + 1;
    for (int32_t y = top; y < bottom; ++y) {
        left = firstContent(y, left);
        for (int32_t x = width - 1; x >= right; --x) {
            if (!test.Empty(x, y)) {
                right = x + 1;
                break;
            }
        }
    }
    bounds = ImageRect{left, top, right, bottom};
    return true;
}

}  // namespace mmfs2
