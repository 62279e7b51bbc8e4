// What the external-memory tests share: two Kanvo objects, "Canvas" and
// "Other", each with an empty list, and the addresses the plug-in hands out
// and takes as the 32-bit numbers an event line carries.
#pragma once

#include <cstring>

#include "images_support.h"
#include "mmfs2/mmfs2.h"

namespace memory_test {

using namespace images_test;
using host_test::PixelAt;

inline int32_t AddressOf(const void* p) {
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(p)));
}
template <typename T = uint8_t>
inline T* AtAddress(int32_t address) {
    return reinterpret_cast<T*>(uintptr_t(uint32_t(address)));
}
inline bool Lives(int32_t address) {
    return LiveImageSerial(uint32_t(address)) != 0;
}

class MemoryTest : public ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        other = AddCanvas("Other", 100, 0);
        ASSERT_NE(other, host::kNoObject);
        otherRd = frame->Record(other);
    }

    void ActOn(ObjectId object, int32_t number, std::vector<Param> params = {}) {
        frame->CallAction(object, number, params);
    }
    int32_t ExpOf(ObjectId object, int32_t number, std::vector<Expr> args = {}) {
        return frame->CallExpression(object, number, args).AsInt();
    }
    bool OtherRedraw() { return frame->plugin().HandleRunObject(otherRd) == 2; }

    // Appends an image of that size filled with `colour` to `object` and
    // makes it the editing image there.
    void AddFilled(ObjectId object, int32_t width, int32_t height, uint32_t colour) {
        ActOn(object, act::kAddImage, {N(width), N(height)});
        const int32_t index = ExpOf(object, exp::kImageCount) - 1;
        ActOn(object, act::kSetEditingImage, {N(index)});
        ActOn(object, act::kClearWithColor, {C(colour)});
    }
    // The binary address of image `index` of `object` (E53).
    int32_t AddressOfImage(ObjectId object, int32_t index) {
        return ExpOf(object, exp::kImgBinaryAddr, Ints({index}));
    }
    HostImage* OtherImage(int32_t index) { return host_test::ImageOf(otherRd, index); }

    ObjectId other = host::kNoObject;
    void* otherRd = nullptr;
};

}  // namespace memory_test
