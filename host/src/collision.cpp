// Collision tests between two objects: masks where the objects give them,
// rectangles elsewhere.
#include "host/collision.h"

#include <algorithm>
#include <vector>

#include "mmfs2/mmfs2.h"

namespace host {

namespace {

struct Placed {
    bool collides = false;          // false: the object shows nothing
    const uint8_t* mask = nullptr;  // null: solid over the whole rectangle
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

Placed Place(const Frame& frame, ObjectId id, uint32_t maskFlags) {
    Placed placed;
    void* record = frame.Record(id);
    if (!record) return placed;
    const auto* header = static_cast<const HostObjectHeader*>(record);
    placed.left = header->objectLeft;
    placed.top = header->objectTop;
    placed.right = header->objectRight;
    placed.bottom = header->objectBottom;
    placed.collides = placed.right > placed.left && placed.bottom > placed.top;
    if (frame.KindOf(id) == ObjectKind::Kanvo && (header->displayFlags & kDisplayTransparent)) {
        placed.mask = frame.plugin().GetRunObjectCollisionMask(record, maskFlags);
        placed.collides = placed.mask != nullptr;
        if (placed.mask) {
            // The mask is the image's size, which the rectangle may not be yet.
            CollisionMaskHeader mask;
            std::copy_n(placed.mask, sizeof mask, reinterpret_cast<uint8_t*>(&mask));
            placed.right = placed.left + mask.width;
            placed.bottom = placed.top + mask.height;
        }
    }
    return placed;
}

// A mask solid over width × height.
std::vector<uint8_t> SolidMask(int32_t width, int32_t height) {
    const int32_t lineBytes = (width + 15) / 16 * 2;
    std::vector<uint8_t> mask(sizeof(CollisionMaskHeader) + size_t(lineBytes) * size_t(height),
                              0xFF);
    const CollisionMaskHeader header{width, height, lineBytes, 0};
    std::copy_n(reinterpret_cast<const uint8_t*>(&header), sizeof header, mask.begin());
    return mask;
}

}  // namespace

bool ObjectsCollide(const Frame& frame, ObjectId a, ObjectId b, uint32_t maskFlags) {
    if (a == b) return false;
    const Placed pa = Place(frame, a, maskFlags);
    const Placed pb = Place(frame, b, maskFlags);
    if (!pa.collides || !pb.collides) return false;
    const int64_t left = std::max(pa.left, pb.left), right = std::min(pa.right, pb.right);
    const int64_t top = std::max(pa.top, pb.top), bottom = std::min(pa.bottom, pb.bottom);
    if (right <= left || bottom <= top) return false;
    if (!pa.mask && !pb.mask) return true;
    // A rectangle stands in as a solid mask over the common part only.
    std::vector<uint8_t> solid;
    const uint8_t* maskA = pa.mask;
    const uint8_t* maskB = pb.mask;
    int64_t ax = pa.left, ay = pa.top, bx = pb.left, by = pb.top;
    if (!maskA || !maskB) {
        solid = SolidMask(int32_t(right - left), int32_t(bottom - top));
        if (!maskA) maskA = solid.data(), ax = left, ay = top;
        if (!maskB) maskB = solid.data(), bx = left, by = top;
    }
    return CollisionMasksOverlap(maskA, int32_t(ax), int32_t(ay), maskB, int32_t(bx), int32_t(by));
}

}  // namespace host
