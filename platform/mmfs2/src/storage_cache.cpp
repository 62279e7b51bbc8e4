// StorageCache: a few freed blocks, by size, under one mutex.
#include "storage_cache.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace mmfs2 {

namespace {

using Clock = std::chrono::steady_clock;

struct Entry {
    uint8_t* block = nullptr;
    size_t bytes = 0;
    Clock::time_point freed;
};

struct Kept {
    std::mutex mutex;
    Entry entries[StorageCache::kEntries];
    size_t held = 0;
};

// Constant-initialised and never destroyed (nothing in it has a destructor
// to run): images may be released from static destructors, and no thread
// waits on its first use.
Kept theCache;
Kept& TheCache() {
    return theCache;
}

// Blocks left too long go back to the system; the caller frees them outside
// the lock. Returns how many were put in `out`.
size_t TakeStale(Kept& kept, Clock::time_point now, uint8_t** out) {
    size_t count = 0;
    const auto idle = std::chrono::duration<double>(StorageCache::kIdleSeconds);
    for (Entry& e : kept.entries) {
        if (e.block && now - e.freed > idle) {
            out[count++] = e.block;
            kept.held -= e.bytes;
            e = Entry{};
        }
    }
    return count;
}

void FreeAll(uint8_t** blocks, size_t count) {
    for (size_t i = 0; i < count; ++i) free(blocks[i]);
}

}  // namespace

uint8_t* StorageCache::Take(size_t bytes) {
    Kept& kept = TheCache();
    uint8_t* stale[kEntries];
    size_t staleCount = 0;
    uint8_t* found = nullptr;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        staleCount = TakeStale(kept, Clock::now(), stale);
        for (Entry& e : kept.entries) {
            if (e.block && e.bytes == bytes) {
                found = e.block;
                kept.held -= e.bytes;
                e = Entry{};
                break;
            }
        }
    }
    FreeAll(stale, staleCount);
    return found;
}

void StorageCache::Give(uint8_t* block, size_t bytes) {
    if (!block) return;
    if (bytes > kLimitBytes) {
        free(block);
        return;
    }
    Kept& kept = TheCache();
    uint8_t* released[kEntries + 1];
    size_t releasedCount = 0;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        const Clock::time_point now = Clock::now();
        releasedCount = TakeStale(kept, now, released);
        // Room: push out the oldest until the block and a free entry fit.
        for (;;) {
            Entry* empty = nullptr;
            Entry* oldest = nullptr;
            for (Entry& e : kept.entries) {
                if (!e.block) {
                    if (!empty) empty = &e;
                } else if (!oldest || e.freed < oldest->freed) {
                    oldest = &e;
                }
            }
            if (empty && kept.held + bytes <= kLimitBytes) {
                *empty = Entry{block, bytes, now};
                kept.held += bytes;
                block = nullptr;
                break;
            }
            if (!oldest) break;  // cannot happen: bytes <= kLimitBytes
            released[releasedCount++] = oldest->block;
            kept.held -= oldest->bytes;
            *oldest = Entry{};
        }
    }
    FreeAll(released, releasedCount);
    free(block);
}

size_t StorageCache::HeldBytes() {
    Kept& kept = TheCache();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.held;
}

void StorageCache::Clear() {
    Kept& kept = TheCache();
    uint8_t* released[kEntries];
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        for (Entry& e : kept.entries) {
            if (e.block) released[count++] = e.block;
            e = Entry{};
        }
        kept.held = 0;
    }
    FreeAll(released, count);
}

}  // namespace mmfs2
