// Single pixels: setting, clearing the whole image, comparing and reading.
// Positions outside the image are the host's to answer: its reads give 0 there
// and its writes leave the image alone.
#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"

namespace {

uint32_t Red(uint32_t colour) {
    return colour & 0xFF;
}
uint32_t Green(uint32_t colour) {
    return (colour >> 8) & 0xFF;
}
uint32_t Blue(uint32_t colour) {
    return (colour >> 16) & 0xFF;
}

// A pixel of the editing image as "RGBAt(" and its channel sisters read it:
// through the locked-buffer read while the buffer is locked.
uint32_t EditingPixel(const RunData* rd, int32_t x, int32_t y) {
    if (rd->lockedBuffer) return rd->editImage->GetPixelFast(x, y);
    return rd->editImage->GetPixel(x, y);
}

// The pixel a condition reads, or nothing when the editing image is not
// usable; the parameters are read only when it is.
bool ReadConditionPixel(RunData* rd, uint32_t& colour) {
    if (!EditingImageUsable(rd)) return false;
    const int32_t x = ReadX(rd);
    const int32_t y = ReadY(rd);
    colour = rd->editImage->GetPixel(x, y);
    return true;
}

// "ImgRGBAt(" and sisters: image, x, y, every parameter read first. They
// ignore the editing image; positions are converted all the same.
bool ReadListPixel(RunData* rd, int32_t paramHandle, uint32_t& colour) {
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    const int32_t x = call.X();
    const int32_t y = call.Y();
    if (FileOperationInProgress(rd)) return false;
    const HostImage* image = ImageWithPixelsAt(rd->images, index);
    if (!image) return false;
    colour = image->GetPixel(x, y);
    return true;
}

// "RGBAt(" and sisters: x, y read first, then the editing image.
bool ReadEditingPixel(RunData* rd, int32_t paramHandle, uint32_t& colour) {
    ExpressionCall call(rd, paramHandle);
    const int32_t x = call.X();
    const int32_t y = call.Y();
    if (!EditingImageUsable(rd)) return false;
    colour = EditingPixel(rd, x, y);
    return true;
}

}  // namespace

// ---- Actions ------------------------------------------------------------------------

KANVO_ACTION(ActSetPixel) {
    (void)param1, (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    const int32_t x = ReadX(rd);
    const int32_t y = ReadY(rd);
    const uint32_t colour = ReadColour(rd);
    if (rd->lockedBuffer) {
        rd->editImage->SetPixelFast(x, y, colour);
    } else {
        rd->editImage->SetPixel(x, y, colour);
    }
    RedrawIfEditingDisplayed(rd);
    return 0;
}

KANVO_ACTION(ActClearWithColor) {
    (void)param2;
    if (!EditingImageUsable(rd)) return 0;
    rd->editImage->Fill(uint32_t(param1));
    RedrawIfEditingDisplayed(rd);
    return 0;
}

// ---- Conditions ---------------------------------------------------------------------

// The top byte of a colour is no part of it.
KANVO_CONDITION(CndRgbAtEquals) {
    (void)param1, (void)param2;
    uint32_t pixel;
    if (!ReadConditionPixel(rd, pixel)) return 0;
    const uint32_t colour = ReadColour(rd);
    return (pixel & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
}

// The host compares the channel with the line's value.
KANVO_CONDITION(CndRedAt) {
    (void)param1, (void)param2;
    uint32_t pixel;
    return ReadConditionPixel(rd, pixel) ? int32_t(Red(pixel)) : 0;
}

KANVO_CONDITION(CndGreenAt) {
    (void)param1, (void)param2;
    uint32_t pixel;
    return ReadConditionPixel(rd, pixel) ? int32_t(Green(pixel)) : 0;
}

KANVO_CONDITION(CndBlueAt) {
    (void)param1, (void)param2;
    uint32_t pixel;
    return ReadConditionPixel(rd, pixel) ? int32_t(Blue(pixel)) : 0;
}

// ---- Expressions --------------------------------------------------------------------

KANVO_EXPRESSION(ExpRGBAt) {
    uint32_t pixel;
    return ReadEditingPixel(rd, paramHandle, pixel) ? int32_t(pixel) : 0;
}

KANVO_EXPRESSION(ExpRedAt) {
    uint32_t pixel;
    return ReadEditingPixel(rd, paramHandle, pixel) ? int32_t(Red(pixel)) : 0;
}

KANVO_EXPRESSION(ExpGreenAt) {
    uint32_t pixel;
    return ReadEditingPixel(rd, paramHandle, pixel) ? int32_t(Green(pixel)) : 0;
}

KANVO_EXPRESSION(ExpBlueAt) {
    uint32_t pixel;
    return ReadEditingPixel(rd, paramHandle, pixel) ? int32_t(Blue(pixel)) : 0;
}

KANVO_EXPRESSION(ExpImgRGBAt) {
    uint32_t pixel;
    return ReadListPixel(rd, paramHandle, pixel) ? int32_t(pixel) : 0;
}

KANVO_EXPRESSION(ExpImgRedAt) {
    uint32_t pixel;
    return ReadListPixel(rd, paramHandle, pixel) ? int32_t(Red(pixel)) : 0;
}

KANVO_EXPRESSION(ExpImgGreenAt) {
    uint32_t pixel;
    return ReadListPixel(rd, paramHandle, pixel) ? int32_t(Green(pixel)) : 0;
}

KANVO_EXPRESSION(ExpImgBlueAt) {
    uint32_t pixel;
    return ReadListPixel(rd, paramHandle, pixel) ? int32_t(Blue(pixel)) : 0;
}
