// The Overlay export: a 716-byte block that reads like the record of an
// "Overlay" object (another plug-in of the host that keeps one image), so
// that code knowing that record finds this object's editing image and its
// size at fixed offsets. The block is a snapshot taken by "Export image as
// Overlay"; the object owns it until the next export or its destruction.
#pragma once

#include <cstddef>

#include "shell/run_data.h"

// Offsets of the block, in bytes, little-endian.
namespace overlay {
constexpr size_t kBytes = 716;
constexpr size_t kHeaderStart = 0;  // bytes 0-183 of the record
constexpr size_t kHeaderStartBytes = 184;
constexpr size_t kHeaderEnd = 184;  // bytes 498-671 of the record
constexpr size_t kHeaderEndFrom = 498;
constexpr size_t kHeaderEndBytes = 174;
constexpr size_t kImage = 360;  // the editing image's address
constexpr size_t kWord76 = 364, kWord84 = 368, kWord76Again = 372, kWord84Again = 376;
constexpr size_t kWidth = 380, kHeight = 382, kWidthAgain = 384, kHeightAgain = 386;
constexpr size_t kZeroByte = 388;
constexpr size_t kAbsoluteCoords = 656;
constexpr size_t kOne = 660;
constexpr size_t kTransparent = 672;
constexpr size_t kInkEffect = 676;
constexpr size_t kInkEffectParam = 680;
constexpr size_t kPointsDropped = 696;
constexpr size_t kFloatZero1 = 704, kFloatZero2 = 708;
constexpr size_t kEditIndex = 712;
}  // namespace overlay

struct OverlayRecord {
    uint8_t bytes[overlay::kBytes];
};
static_assert(sizeof(OverlayRecord) == overlay::kBytes);

// Frees the object's block (the destruction path); it names no image any
// more.
void ReleaseOverlay(RunData* rd);

// The image an Overlay address names: only a block that a live object of
// this plug-in exported, still naming the image it named then, which still
// lives and has pixels. Null for every other number.
HostImage* ImageOfOverlayAt(int32_t address);
