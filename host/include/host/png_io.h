// PNG files in and out of host images: what a user's picture files and the
// frame display become.
#pragma once

#include <string>

#include "sdk/host_image.h"

namespace host {

// Writes the image as 8-bit RGB, or RGBA when it has an alpha plane.
bool WritePng(const HostImage& image, const std::string& path, std::string* error = nullptr);
// Reads any PNG into a 24-bit image; a file with an alpha channel gives the
// image an alpha plane. The image is left without pixels on failure.
bool ReadPng(const std::string& path, HostImage& image, std::string* error = nullptr);

}  // namespace host
