// WorkSlot and WorkMemory: one block kept per slot, under its mutex.
#include "raster/work_memory.h"

#include <cstdlib>
#include <cstring>

namespace mmfs2::raster {

size_t WorkSlot::HeldBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

// Moves the slot's block out under the lock, so a second WorkMemory on the same slot meanwhile
// starts with none.
WorkMemory::WorkMemory(WorkSlot& slot) : slot_(slot) {
    std::lock_guard<std::mutex> lock(slot.mutex_);
    block_ = slot.block_;
    bytes_ = slot.bytes_;
    slot.block_ = nullptr;
    slot.bytes_ = 0;
}

WorkMemory::~WorkMemory() {
    if (block_ && bytes_ <= slot_.keptBytes_) {
        std::lock_guard<std::mutex> lock(slot_.mutex_);
        // Whichever block comes back first stays; a later one is freed below.
        if (!slot_.block_) {
            slot_.block_ = block_;
            slot_.bytes_ = bytes_;
            return;
        }
    }
    free(block_);
}

uint8_t* WorkMemory::Replace(size_t bytes, size_t kept) {
    auto block = static_cast<uint8_t*>(malloc(bytes));
    // On failure the old block and its size stay untouched.
    if (!block) return nullptr;
    // Asking to keep 100 bytes of a 64-byte block copies 64.
    if (kept) memcpy(block, block_, kept < bytes_ ? kept : bytes_);
    free(block_);
    block_ = block;
    bytes_ = bytes;
    return block_;
}

}  // namespace mmfs2::raster
