// StorageCache: a few freed blocks, by size, under one mutex, and the thread
// that gives large blocks back to the system.
//
// Under AddressSanitizer a kept block is poisoned while the cache holds it
// and unpoisoned as an image takes it back: a stale pointer into a released
// image's buffer is then caught on its first use, as it would be had the
// block been freed.
#include "storage_cache.h"

#include <sanitizer/asan_interface.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#ifndef _WIN32
#include <pthread.h>
#endif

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

// ---- Giving blocks back ---------------------------------------------------------
//
// Freeing a large block unmaps it: about 0.5 ms for the 1,519 touched pages
// of a 1920 x 1080 image, which "delete all" of a few dozen images would
// wait for. Blocks of kAsideBytes or more go to a thread of their own
// instead, started on first need: the caller only queues them. At most
// kPendingEntries blocks and kPendingBytes wait at a time (beyond, the caller
// frees the block itself), an allocation that fails waits for them to be
// freed and tries again (AwaitReleases), and the thread is stopped and
// joined when the library is unloaded or the process ends; blocks released
// after that are freed at once. On Windows, where a thread can't be joined
// while a library unloads, every block is freed at once.
constexpr size_t kAsideBytes = size_t(256) << 10;
constexpr size_t kPendingEntries = 64;
constexpr size_t kPendingBytes = size_t(512) << 20;

void FreeBlock(uint8_t* block, size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    free(block);
}

#ifndef _WIN32
struct Releaser {
    std::mutex mutex;
    std::condition_variable wake;      // blocks queued, or stop
    std::condition_variable released;  // the queue and the blocks in hand are freed
    Entry queue[kPendingEntries];
    size_t queued = 0;
    size_t pending = 0, pendingBytes = 0;  // queued and in the thread's hands
    std::thread* thread = nullptr;
    bool stopped = false;
};

void ReleaserLoop(Releaser* r) {
    std::unique_lock<std::mutex> lock(r->mutex);
    for (;;) {
        r->wake.wait(lock, [r] { return r->queued > 0 || r->stopped; });
        if (r->queued == 0) return;  // stopped, and nothing is left
        Entry batch[kPendingEntries];
        const size_t count = r->queued;
        size_t bytes = 0;
        for (size_t i = 0; i < count; ++i) {
            batch[i] = r->queue[i];
            bytes += batch[i].bytes;
        }
        r->queued = 0;
        lock.unlock();
        for (size_t i = 0; i < count; ++i) FreeBlock(batch[i].block, batch[i].bytes);
        lock.lock();
        r->pending -= count;
        r->pendingBytes -= bytes;
        if (r->pending == 0) r->released.notify_all();
    }
}

void HoldForFork();
void ResumeAfterFork();
void ForgetThreadAfterFork();

// Made on first use and never destroyed: images may be released from static
// destructors, also after the thread has stopped.
Releaser& TheReleaser() {
    static Releaser* releaser = [] {
        auto r = new Releaser;
        // A forked child has no thread: it forgets the parent's and starts
        // its own when it needs one; the lock is held across the fork so
        // the child's copy of it is free.
        pthread_atfork(HoldForFork, ResumeAfterFork, ForgetThreadAfterFork);
        return r;
    }();
    return *releaser;
}

void HoldForFork() {
    TheReleaser().mutex.lock();
}
void ResumeAfterFork() {
    TheReleaser().mutex.unlock();
}
void ForgetThreadAfterFork() {
    Releaser& r = TheReleaser();
    r.thread = nullptr;  // the parent's; its handle is left behind
    r.mutex.unlock();
}

// Queues the block for the thread; false when it must be freed here.
bool QueueForRelease(uint8_t* block, size_t bytes) {
    if (bytes < kAsideBytes) return false;
    Releaser& r = TheReleaser();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.stopped || r.pending == kPendingEntries || r.pendingBytes + bytes > kPendingBytes)
        return false;
    if (!r.thread) {
        try {
            r.thread = new std::thread(ReleaserLoop, &r);
        } catch (...) {  // no thread (or no memory for one): freed here
            return false;
        }
    }
    r.queue[r.queued++] = Entry{block, bytes, {}};
    ++r.pending;
    r.pendingBytes += bytes;
    r.wake.notify_one();
    return true;
}

// Stops the thread once the library goes: it frees what is queued first.
struct StopReleaser {
    ~StopReleaser() {
        Releaser& r = TheReleaser();
        std::thread* thread = nullptr;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.stopped = true;
            thread = r.thread;
            r.thread = nullptr;
            r.wake.notify_one();
        }
        if (thread) {
            thread->join();
            delete thread;
        }
    }
} stopReleaser;
#endif

// Gives a block back to the system, through the thread when it is large.
void Release(uint8_t* block, size_t bytes) {
#ifndef _WIN32
    if (QueueForRelease(block, bytes)) return;
#endif
    FreeBlock(block, bytes);
}

// Blocks left too long go back to the system; the caller releases them
// outside the lock. Returns how many were put in `out`.
size_t TakeStale(Kept& kept, Clock::time_point now, Entry* out) {
    size_t count = 0;
    const auto idle = std::chrono::duration<double>(StorageCache::kIdleSeconds);
    for (Entry& e : kept.entries) {
        if (e.block && now - e.freed > idle) {
            out[count++] = e;
            kept.held -= e.bytes;
            e = Entry{};
        }
    }
    return count;
}

void ReleaseAll(const Entry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) Release(entries[i].block, entries[i].bytes);
}

}  // namespace

uint8_t* StorageCache::Take(size_t bytes) {
    Kept& kept = TheCache();
    Entry stale[kEntries];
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
    ReleaseAll(stale, staleCount);
    if (found) ASAN_UNPOISON_MEMORY_REGION(found, bytes);
    return found;
}

void StorageCache::Give(uint8_t* block, size_t bytes) {
    if (!block) return;
    if (bytes > kLimitBytes) {
        Release(block, bytes);
        return;
    }
    Kept& kept = TheCache();
    Entry released[kEntries + 1];
    size_t releasedCount = 0;
    // Poisoned before another thread can see it in the cache, so every
    // block in there is poisoned.
    ASAN_POISON_MEMORY_REGION(block, bytes);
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
            released[releasedCount++] = *oldest;
            kept.held -= oldest->bytes;
            *oldest = Entry{};
        }
    }
    ReleaseAll(released, releasedCount);
    if (block) Release(block, bytes);
}

size_t StorageCache::HeldBytes() {
    Kept& kept = TheCache();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.held;
}

void StorageCache::Clear() {
    Kept& kept = TheCache();
    Entry released[kEntries];
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        for (Entry& e : kept.entries) {
            if (e.block) released[count++] = e;
            e = Entry{};
        }
        kept.held = 0;
    }
    for (size_t i = 0; i < count; ++i) FreeBlock(released[i].block, released[i].bytes);
}

bool StorageCache::AwaitReleases() {
#ifndef _WIN32
    Releaser& r = TheReleaser();
    std::unique_lock<std::mutex> lock(r.mutex);
    if (r.pending == 0) return false;
    // Stopped with blocks still queued cannot be: the thread frees them
    // before it ends, and nothing is queued after.
    r.released.wait(lock, [&r] { return r.pending == 0; });
    return true;
#else
    return false;
#endif
}

size_t StorageCache::PendingBytes() {
#ifndef _WIN32
    Releaser& r = TheReleaser();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.pendingBytes;
#else
    return 0;
#endif
}

}  // namespace mmfs2
