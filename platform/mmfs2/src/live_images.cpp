// LiveImages: a chained hash table of image addresses under one mutex.
#include "live_images.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "image_state.h"

// helgrind knows no atomics: it is told that the destruction count, read
// without the mutex, is one (valgrind's header is macros only; without it
// nothing is told).
#if __has_include(<valgrind/helgrind.h>)
#include <valgrind/helgrind.h>
#define MMFS2_ATOMIC_WORD(address, bytes) VALGRIND_HG_DISABLE_CHECKING(address, bytes)
#else
#define MMFS2_ATOMIC_WORD(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace mmfs2 {

namespace {

struct Table {
    std::mutex mutex;
    ImageState** buckets = nullptr;  // calloc'd; null until the first image
    uint32_t bucketBits = 0;
    uint32_t count = 0;
    uint64_t lastSerial = 0;
    // Read without the mutex by ImageDestructionCount; written under it.
    std::atomic<uint64_t> departures{0};
};

// Constant-initialised and never destroyed (see the header).
Table theTable;

constexpr uint32_t kFirstBucketBits = 8;
// The table doubles when the chains would average more than this.
constexpr uint32_t kLoad = 2;

uint32_t BucketOf(uintptr_t address, uint32_t bits) {
    // Fibonacci hashing: heap addresses share their low bits, the product's
    // top bits do not.
    return uint32_t((uint64_t(address) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// Doubles the table, or makes the first one; without memory it stays as it
// is and the chains grow longer.
void Grow(Table& t) {
    if (!t.buckets) MMFS2_ATOMIC_WORD(&t.departures, sizeof t.departures);
    const uint32_t bits = t.buckets ? t.bucketBits + 1 : kFirstBucketBits;
    auto buckets = static_cast<ImageState**>(calloc(size_t(1) << bits, sizeof(ImageState*)));
    if (!buckets) return;
    if (t.buckets) {
        for (uint32_t i = 0; i < (1u << t.bucketBits); ++i) {
            for (ImageState* s = t.buckets[i]; s;) {
                ImageState* next = s->Live().next;
                ImageState*& head = buckets[BucketOf(s->Live().address, bits)];
                s->Live().next = head;
                head = s;
                s = next;
            }
        }
        free(t.buckets);
    }
    t.buckets = buckets;
    t.bucketBits = bits;
}

}  // namespace

bool LiveImages::Enter(const HostImage* image, ImageState& state) {
    Table& t = theTable;
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.buckets || t.count >= (kLoad << t.bucketBits)) Grow(t);
    if (!t.buckets) return false;
    ImageState::LiveEntry& entry = state.Live();
    entry.address = reinterpret_cast<uintptr_t>(image);
    entry.serial = ++t.lastSerial;
    ImageState*& head = t.buckets[BucketOf(entry.address, t.bucketBits)];
    entry.next = head;
    head = &state;
    entry.entered = true;
    ++t.count;
    return true;
}

void LiveImages::Leave(ImageState& state) {
    Table& t = theTable;
    std::lock_guard<std::mutex> lock(t.mutex);
    ImageState::LiveEntry& entry = state.Live();
    if (!entry.entered) return;
    for (ImageState** link = &t.buckets[BucketOf(entry.address, t.bucketBits)]; *link;
         link = &(*link)->Live().next) {
        if (*link == &state) {
            *link = entry.next;
            break;
        }
    }
    entry = ImageState::LiveEntry{};
    --t.count;
    t.departures.store(t.departures.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

uint64_t LiveImages::SerialAt(uintptr_t address) {
    Table& t = theTable;
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.buckets) return 0;
    for (const ImageState* s = t.buckets[BucketOf(address, t.bucketBits)]; s; s = s->Live().next) {
        if (s->Live().address == address) return s->Live().serial;
    }
    return 0;
}

uint64_t LiveImages::Departures() {
    return theTable.departures.load(std::memory_order_acquire);
}

const std::atomic<uint64_t>& LiveImages::DepartureCounter() {
    return theTable.departures;
}

uint32_t LiveImages::Count() {
    Table& t = theTable;
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.count;
}

}  // namespace mmfs2

namespace {

// The last image each thread found alive. While no image has been destroyed
// since, it still lives under that serial: asking about it again (a game
// blitting the same address every frame) takes no lock. A miss is never
// kept, since an image may be made at that address any time.
struct LastFound {
    uintptr_t address = 0;
    uint64_t serial = 0;
    uint64_t departures = 0;
};
thread_local LastFound lastFound;

}  // namespace

uint64_t LiveImageSerial(uintptr_t address) {
    if (!address) return 0;
    // Read before the lookup: an image destroyed meanwhile moves it on, so
    // what is kept below is asked again next time.
    const uint64_t departures = mmfs2::LiveImages::Departures();
    LastFound& last = lastFound;
    if (last.address == address && last.departures == departures) return last.serial;
    const uint64_t serial = mmfs2::LiveImages::SerialAt(address);
    if (serial) last = LastFound{address, serial, departures};
    return serial;
}

uint64_t ImageDestructionCount() {
    return mmfs2::LiveImages::Departures();
}

const std::atomic<uint64_t>& ImageDestructionCounter() {
    return mmfs2::LiveImages::DepartureCounter();
}
