// PNG files in and out of host images: what a user's picture files and the
// frame display become.
#pragma once

#include <string>

#include "sdk/host_image.h"

namespace host {

// How hard the encoder works: a preview is written fast (one row filter, the
// quickest deflate level); the smallest file (every row filter tried, the
// highest level) takes the encoder several times as long. The demo's 48
// frames: 330 KB in 0.09 s as previews, 181 KB in 0.8 s at the smallest.
enum class PngCompression { kPreview, kSmallest };

// Writes the image as 8-bit RGB, or RGBA when it has an alpha plane.
bool WritePng(const HostImage& image, const std::string& path, std::string* error = nullptr,
              PngCompression compression = PngCompression::kPreview);
// Reads any PNG into a 24-bit image; a file with an alpha channel gives the
// image an alpha plane. The image is left without pixels on failure.
bool ReadPng(const std::string& path, HostImage& image, std::string* error = nullptr);

}  // namespace host
