// The editor plug-in's bitmap resources: 32 x 32, 24-bit, magenta where they
// are transparent.
#pragma once

#include <cstdint>

constexpr uint16_t kIconBitmap = 400;         // the icon when no stored image serves
constexpr uint16_t kPlaceholderBitmap = 401;  // the frame editor's view without an image
constexpr uint32_t kBitmapTransparent = 0xFF00FF;

class HostImage;

// Makes `image` a copy of bitmap resource `id` of the plug-in, at the
// bitmap's size, in the image's format (24 bits unless it is 8-bit). False,
// and the image maybe without pixels, when there is no such bitmap.
bool LoadBitmapResource(HostImage& image, uint16_t id);
