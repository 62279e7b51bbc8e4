// The editor plug-in's bitmap resources: 32 x 32, 24-bit, magenta where they
// are transparent.
#pragma once

#include <cstdint>

constexpr uint16_t kIconBitmap = 400;         // the icon when no stored image serves
constexpr uint16_t kPlaceholderBitmap = 401;  // the frame editor's view without an image
constexpr uint32_t kBitmapTransparent = 0xFF00FF;
