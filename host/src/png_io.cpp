// Image files through the host's filter manager, as the host image library
// reads and writes them for the plug-in.
#include "host/png_io.h"

#include <cstring>

#include "mmfs2/mmfs2.h"

namespace host {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A dot counts only after the last '/', so "art.v2/logo" has no extension, while "art.v2/logo.PNG"
// gives "PNG" with its case kept.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

bool Write(const HostImage& image, const std::string& path, uint32_t filter,
           const FilterSettings& settings, std::string* error) {
    // Checked before the filter manager is built, so an unsuitable image fails without the export
    // being tried.
    if (!image.IsValid() || image.GetDepth() != 24) {
        SetError(error, "the image has no 24-bit pixels");
        return false;
    }
    // Writing uses a manager of its own that carries the caller's settings, where reading shares
    // the standard one. It must live until ExportImage returns, since the call works through its
    // record.
    FilterManager manager(StandardFilters(), settings);
    if (!ExportImage(manager.record(), path.c_str(), const_cast<HostImage*>(&image), filter)) {
        SetError(error, "cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace

// A filter that can only decode counts as none. The result 0 stands for "no writer", and
// WriteImageFile depends on that.
uint32_t WritingFilterFor(const std::string& path) {
    const ImageFilter* filter = FilterManager::Standard().FilterForExtension(ExtensionOf(path));
    return filter && filter->codec && filter->codec->encode ? filter->identifier : 0;
}

bool ReadImageFile(const std::string& path, HostImage& image, std::string* error) {
    const ImageFilter* named = FilterManager::Standard().FilterForExtension(ExtensionOf(path));
    // An unknown extension is not refused here, unlike in WriteImageFile: ImportImage is then
    // called with filter 0. The identifier is passed by address, and its value after the call is
    // not used.
    uint32_t filter = named ? named->identifier : 0;
    if (ImportImage(FilterManager::Standard().record(), path.c_str(), &image, &filter, 0)) {
        return true;
    }
    SetError(error, "cannot read " + path + " as an image");
    return false;
}

bool WriteImageFile(const HostImage& image, const std::string& path, const FilterSettings& settings,
                    std::string* error) {
    const uint32_t filter = WritingFilterFor(path);
    if (filter == 0) {
        SetError(error, "no image filter writes files named " + path);
        return false;
    }
    return Write(image, path, filter, settings, error);
}

bool AddAnimationFrame(AnimationWriter& animation, const HostImage& image, int32_t durationMs) {
    if (!image.IsValid() || image.GetDepth() != 24) return false;
    // The lock methods are not const, hence the cast.
    auto& readable = const_cast<HostImage&>(image);
    uint8_t* top = readable.LockBuffer();
    // The raster borrows the locked planes and copies no pixels, so both locks must be held until
    // AddFrame returns. The alpha plane is locked only if the image has one; otherwise its pointer
    // is null, which also tells the code below to skip the unlock.
    const FilterRaster raster{image.GetWidth(),
                              image.GetHeight(),
                              top,
                              image.GetPitch(),
                              image.HasAlpha() ? readable.LockAlpha() : nullptr,
                              image.GetAlphaPitch()};
    const bool added = animation.AddFrame(raster, durationMs);
    if (raster.alpha) readable.UnlockAlpha();
    // Takes the same pointer that LockBuffer gave, and runs whether or not the frame was added.
    readable.UnlockBuffer(top);
    return added;
}

bool WritePng(const HostImage& image, const std::string& path, std::string* error,
              PngCompression compression) {
    FilterSettings settings;
    settings.pngCompression = compression;
    // The filter is fixed, so the path's extension plays no part: "shot.dat" is written as PNG
    // too.
    return Write(image, path, kPngFilter, settings, error);
}

bool ReadPng(const std::string& path, HostImage& image, std::string* error) {
    // The extension chooses the filter passed on, exactly as for other image files.
    return ReadImageFile(path, image, error);
}

}  // namespace host
