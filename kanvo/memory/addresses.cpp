#include "memory/addresses.h"

#include "images/image_list.h"
#include "mmfs2/mmfs2.h"

HostImage* ImageAtAddress(int32_t address) {
    // The address space is 32 bits wide: the number is the address.
    const uintptr_t at = uint32_t(address);
    return LiveImageSerial(at) != 0 ? reinterpret_cast<HostImage*>(at) : nullptr;
}

HostImage* ImageWithPixelsAtAddress(int32_t address) {
    HostImage* image = ImageAtAddress(address);
    return HasPixels(image) ? image : nullptr;
}

int32_t AddressOf(const HostImage* image) {
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(image)));
}
