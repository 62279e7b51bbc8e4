// Working memory kept from one call to the next.
//
// A flood fill's state plane and a polygon outline's band mask are a few
// megabytes at 1080p. Allocated and freed on every call, such a block comes
// from the system and goes back to it each time, and each of its pages then
// faults in one by one: a few hundred page faults a call, more than the
// drawing itself costs. A WorkSlot keeps one block between calls instead, up
// to a bound: a block beyond it (a huge image's) is given back at once, so a
// process keeps at most the bound per slot. A call that finds the slot empty
// (another thread's call holds its block) allocates a block of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace mmfs2::raster {

class WorkSlot {
public:
    explicit WorkSlot(size_t keptBytes) : keptBytes_(keptBytes) {}
    WorkSlot(const WorkSlot&) = delete;
    WorkSlot& operator=(const WorkSlot&) = delete;

    // The bytes the slot holds now (0 while a call uses its block).
    size_t HeldBytes();

private:
    friend class WorkMemory;
    std::mutex mutex_;
    uint8_t* block_ = nullptr;
    size_t bytes_ = 0;
    const size_t keptBytes_;
};

// One call's block: taken from the slot when made, handed back (or freed,
// when beyond the slot's bound) when destroyed. The contents are whatever
// the last call left.
class WorkMemory {
public:
    explicit WorkMemory(WorkSlot& slot);
    ~WorkMemory();
    WorkMemory(const WorkMemory&) = delete;
    WorkMemory& operator=(const WorkMemory&) = delete;

    // At least `bytes` bytes, or null when they can't be had. Get keeps
    // nothing of the block's contents; Grow, for a block that fills up step
    // by step, keeps its first `kept` bytes and grows by half at least.
    uint8_t* Get(size_t bytes) { return bytes <= bytes_ ? block_ : Replace(bytes, 0); }
    uint8_t* Grow(size_t bytes, size_t kept) {
        if (bytes <= bytes_) return block_;
        return Replace(bytes < bytes_ + bytes_ / 2 ? bytes_ + bytes_ / 2 : bytes, kept);
    }
    size_t Bytes() const { return bytes_; }

private:
    uint8_t* Replace(size_t bytes, size_t kept);

    WorkSlot& slot_;
    uint8_t* block_ = nullptr;
    size_t bytes_ = 0;
};

}  // namespace mmfs2::raster
