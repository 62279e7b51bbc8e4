// Two corners as event lines give them: (x1, y1) and (x2, y2), in any order.
#pragma once

#include <cstdint>

struct Corners {
    int32_t x1, y1, x2, y2;
};
