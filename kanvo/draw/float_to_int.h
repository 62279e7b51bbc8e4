// Float-to-integer conversion that is defined for every value. A game can feed
// any float to the point list (NaN and infinities included), and a plain cast
// of a value outside the int32 range is undefined; here NaN gives 0 and
// values beyond the range stop at its ends.
#pragma once

#include <cstdint>
#include <limits>

// Truncation toward zero, saturated to the int32 range; NaN gives 0.
inline int32_t TruncateToInt32(double value) {
    if (value != value) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}
