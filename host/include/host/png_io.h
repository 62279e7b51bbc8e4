// Image files in and out of host images, through the host's filters: what a
// user's picture files and the frame display become. The filter is chosen by
// the file name's extension, as the plug-in chooses it; a file read is read
// by whichever filter its content says, its extension aside.
#pragma once

#include <string>

#include "host/filters.h"
#include "sdk/host_image.h"

namespace host {

// The host's filter that writes files of that name's extension (letter case
// aside); 0 for none.
uint32_t WritingFilterFor(const std::string& path);

// Reads an image file of any format the filters know into a 24-bit image,
// with an alpha plane when the file has transparency. The image is left
// without pixels on failure.
bool ReadImageFile(const std::string& path, HostImage& image, std::string* error = nullptr);
// Writes the image with the filter its extension names, with `settings`.
bool WriteImageFile(const HostImage& image, const std::string& path,
                    const FilterSettings& settings = {}, std::string* error = nullptr);

// Adds the image as the animation's next frame, shown for `durationMs`.
bool AddAnimationFrame(AnimationWriter& animation, const HostImage& image, int32_t durationMs);

// PNG files: written as 8-bit RGB, or RGBA when the image has an alpha
// plane, whatever the name; read as ReadImageFile reads.
bool WritePng(const HostImage& image, const std::string& path, std::string* error = nullptr,
              PngCompression compression = PngCompression::kPreview);
bool ReadPng(const std::string& path, HostImage& image, std::string* error = nullptr);

}  // namespace host
