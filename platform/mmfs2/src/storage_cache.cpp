// StorageCache: a few freed blocks, by size, under one mutex, and the thread
// that gives large blocks back to the system.
//
// Under AddressSanitizer the cache keeps nothing and every block is freed
// on the spot, unless a test turns keeping on (SetKeeping): the allocator's
// quarantine then catches a stale pointer into a released image's buffer,
// also one whose block a new image would have taken back. With keeping on,
// a kept block is poisoned while the cache holds it and unpoisoned as an
// image takes it back.
#include "storage_cache.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
// Without the sanitizer (and on Windows, whose toolchain has no such header)
// poisoning is nothing.
#define ASAN_POISON_MEMORY_REGION(address, bytes) ((void)(address), (void)(bytes))
#define ASAN_UNPOISON_MEMORY_REGION(address, bytes) ((void)(address), (void)(bytes))
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#ifndef _WIN32
#include <pthread.h>
#include <semaphore.h>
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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizingAddress = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizingAddress = true;
#else
constexpr bool kSanitizingAddress = false;
#endif
#else
constexpr bool kSanitizingAddress = false;
#endif

std::atomic<bool> keeping{!kSanitizingAddress};

// ---- Giving blocks back ---------------------------------------------------------
//
// Freeing a large block unmaps it: about 0.5 ms for the 1,519 touched pages
// of a 1920 x 1080 image, which "delete all" of a few dozen images would
// wait for. Blocks of kAsideBytes or more go to a thread of their own
// instead, started on first need: the caller only queues them. At most
// kPendingEntries blocks and kPendingBytes wait at a time (beyond, the caller
// frees the block itself), an allocation that fails waits for them to be
// freed and tries again (AwaitReleases), and the thread is stopped when the
// process ends; blocks released after that are freed at once. On Windows,
// where a library's thread can't be stopped while it unloads, every block
// is freed at once.
constexpr size_t kAsideBytes = size_t(256) << 10;
constexpr size_t kPendingEntries = 64;
constexpr size_t kPendingBytes = StorageCache::kReleasingLimitBytes;

void FreeBlock(uint8_t* block, size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    free(block);
}

#ifndef _WIN32
// The thread is detached and waited for with semaphores, not joined nor
// woken through condition variables: valgrind's helgrind loses track of
// both on this 32-bit system (as in winapi's threads).
struct Releaser {
    std::mutex mutex;
    // A fork must not catch the thread inside the allocator, whose locks
    // (AddressSanitizer's among them) the child would wait on for ever: the
    // thread holds `freeing` while it frees, and whoever starts it waits on
    // `started` until its own start-up, which allocates, is over.
    std::mutex freeing;
    sem_t started;
    sem_t wake;      // a post per block queued, and one to stop
    sem_t released;  // a post per waiter once nothing is pending
    sem_t finished;  // posted by the thread as its last act once stopped
    Entry queue[kPendingEntries];
    size_t queued = 0;
    size_t pending = 0, pendingBytes = 0;  // queued and in the thread's hands
    size_t awaiting = 0;                   // waiters on `released`
    bool running = false;
    bool stopped = false;
};

void Post(sem_t* semaphore, size_t times) {
    for (size_t i = 0; i < times; ++i) sem_post(semaphore);
}

void Await(sem_t* semaphore) {
    while (sem_wait(semaphore) != 0 && errno == EINTR) {
    }
}

// Frees what is queued now, outside the lock (held on entry and on return).
void FreeQueued(Releaser& r, std::unique_lock<std::mutex>& lock) {
    Entry batch[kPendingEntries];
    const size_t count = r.queued;
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        batch[i] = r.queue[i];
        bytes += batch[i].bytes;
    }
    r.queued = 0;
    lock.unlock();
    {
        std::lock_guard<std::mutex> hold(r.freeing);
        for (size_t i = 0; i < count; ++i) FreeBlock(batch[i].block, batch[i].bytes);
    }
    lock.lock();
    r.pending -= count;
    r.pendingBytes -= bytes;
    if (r.pending == 0) {
        Post(&r.released, r.awaiting);
        r.awaiting = 0;
    }
}

