// The colour operations on the editing image's locked buffer: the two
// Perform actions, channel moves, invert and grey. Each applies its rows
// loop (colour_rows.h) once, between one lock and one unlock.
#include <cstring>

#include "ace/params.h"
#include "ace/routines.h"
#include "process/channel_operator.h"
#include "process/colour_rows.h"
#include "process/locked_pixels.h"

namespace {

// Operators that divide read an operand of 0 as 0.001, so that / by black
// saturates the channels it can instead of emptying them; a remainder by
// 0.001 still truncates to 0, which ApplyOperator takes as "by nothing".
bool Divides(ChannelOperator op) {
    return op == ChannelOperator::kDivide || op == ChannelOperator::kRemainder;
}
float NonZero(float operand) {
    return operand == 0 ? 0.001f : operand;
}

}  // namespace

KANVO_ACTION(ActPerformWithColor) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const ChannelOperator op = ParseOperator(ReadString(rd));
    const uint32_t colour = ReadColour(rd);
    float operands[3] = {float(colour & 0xFF), float((colour >> 8) & 0xFF),
                         float((colour >> 16) & 0xFF)};  // red, green, blue
    for (float& operand : operands) {
        // '*', '**' and '/' take the colour as a fraction of 255.
        if (op == ChannelOperator::kMultiply || op == ChannelOperator::kPower ||
            op == ChannelOperator::kDivide) {
            operand /= 255;
        }
        if (Divides(op)) operand = NonZero(operand);
    }
    LockedPixels pixels(rd->editImage);
    if (!pixels.Valid()) return 0;
    const ChannelTables tables{MakeOperatorTable(op, operands[2]),
                               MakeOperatorTable(op, operands[1]),
                               MakeOperatorTable(op, operands[0])};
    ApplyChannelTables(pixels.Rows(), tables);
    pixels.Unlock();
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActPerformWithOperand) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const ChannelOperator op = ParseOperator(ReadString(rd));
    float operand = ReadFloat(rd);
    const char* channels = ReadString(rd);
    if (Divides(op)) operand = NonZero(operand);
    // Only the lower-case letters name channels, anywhere in the text.
    auto named = [&](char letter) { return strchr(channels, letter) != nullptr; };
    LockedPixels pixels(rd->editImage);
    if (!pixels.Valid()) return 0;
    const OperatorTable applied = MakeOperatorTable(op, operand);
    const OperatorTable kept = MakeOperatorTable(ChannelOperator::kNone, 0);
    const ChannelTables tables{named('b') ? applied : kept, named('g') ? applied : kept,
                               named('r') ? applied : kept};
    ApplyChannelTables(pixels.Rows(), tables);
    pixels.Unlock();
    HostImage* image = rd->editImage;
    if (named('a') && image->HasAlpha()) {
        if (uint8_t* alpha = image->LockAlpha()) {
            ApplyAlphaTable(AlphaRows{alpha, image->GetAlphaPitch()}, image->GetWidth(),
                            image->GetHeight(), applied);
            image->UnlockAlpha();
        }
    }
    RedrawIfEditingDisplayed(rd);
    return 0;
}

namespace {

// The first letter of a channel text: the old channel it takes.
ChannelSource SourceNamed(const char* text) {
    switch (text[0]) {
        case 'r':
            return ChannelSource::kRed;
        case 'g':
            return ChannelSource::kGreen;
        case 'b':
            return ChannelSource::kBlue;
        case 'a':
            return ChannelSource::kAlpha;
        default:
            return ChannelSource::kUnchanged;
    }
}

}  // namespace

KANVO_ACTION(ActMoveChannels) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    ChannelMoves moves;
    moves.red = SourceNamed(ReadString(rd));
    moves.green = SourceNamed(ReadString(rd));
    moves.blue = SourceNamed(ReadString(rd));
    moves.alpha = SourceNamed(ReadString(rd));
    HostImage* image = rd->editImage;
    LockedPixels pixels(image);
    if (!pixels.Valid()) return 0;
    // Alpha as a source without a plane keeps the channel as it is.
    uint8_t* alpha = image->HasAlpha() ? image->LockAlpha() : nullptr;
    const AlphaRows alphaRows{alpha, image->GetAlphaPitch()};
    MoveChannels(pixels.Rows(), alpha ? &alphaRows : nullptr, moves);
    pixels.Unlock();
    if (alpha) image->UnlockAlpha();
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActInvertImage) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    LockedPixels pixels(rd->editImage);
    if (!pixels.Valid()) return 0;
    InvertPixels(pixels.Rows());
    pixels.Unlock();
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActConvertToGrayscale) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    LockedPixels pixels(rd->editImage);
    if (!pixels.Valid()) return 0;
    GreyPixels(pixels.Rows());
    pixels.Unlock();
    RedrawIfEditingDisplayed(rd);
    return 0;
}
