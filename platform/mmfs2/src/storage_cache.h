// Freed image storage kept for the next image of the same size.
//
// A 1920 x 1080 image holds 6.2 MB. Allocated fresh, such a block comes from
// the system as untouched pages, and each of its 1,519 pages faults in on
// first use; freed, it goes back to the system (about 0.5 ms to unmap). A
// game that deletes and adds images of one size every frame pays both every
// time. The cache keeps a few freed blocks instead, and a new buffer or alpha
// plane of exactly the same byte size takes one back.
//
// Bounds: at most kEntries blocks and kLimitBytes bytes; a block that does
// not fit pushes out the oldest, and a block no image took back within
// kIdleSeconds is given back to the system at the next use of the cache.
// Every call takes the cache's mutex: images are made and released on the
// host's thread and on a file worker's.
//
// A block enters only from the image that owned it, as that image lets go
// of it (never a shared or lent buffer), and leaves to exactly one new image:
// no block is ever held by two. Under AddressSanitizer the cache keeps
// nothing (every block is freed at once, so the sanitizer sees every use of
// a released image's buffer) unless a test turns keeping on; a kept block
// is then poisoned.
//
// What the cache does not keep goes back to the system; a large block (an
// image of 256 KB or more) through a thread of its own, so that deleting
// many large images costs no unmapping on the caller's thread
// (storage_cache.cpp tells the bounds).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mmfs2 {

class StorageCache {
public:
    static constexpr size_t kEntries = 8;
    static constexpr size_t kLimitBytes = size_t(64) << 20;
    static constexpr double kIdleSeconds = 2.0;
    // At most this much waits for the releasing thread at a time.
    static constexpr size_t kReleasingLimitBytes = size_t(128) << 20;

    // A kept block of exactly `bytes` bytes, contents as they were, or null.
    static uint8_t* Take(size_t bytes);
    // Keeps `block` (of `bytes` bytes, from malloc) or frees it. Null is
    // ignored.
    static void Give(uint8_t* block, size_t bytes);
    // Waits until every block handed to the releasing thread is given back
    // to the system; false when none was waiting. For an allocation that
    // failed: the memory those blocks hold may be what it needs.
    static bool AwaitReleases();
    // What the cache holds now, what waits to be given back, and giving all
    // the cache holds back at once (for the tests).
    static size_t HeldBytes();
    static size_t PendingBytes();
    static void Clear();
    // Turns keeping (and the releasing thread) on or off; off gives back
    // everything held and waits for what is on its way. The previous state.
    // On by default, off under AddressSanitizer; for the tests.
    static bool SetKeeping(bool keep);
};

}  // namespace mmfs2