void* ReleaserLoop(void* argument) {
    auto& r = *static_cast<Releaser*>(argument);
    sem_post(&r.started);
    for (;;) {
        Await(&r.wake);
        std::unique_lock<std::mutex> lock(r.mutex);
        if (r.queued > 0) FreeQueued(r, lock);
        if (r.stopped && r.queued == 0) break;
    }
    sem_post(&r.finished);
    return nullptr;
}

void HoldForFork();
void ResumeAfterFork();
void ForgetThreadAfterFork();

void InitSemaphores(Releaser& r) {
    sem_init(&r.wake, 0, 0);
    sem_init(&r.released, 0, 0);
    sem_init(&r.finished, 0, 0);
    sem_init(&r.started, 0, 0);
}

// Made on first use and never destroyed: images may be released from static
// destructors, also after the thread has stopped.
Releaser& TheReleaser() {
    static Releaser* releaser = [] {
        auto r = new Releaser;
        InitSemaphores(*r);
        // A forked child has no thread: it forgets the parent's and starts
        // its own when it needs one. Its locks are held across the fork so
        // the child's copies of them are free.
        pthread_atfork(HoldForFork, ResumeAfterFork, ForgetThreadAfterFork);
        return r;
    }();
    return *releaser;
}

void HoldForFork() {
    TheReleaser().freeing.lock();
    TheCache().mutex.lock();
    TheReleaser().mutex.lock();
}
void ResumeAfterFork() {
    TheReleaser().mutex.unlock();
    TheCache().mutex.unlock();
    TheReleaser().freeing.unlock();
}
// The blocks the parent's thread had in hand when it forked are the
// child's copies, which nobody frees: they are no longer waited for. What
// was still queued the child frees itself. The parent's other threads,
// which might have waited, are not in the child.
void ForgetThreadAfterFork() {
    Releaser& r = TheReleaser();
    sem_destroy(&r.wake);  // nobody waits on them in the child
    sem_destroy(&r.released);
    sem_destroy(&r.finished);
    sem_destroy(&r.started);
    InitSemaphores(r);
    r.running = false;
    r.awaiting = 0;
    r.pending = r.queued;
    r.pendingBytes = 0;
    for (size_t i = 0; i < r.queued; ++i) r.pendingBytes += r.queue[i].bytes;
    r.mutex.unlock();
    TheCache().mutex.unlock();
    r.freeing.unlock();
}

bool StartThread(Releaser& r) {
    pthread_t id;
    if (pthread_create(&id, nullptr, ReleaserLoop, &r) != 0) return false;
    pthread_detach(id);
    Await(&r.started);
    return true;
}

// Queues the block for the thread; false when it must be freed here.
bool QueueForRelease(uint8_t* block, size_t bytes) {
    if (bytes < kAsideBytes || !keeping.load(std::memory_order_relaxed)) return false;
    Releaser& r = TheReleaser();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.stopped || r.pending == kPendingEntries || r.pendingBytes + bytes > kPendingBytes)
        return false;
    if (!r.running) {
        if (!StartThread(r)) return false;  // no thread: freed here
        r.running = true;
    }
    r.queue[r.queued++] = Entry{block, bytes, {}};
    ++r.pending;
    r.pendingBytes += bytes;
    sem_post(&r.wake);
    return true;
}

// Stops the thread as the process ends (the library is loaded with the
// host and stays): it frees what is queued first, then only returns.
struct StopReleaser {
    ~StopReleaser() {
        Releaser& r = TheReleaser();
        bool running = false;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.stopped = true;
            running = r.running;
            r.running = false;
        }
        if (running) {
            sem_post(&r.wake);
            Await(&r.finished);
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
    if (bytes > kLimitBytes || !keeping.load(std::memory_order_relaxed)) {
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
    // Without a thread (a forked child's queue, or stopped) they are freed
    // here.
    if (!r.running && r.queued > 0) FreeQueued(r, lock);
    if (r.pending == 0) return true;
    ++r.awaiting;
    lock.unlock();
    Await(&r.released);
    return true;
#else
    return false;
#endif
}

bool StorageCache::SetKeeping(bool keep) {
    const bool was = keeping.exchange(keep);
    if (!keep) {
        Clear();
        AwaitReleases();
    }
    return was;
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
