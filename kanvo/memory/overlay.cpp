// A68 "Export image as Overlay", E7, and the image addresses E52 and E53;
// the blocks this plug-in's objects exported now, for the Overlay blits.
#include "memory/overlay.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "ace/params.h"
#include "ace/routines.h"
#include "images/image_list.h"
#include "memory/addresses.h"

namespace {

// ---- The blocks exported now ------------------------------------------------------
// A block is entered when it is written and leaves when its object frees it
// (the next export, the object's destruction); the image it names is kept
// with its serial, so an address whose image was deleted names nothing, even
// once another image takes that address.

struct ExportedBlock {
    const OverlayRecord* block;
    const HostImage* image;
    ImageHold hold;
};

struct ExportedBlocks {
    std::mutex mutex;
    std::vector<ExportedBlock> blocks;
};

// Constant-initialised, so it is there before any object is made; objects
// are all destroyed before the plug-in is unloaded, which destroys it.
// Windows' std::mutex (winpthreads) has no constant initialiser: there the
// blocks are made on first use, which is before any object's too.
#if defined(_WIN32)
ExportedBlocks& Exported() {
    static ExportedBlocks exported;
    return exported;
}
#else
constinit ExportedBlocks exported;

ExportedBlocks& Exported() {
    return exported;
}
#endif

void Forget(const OverlayRecord* block) {
    ExportedBlocks& e = Exported();
    std::lock_guard<std::mutex> lock(e.mutex);
    for (auto it = e.blocks.begin(); it != e.blocks.end(); ++it) {
        if (it->block == block) {
            e.blocks.erase(it);
            return;
        }
    }
}

// ---- Writing the block ------------------------------------------------------------

void Put32(OverlayRecord& o, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) o.bytes[offset + i] = uint8_t(value >> (8 * i));
}
void Put16(OverlayRecord& o, size_t offset, uint16_t value) {
    o.bytes[offset] = uint8_t(value);
    o.bytes[offset + 1] = uint8_t(value >> 8);
}
uint32_t Get32(const OverlayRecord& o, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t(o.bytes[offset + i]) << (8 * i);
    return value;
}

// The block of the editing image as the object stands now. The bytes the
// layout leaves unwritten (358-359, 389-647) stay 0.
void Fill(OverlayRecord& o, const RunData* rd) {
    using namespace overlay;
    const auto* record = reinterpret_cast<const uint8_t*>(rd);
    memcpy(o.bytes + kHeaderStart, record, kHeaderStartBytes);
    memcpy(o.bytes + kHeaderEnd, record + kHeaderEndFrom, kHeaderEndBytes);
    Put32(o, kImage, uint32_t(AddressOf(rd->editImage)));
    Put32(o, kWord76, Get32(o, 76));
    Put32(o, kWord84, Get32(o, 84));
    Put32(o, kWord76Again, Get32(o, kWord76));
    Put32(o, kWord84Again, Get32(o, kWord84));
    const uint16_t width = uint16_t(rd->editImage->GetWidth());
    const uint16_t height = uint16_t(rd->editImage->GetHeight());
    Put16(o, kWidth, width);
    Put16(o, kHeight, height);
    Put16(o, kWidthAgain, width);
    Put16(o, kHeightAgain, height);
    o.bytes[kZeroByte] = 0;
    // 648, 652, 664, 668, 684-692 and 700 are 0, and so are the two floats
    // at 704 and 708 (0.0 is all zero bits).
    const uint32_t flags = rd->header.displayFlags;
    Put32(o, kAbsoluteCoords, rd->useAbsoluteCoords ? 1 : 0);
    Put32(o, kOne, 1);
    Put32(o, kTransparent, (flags & kDisplayTransparent) ? 1 : 0);
    Put32(o, kInkEffect, flags & 0xFFFF);
    Put32(o, kInkEffectParam, uint32_t(rd->header.inkEffectParam));
    Put32(o, kPointsDropped, rd->keepPoints ? 0 : 1);
    Put32(o, kEditIndex, uint32_t(int32_t(rd->editIndex)));
}

}  // namespace

void ReleaseOverlay(RunData* rd) {
    if (!rd->overlay) return;
    Forget(rd->overlay);
    free(rd->overlay);
    rd->overlay = nullptr;
}

HostImage* ImageOfOverlayAt(int32_t address) {
    const auto* block = reinterpret_cast<const OverlayRecord*>(uintptr_t(uint32_t(address)));
    if (!block) return nullptr;
    ExportedBlocks& e = Exported();
    std::lock_guard<std::mutex> lock(e.mutex);
    for (ExportedBlock& exported : e.blocks) {
        if (exported.block != block) continue;
        // Only now is the number known to be a block: its offset 360 may be
        // read. A block whose image address was written over names nothing.
        const uint32_t named = Get32(*block, overlay::kImage);
        HostImage* image = const_cast<HostImage*>(exported.image);
        if (named != uint32_t(AddressOf(image)) || !StillLive(image, exported.hold)) return nullptr;
        return HasPixels(image) ? image : nullptr;
    }
    return nullptr;
}

// ---- A68, E7 -------------------------------------------------------------------------

// The new block is made before the old one goes, so each export has an
// address of its own.
KANVO_ACTION(ActExportOverlay) {
    (void)param1, (void)param2;
    if (!EditingImageReadable(rd)) return 0;
    auto block = static_cast<OverlayRecord*>(calloc(1, sizeof(OverlayRecord)));
    if (!block) return 0;
    Fill(*block, rd);
    ExportedBlocks& e = Exported();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        try {
            e.blocks.push_back({block, rd->editImage, rd->images->editHold});
        } catch (const std::bad_alloc&) {
            free(block);
            return 0;
        }
    }
    ReleaseOverlay(rd);
    rd->overlay = block;
    return 0;
}

// Whatever the object's state: the block is the object's own.
KANVO_EXPRESSION(ExpOvlAddress) {
    ExpressionCall call(rd, paramHandle);
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(rd->overlay)));
}

// ---- E52, E53: binary image addresses ------------------------------------------------
// The address of the image object itself, owned or referred to: valid for as
// long as that image lives.

KANVO_EXPRESSION(ExpBinaryAddr) {
    ExpressionCall call(rd, paramHandle);
    return EditingImageReadable(rd) ? AddressOf(rd->editImage) : 0;
}

KANVO_EXPRESSION(ExpImgBinaryAddr) {
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    if (FileOperationInProgress(rd)) return 0;
    return AddressOf(ImageWithPixelsAt(rd->images, index));
}
