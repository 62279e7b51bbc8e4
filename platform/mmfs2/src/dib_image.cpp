// A HostImage to and from a packed device-independent bitmap, as the
// clipboard holds one. The DIB layouts are mmfs2/dib.h's; this side only
// lends the image's rows.
#include <cstring>

#include "image_state.h"
#include "mmfs2/dib.h"

using namespace mmfs2;

namespace {

// Saving takes two calls that share one test: GetDIBSize gives the byte count, then SaveToDIB
// writes the header and the pixels to two separate pointers. Loading goes through ReadDib, which
// is handed LendImage as a callback and gets from it a raster over the image's own rows. Only a
// 24-bit image with pixels takes part; any other yields 0 or false.
bool SavesAsDib(const ImageState& state) {
    return state.HasPixels() && state.Depth() == 24;
}

DibForm FormOf(const ImageState& state) {
    return state.HasAlpha() ? DibForm::Bgra32 : DibForm::Bgr24;
}

struct LoadTarget {
    HostImage* image;
    bool alphaRead = false;
};

// The image's own storage, when the DIB is of its size.
int32_t KANVO_STDCALL LendImage(void* context, int32_t width, int32_t height, int32_t withAlpha,
                                FilterRaster* raster) {
    auto target = static_cast<LoadTarget*>(context);
    const ImageState& state = ImageState::Of(*target->image);
    if (!raster || width != state.Width() || height != state.Height()) return 0;
    // Stays false when either side lacks alpha, which tells LoadFromDIB that the image's alpha
    // rows were not lent.
    target->alphaRead = withAlpha && state.HasAlpha();
    *raster = FilterRaster{state.Width(),
                           state.Height(),
                           state.TopRow(),
                           state.PitchBytes(),
                           target->alphaRead ? state.AlphaTopRow() : nullptr,
                           target->alphaRead ? state.AlphaPitchBytes() : 0};
    return 1;
}

}  // namespace

uint32_t HostImage::GetDIBSize() const {
    const ImageState& state = ImageState::Of(*this);
    return SavesAsDib(state) ? DibBytes(state.Width(), state.Height(), FormOf(state)) : 0;
}

bool HostImage::SaveToDIB(void* header, void* bits, uint32_t) const {
    const ImageState& state = ImageState::Of(*this);
    if (!SavesAsDib(state) || !header || !bits || GetDIBSize() == 0) return false;
    const DibForm form = FormOf(state);
    const FilterRaster raster{state.Width(),      state.Height(),      state.TopRow(),
                              state.PitchBytes(), state.AlphaTopRow(), state.AlphaPitchBytes()};
    WriteDibHeader(state.Width(), state.Height(), form, static_cast<uint8_t*>(header));
    WriteDibBits(raster, form, static_cast<uint8_t*>(bits));
    return true;
}

const uint8_t* HostImage::GetDIBBits(const void* header, uint32_t dibBytes) {
    auto start = static_cast<const uint8_t*>(header);
    // An offset of 0 stands for failure, so a null header and a refused one both end as nullptr.
    const uint32_t offset = start ? DibBitsOffset(start, dibBytes) : 0;
    return offset ? start + offset : nullptr;
}

bool HostImage::LoadFromDIB(const void* header, const void* bits, uint32_t dibBytes) {
    const ImageState& state = ImageState::Of(*this);
    auto start = static_cast<const uint8_t*>(header);
    auto pixels = static_cast<const uint8_t*>(bits);
    // The pixels must lie in the header's block. The order test comes before the subtraction
    // because a negative distance would wrap when made unsigned. With dibBytes 1000 and pixels 40
    // bytes in, ReadDib is told 960 remain.
    if (!SavesAsDib(state) || state.IsAlphaView() || !start || !pixels || pixels < start ||
        uint32_t(pixels - start) > dibBytes) {
        return false;
    }
    LoadTarget target{this};
    FilterRasterStorage storage{&target, LendImage};
    if (!ReadDib(start, dibBytes, pixels, dibBytes - uint32_t(pixels - start), storage)) {
        return false;
    }
    // Colour came in without alpha, so each pixel is made opaque; otherwise the previous picture's
    // alpha would mask the new one.
    if (state.HasAlpha() && !target.alphaRead) {
        for (int32_t y = 0; y < state.Height(); ++y) {
            memset(state.AlphaRowUnchecked(y), 255, size_t(state.Width()));
        }
    }
    return true;
}
