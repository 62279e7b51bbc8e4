// Colour expressions: colours computed from colours, without an image. They
// depend on nothing of the object and work while a file operation runs.
#include <cstdint>

#include "ace/params.h"
#include "ace/routines.h"

namespace {

// The low 8 bits of a value truncated toward zero. The amount of a blend is
// not clamped, so a component may land beyond 32 bits; inside them the
// conversion is one instruction, beyond them a call on this 32-bit target.
uint32_t LowByteOf(double value) {
    if (value > -2147483648.0 && value < 2147483648.0) return uint32_t(int32_t(value)) & 0xFF;
    return uint32_t(int64_t(value)) & 0xFF;
}

}  // namespace

// A moved towards B by amount / 255 per component: (B - A) * f + A in double
// precision, f rounded to single precision first, each component truncated
// and kept to its low 8 bits.
KANVO_EXPRESSION(ExpBlend) {
    ExpressionCall call(rd, paramHandle);
    const uint32_t a = uint32_t(call.Int());
    const uint32_t b = uint32_t(call.Int());
    const int32_t amount = call.Int();
    const double f = float(double(amount) / 255.0);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = double((a >> shift) & 0xFF), to = double((b >> shift) & 0xFF);
        result |= LowByteOf((to - from) * f + from) << shift;
    }
    return int32_t(result);
}
