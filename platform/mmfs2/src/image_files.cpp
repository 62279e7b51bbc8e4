// Image files through the host's filter manager: the library lends a filter
// its image's storage while the filter reads a file, and hands it the image's
// rows to write one. The manager's routines are the contract of
// sdk/image_filters.h; nothing here knows a file format.
#include "image_state.h"

using namespace mmfs2;

namespace {

const ImageFilterManagerRoutines* RoutinesOf(ImageFilterManager* manager) {
    return manager ? manager->routines : nullptr;
}

// The image as the raster a filter reads or writes.
FilterRaster RasterOf(const ImageState& state, bool withAlpha) {
    return FilterRaster{state.Width(),
                        state.Height(),
                        state.TopRow(),
                        state.PitchBytes(),
                        withAlpha ? state.AlphaTopRow() : nullptr,
                        withAlpha ? state.AlphaPitchBytes() : 0};
}

// The storage a filter asks for while it reads: the image created at the
// picture's size, with an alpha plane when the picture has one.
int32_t KANVO_STDCALL AllocateImage(void* context, int32_t width, int32_t height, int32_t withAlpha,
                                    FilterRaster* raster) {
    auto image = static_cast<HostImage*>(context);
    if (!raster || !image->Create(width, height, HostImage::GetPrototype(24)) ||
        (withAlpha && !image->CreateAlpha())) {
        image->Delete();
        return 0;
    }
    *raster = RasterOf(ImageState::Of(*image), withAlpha != 0);
    return 1;
}

}  // namespace

bool ImportImage(ImageFilterManager* manager, const char* fileName, HostImage* image,
                 uint32_t* filterIdentifier, uint32_t) {
    const ImageFilterManagerRoutines* routines = RoutinesOf(manager);
    if (!routines || !routines->readFile || !fileName || !image ||
        ImageState::Of(*image).IsAlphaView()) {
        return false;
    }
    image->Delete();
    uint32_t unnamed = 0;
    FilterRasterStorage storage{image, AllocateImage};
    const bool read =
        routines->readFile(manager, fileName, filterIdentifier ? filterIdentifier : &unnamed,
                           &storage) != 0 &&
        image->IsValid();
    if (!read) image->Delete();
    return read;
}

bool ExportImage(ImageFilterManager* manager, const char* fileName, HostImage* image,
                 uint32_t filterIdentifier) {
    const ImageFilterManagerRoutines* routines = RoutinesOf(manager);
    if (!routines || !routines->writeFile || !fileName || !image) return false;
    const ImageState& state = ImageState::Of(*image);
    if (!state.HasPixels() || state.Depth() != 24) return false;
    const FilterRaster raster = RasterOf(state, state.HasAlpha());
    return routines->writeFile(manager, fileName, filterIdentifier, &raster) != 0;
}

int32_t GetFilterCount(ImageFilterManager* manager) {
    const ImageFilterManagerRoutines* routines = RoutinesOf(manager);
    const int32_t count = routines && routines->filterCount ? routines->filterCount(manager) : 0;
    return count > 0 ? count : 0;
}

namespace {

bool InList(ImageFilterManager* manager, int32_t index) {
    return index >= 0 && index < GetFilterCount(manager);
}

}  // namespace

const char* GetFilterName(ImageFilterManager* manager, int32_t index) {
    if (!InList(manager, index) || !manager->routines->filterName) return nullptr;
    return manager->routines->filterName(manager, index);
}

uint32_t GetFilterIdentifier(ImageFilterManager* manager, int32_t index) {
    if (!InList(manager, index) || !manager->routines->filterIdentifier) return 0;
    return manager->routines->filterIdentifier(manager, index);
}

const char* const* GetFilterExtensions(ImageFilterManager* manager, int32_t index) {
    static const char* const kNone[] = {nullptr};
    if (!InList(manager, index) || !manager->routines->filterExtensions) return kNone;
    const char* const* extensions = manager->routines->filterExtensions(manager, index);
    return extensions ? extensions : kNone;
}

bool ImageFilterInspector::UseFilterIndex(int32_t index) {
    index_ = InList(manager_, index) ? index : -1;
    return index_ >= 0;
}

int32_t ImageFilterInspector::CanSave() const {
    if (index_ < 0 || !manager_->routines->filterCanSave) return 0;
    return manager_->routines->filterCanSave(manager_, index_);
}
