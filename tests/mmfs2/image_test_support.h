// Small helpers shared by the direct tests of the host image library.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "mmfs2/mmfs2.h"

namespace mmfs2_test {

// Bytes of the whole buffer of an image with pixels, lowest address first,
// padding included: comparing two of these compares every byte an operation
// may have touched.
inline std::vector<uint8_t> BufferBytes(HostImage& image) {
    const int32_t pitch = image.GetPitch();
    const int32_t rowBytes = pitch < 0 ? -pitch : pitch;
    const uint8_t* top = image.LockBuffer();
    const uint8_t* lowest = pitch < 0 ? top + int64_t(image.GetHeight() - 1) * pitch : top;
    std::vector<uint8_t> bytes(lowest, lowest + size_t(rowBytes) * size_t(image.GetHeight()));
    image.UnlockBuffer(const_cast<uint8_t*>(top));
    return bytes;
}

// Every byte of the buffer, padding included, set to pseudo-random values.
inline void Scramble(HostImage& image, uint32_t seed) {
    std::mt19937 random(seed);
    const int32_t pitch = image.GetPitch();
    const int32_t rowBytes = pitch < 0 ? -pitch : pitch;
    uint8_t* top = image.LockBuffer();
    uint8_t* lowest = pitch < 0 ? top + int64_t(image.GetHeight() - 1) * pitch : top;
    for (size_t i = 0; i < size_t(rowBytes) * size_t(image.GetHeight()); ++i) {
        lowest[i] = uint8_t(random());
    }
    image.UnlockBuffer(top);
}

inline HostImage* NewImage(int32_t width, int32_t height, uint32_t colour = 0, int depth = 24) {
    auto image = new HostImage;
    image->Create(width, height, HostImage::GetPrototype(depth));
    image->Fill(colour);
    return image;
}

}  // namespace mmfs2_test
