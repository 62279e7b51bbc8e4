// The blit operations of HostImage: the settings of the call turned into the
// engine's options, the work done by src/blit/ on the images' surfaces.
#include "blit/blit.h"
#include "image_state.h"
#include "mmfs2/mmfs2.h"
#include "winapi/desktop.h"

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

// On this stand-in the context draws straight on the image's buffer, which
// is laid out as a DIB already. A Windows build of the library needs a memory
// context with a DIB section instead, the image copied into it here and back
// out of it in ReleaseImageDC.
void* HostImage::GetImageDC() {
    const ImageState& state = ImageState::Of(*this);
    if (!state.HasPixels() || state.Depth() != 24) return nullptr;
    return DesktopCreatePixelDC(state.TopRow(), state.Width(), state.Height(), state.PitchBytes());
}

void HostImage::ReleaseImageDC(void* dc) {
    if (dc) DesktopDeletePixelDC(static_cast<HDC>(dc));
}
