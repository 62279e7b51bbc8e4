// The colour expressions E23-E26, E50, E51: they compute values and touch no
// image, so they answer in every state of the object, also while a file
// operation runs.
#include <cstdlib>

#include "ace/params.h"
#include "ace/routines.h"
#include "tools/colour_arithmetic.h"

using namespace colour_tools;

KANVO_EXPRESSION(ExpRGB) {
    ExpressionCall call(rd, paramHandle);
    const int32_t red = call.Int();
    const int32_t green = call.Int();
    const int32_t blue = call.Int();
    return int32_t(ComposeRgb(red, green, blue));
}

KANVO_EXPRESSION(ExpBlend) {
    ExpressionCall call(rd, paramHandle);
    const uint32_t a = uint32_t(call.Int());
    const uint32_t b = uint32_t(call.Int());
    const int32_t amount = call.Int();
    return int32_t(Blend(a, b, amount));
}

KANVO_EXPRESSION(ExpInvert) {
    ExpressionCall call(rd, paramHandle);
    return int32_t(Invert(uint32_t(call.Int())));
}

KANVO_EXPRESSION(ExpMultiply) {
    ExpressionCall call(rd, paramHandle);
    const uint32_t a = uint32_t(call.Int());
    const uint32_t b = uint32_t(call.Int());
    return int32_t(Multiply(a, b));
}

KANVO_EXPRESSION(ExpHEX2RGB) {
    ExpressionCall call(rd, paramHandle);
    return int32_t(HexToRgb(call.String()));
}

// Three draws of the standard generator, which every object creation
// reseeds: blue from the first, green from the second, red from the third.
KANVO_EXPRESSION(ExpRandomColor) {
    ExpressionCall call(rd, paramHandle);
    const uint32_t blue = uint32_t(rand()) & 0xFF;
    const uint32_t green = uint32_t(rand()) & 0xFF;
    const uint32_t red = uint32_t(rand()) & 0xFF;
    return int32_t(red | green << 8 | blue << 16);
}
