// The blit operations of HostImage: the settings of the call turned into the
// engine's options, the work done by src/blit/ on the images' surfaces.
#include "blit/blit.h"
#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "winapi/desktop.h"

#if defined(_WIN32)
#include <cstring>
#include <map>
#include <mutex>
#endif

using namespace mmfs2;
using namespace mmfs2::blit;

namespace {

BlitOptions OptionsOf(bool transparent, int32_t mode, int32_t modeParam, bool copyAlpha) {
    BlitOptions o;
    o.transparent = transparent;
    o.ink = InkOfMode(mode);
    o.modeParam = modeParam;
    o.copyAlpha = copyAlpha;
    return o;
}

Resampling ResamplingOf(uint32_t flags) {
    if (flags & HostImage::kStretchOpaqueResample) return Resampling::Opaque;
    if (flags & HostImage::kStretchResample) return Resampling::Smooth;
    return Resampling::Nearest;
}

bool WatchHolds(void* context) {
    return !static_cast<ImageState::Watch*>(context)->storageChanged;
}

}  // namespace

bool HostImage::Blit(HostImage& destination, int32_t x, int32_t y, bool transparent, int32_t mode,
                     int32_t modeParam, uint32_t flags) const {
    const Surface source = SurfaceOf(*this);
    return BlitSurface(source, {0, 0, source.width, source.height}, SurfaceOf(destination), x, y,
                       OptionsOf(transparent, mode, modeParam, flags & kBlitCopyAlpha));
}

bool HostImage::BlitRegion(HostImage& destination, int32_t x, int32_t y, int32_t sourceX,
                           int32_t sourceY, int32_t width, int32_t height, bool transparent,
                           int32_t mode, int32_t modeParam, uint32_t flags) const {
    return BlitSurface(SurfaceOf(*this), {sourceX, sourceY, width, height}, SurfaceOf(destination),
                       x, y, OptionsOf(transparent, mode, modeParam, flags & kBlitCopyAlpha));
}

bool HostImage::Stretch(HostImage& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                        bool transparent, int32_t mode, int32_t modeParam, uint32_t flags) const {
    const Surface source = SurfaceOf(*this);
    return StretchSurface(
        source, {0, 0, source.width, source.height}, SurfaceOf(destination), {x, y, width, height},
        OptionsOf(transparent, mode, modeParam, flags & kStretchCopyAlpha), ResamplingOf(flags));
}

bool HostImage::StretchRegion(HostImage& destination, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                              int32_t sourceHeight, bool transparent, int32_t mode,
                              int32_t modeParam, uint32_t flags) const {
    return StretchSurface(SurfaceOf(*this), {sourceX, sourceY, sourceWidth, sourceHeight},
                          SurfaceOf(destination), {x, y, width, height},
                          OptionsOf(transparent, mode, modeParam, flags & kStretchCopyAlpha),
                          ResamplingOf(flags));
}

bool HostImage::FilterBlit(HostImage& destination, int32_t x, int32_t y, int32_t sourceX,
                           int32_t sourceY, int32_t width, int32_t height, bool transparent,
                           FilterRoutine routine, uintptr_t userValue) const {
    // The routine runs the game's code, which may destroy or re-create the
    // destination: the watch says so, and the blit stops before its next
    // write. The source is read from a copy (FilterBlitSurface).
    ImageState& target = ImageState::Of(destination);
    ImageState::Watch watch;
    target.AddWatch(watch);
    const bool done = FilterBlitSurface(SurfaceOf(*this), {sourceX, sourceY, width, height},
                                        SurfaceOf(destination), x, y, transparent, routine,
                                        userValue, WatchHolds, &watch);
    if (!watch.storageChanged) target.RemoveWatch(watch);
    return done;
}

#if defined(_WIN32)

// A memory context with a DIB section the image is copied into; the copy
// goes back into the image when the context is released. Which image a
// context belongs to is kept here: ReleaseImageDC is the image's own call,
// and a context it did not hand out is left alone.
namespace {

struct ImageDc {
    HBITMAP bitmap;
    HGDIOBJ previous;
    uint8_t* bits;
    int32_t pitchBytes;
};
std::mutex imageDcsMutex;
std::map<HDC, ImageDc>& ImageDcs() {
    static std::map<HDC, ImageDc> contexts;
    return contexts;
}

int32_t DibPitch(int32_t width) {
    return (width * 3 + 3) & ~3;
}

}  // namespace

void* HostImage::GetImageDC() {
    const ImageState& state = ImageState::Of(*this);
    if (!state.HasPixels() || state.Depth() != 24) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = state.Width();
    info.bmiHeader.biHeight = -state.Height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(bitmap);
        return nullptr;
    }
    ImageDc context{bitmap, SelectObject(dc, bitmap), static_cast<uint8_t*>(bits),
                    DibPitch(state.Width())};
    const size_t rowBytes = size_t(state.Width()) * 3;
    for (int32_t y = 0; y < state.Height(); ++y)
        memcpy(context.bits + ptrdiff_t(y) * context.pitchBytes, state.RowUnchecked(y), rowBytes);
    std::lock_guard<std::mutex> lock(imageDcsMutex);
    ImageDcs()[dc] = context;
    return dc;
}

void HostImage::ReleaseImageDC(void* handle) {
    HDC dc = static_cast<HDC>(handle);
    ImageDc context;
    {
        std::lock_guard<std::mutex> lock(imageDcsMutex);
        auto found = ImageDcs().find(dc);
        if (!handle || found == ImageDcs().end()) return;
        context = found->second;
        ImageDcs().erase(found);
    }
    GdiFlush();
    const ImageState& state = ImageState::Of(*this);
    if (state.HasPixels() && state.Depth() == 24) {
        const size_t rowBytes = size_t(state.Width()) * 3;
        for (int32_t y = 0; y < state.Height(); ++y)
            memcpy(state.RowUnchecked(y), context.bits + ptrdiff_t(y) * context.pitchBytes,
                   rowBytes);
    }
    SelectObject(dc, context.previous);
    DeleteDC(dc);
    DeleteObject(context.bitmap);
}

#else

// On this stand-in the context draws straight on the image's buffer, which
// is laid out as a DIB already.
void* HostImage::GetImageDC() {
    const ImageState& state = ImageState::Of(*this);
    if (!state.HasPixels() || state.Depth() != 24) return nullptr;
    return DesktopCreatePixelDC(state.TopRow(), state.Width(), state.Height(), state.PitchBytes());
}

void HostImage::ReleaseImageDC(void* dc) {
    if (dc) DesktopDeletePixelDC(static_cast<HDC>(dc));
}

#endif
