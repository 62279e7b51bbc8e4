/*
 * Replaces the global operator new and delete so that a test can count allocations, make chosen
 * ones fail and see which are still live. The new operators go through Allocate, which asks Counts
 * whether the request matters and ShouldFail whether to refuse it, then records a counted block in
 * a fixed table. The delete operators go through Release, which takes the block out again.
 * LocatePlugins has to run before Arm when only plug-in allocations count, since FromPlugin
 * compares return addresses with the ranges it stores.
 */
#include "allocation_hooks.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

// The hooks' own code lies in a section of its own, so that a backtrace taken
// inside them can step over their frames, however the compiler inlined them.
#define ALLOCATION_HOOK [[gnu::section("allocation_hooks_text")]]
// The linker defines these two symbols for a section whose name is a valid C identifier. C linkage
// keeps the names unmangled so that they match.
extern "C" const char __start_allocation_hooks_text[];
extern "C" const char __stop_allocation_hooks_text[];

namespace allocation_test {

namespace {

bool InHooks(uintptr_t address) {
    return address >= uintptr_t(__start_allocation_hooks_text) &&
           address < uintptr_t(__stop_allocation_hooks_text);
}

struct Range {
    uintptr_t begin = 0, end = 0;
};
Range pluginCode[8];
int pluginRanges = 0;

std::atomic<bool> armed{false};
Injection current;
std::atomic<int64_t> counted{0};
std::atomic<bool> failed{false};

// Counted allocations still live: an open-addressed table, so that keeping
// it never allocates.
constexpr size_t kSlots = size_t(1) << 16;
uintptr_t live[kSlots];
size_t liveCount = 0;
std::mutex liveMutex;
// Marks a slot whose entry was removed. It cannot clash with a real entry, since malloc returns
// aligned addresses.
constexpr uintptr_t kTombstone = 1;

// Drops the low three bits, which are zero in an aligned address. Address 16 gives 2 * 2654435761
// modulo 65536, which is slot 62306.
size_t Hash(uintptr_t p) {
    return (p >> 3) * 2654435761u % kSlots;
}

void Remember(void* p) {
    std::lock_guard<std::mutex> lock(liveMutex);
    for (size_t i = Hash(uintptr_t(p)), n = 0; n < kSlots; ++n, i = (i + 1) % kSlots) {
        if (live[i] == 0 || live[i] == kTombstone) {
            live[i] = uintptr_t(p);
            ++liveCount;
            return;
        }
    }
    abort();  // more live allocations than the table holds
}

// Deletes of blocks that never counted come here too: their search ends at the first empty slot
// and changes nothing.
void Forget(void* p) {
    if (!p) return;
    std::lock_guard<std::mutex> lock(liveMutex);
    if (liveCount == 0) return;
    for (size_t i = Hash(uintptr_t(p)), n = 0; n < kSlots; ++n, i = (i + 1) % kSlots) {
        if (live[i] == 0) return;
        if (live[i] == uintptr_t(p)) {
            // Writing 0 here would cut the probe path, and a colliding address stored in a later
            // slot could no longer be found.
            live[i] = kTombstone;
            --liveCount;
            return;
        }
    }
}

bool InPlugin(uintptr_t address) {
    for (int i = 0; i < pluginRanges; ++i) {
        if (address >= pluginCode[i].begin && address < pluginCode[i].end) return true;
    }
    return false;
}

// Libraries that allocate on their caller's behalf: the caller decides.
bool OnBehalfOfCaller(uintptr_t address) {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fname) return false;
    const char* name = strrchr(info.dli_fname, '/');
    name = name ? name + 1 : info.dli_fname;
    // The dot and the dash after libc keep names such as libcrypto or libcurl from matching.
    for (const char* library : {"libstdc++", "libc.", "libc-", "libgcc", "libasan", "libubsan"}) {
        if (strncmp(name, library, strlen(library)) == 0) return true;
    }
    return false;
}

// Whether the allocation being made comes from a plug-in: the first frame
// above the hooks' own that is not in a library allocating for its caller.
ALLOCATION_HOOK bool FromPlugin() {
    void* frames[32];
    const int depth = backtrace(frames, 32);
    // When a plug-in grows a std::string, the walk passes the hooks and any libstdc++ frames and
    // stops at the plug-in with true. If a host function lies in between, it is met first and the
    // answer is false.
    for (int i = 0; i < depth; ++i) {
        const uintptr_t address = uintptr_t(frames[i]);
        if (InHooks(address)) continue;
        if (InPlugin(address)) return true;
        if (!OnBehalfOfCaller(address)) return false;
    }
    return false;
}

// Set while Counts inspects the stack. If backtrace or dladdr allocates, the nested call does not
// count and does not recurse into another backtrace.
thread_local bool inHook = false;

// Whether this allocation counts, and whether it is to fail.
ALLOCATION_HOOK bool Counts() {
    if (!armed.load(std::memory_order_relaxed) || inHook) return false;
    inHook = true;
    const bool counts = current.source == Source::Everything || FromPlugin();
    inHook = false;
    return counts;
}

// Numbers the allocation with the counter's old value, so the first is 0. With failAt 2, numbers 0
// and 1 succeed and 2 fails; number 3 fails only with failAfter. A refused allocation still uses
// up its number.
bool ShouldFail() {
    const int64_t n = counted.fetch_add(1);
    if (current.failAt < 0) return false;
    if (n == current.failAt || (current.failAfter && n > current.failAt)) {
        failed = true;
        return true;
    }
    return false;
}

ALLOCATION_HOOK void* Allocate(size_t size, size_t alignment, bool nothrow) {
    const bool counts = Counts();
    // Decided before any memory is taken, so an injected failure leaves no block behind.
    if (counts && ShouldFail()) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would be taken for a failure below.
    if (size == 0) size = 1;
    // The plain operators pass alignment 0 and so reach malloc. For aligned_alloc the size is
    // rounded up to a multiple of the alignment: 100 bytes at 64 become 128.
    void* p = alignment > alignof(std::max_align_t)
                  ? aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : malloc(size);
    if (!p) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    if (counts) Remember(p);
    return p;
}

void Release(void* p) {
    // Must come before free: afterwards another thread could be given the same address and have
    // its new entry removed.
    Forget(p);
    free(p);
}

}  // namespace

bool LocatePlugins() {
    pluginRanges = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // Compares from the last slash on, so the directory does not matter and an entry
            // without a slash is skipped.
            const char* name = info->dlpi_name ? strrchr(info->dlpi_name, '/') : nullptr;
            if (!name ||
                (strcmp(name, "/kanvo-runtime.so") != 0 && strcmp(name, "/kanvo-editor.so") != 0)) {
                return 0;
            }
            for (int i = 0; i < info->dlpi_phnum && pluginRanges < 8; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
                // Segment addresses are relative to the load address, so the two are added to
                // compare with return addresses.
                const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                pluginCode[pluginRanges++] = {begin, begin + segment.p_memsz};
            }
            return 0;
        },
        nullptr);
    // The first backtrace loads the unwinder; let it do so now.
    void* frames[4];
    backtrace(frames, 4);
    return pluginRanges > 0;
}

// Restarts the numbering but keeps the table, so blocks left from an earlier run still show in
// Outstanding.
void Arm(const Injection& injection) {
    current = injection;
    counted = 0;
    failed = false;
    armed = true;
}

// Stops counting only. Release ignores this flag, so later deletes still lower Outstanding.
void Disarm() {
    armed = false;
}

int64_t Counted() {
    return counted;
}
bool Failed() {
    return failed;
}

size_t Outstanding() {
    std::lock_guard<std::mutex> lock(liveMutex);
    return liveCount;
}

void ForgetOutstanding() {
    std::lock_guard<std::mutex> lock(liveMutex);
    // Also clears the tombstones, which otherwise stay until a new entry reuses them.
    memset(live, 0, sizeof live);
    liveCount = 0;
}

}  // namespace allocation_test

// ---- The replaceable allocation functions -----------------------------------------------

using allocation_test::Allocate;
using allocation_test::Release;

// The attribute matters on the new operators because their frames lie between FromPlugin and the
// real caller.
ALLOCATION_HOOK void* operator new(size_t size) {
    return Allocate(size, 0, false);
}
ALLOCATION_HOOK void* operator new[](size_t size) {
    return Allocate(size, 0, false);
}
ALLOCATION_HOOK void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
ALLOCATION_HOOK void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
ALLOCATION_HOOK void* operator new(size_t size, std::align_val_t alignment) {
    return Allocate(size, size_t(alignment), false);
}
ALLOCATION_HOOK void* operator new[](size_t size, std::align_val_t alignment) {
    return Allocate(size, size_t(alignment), false);
}
ALLOCATION_HOOK void* operator new(size_t size, std::align_val_t alignment,
                                   const std::nothrow_t&) noexcept {
    return Allocate(size, size_t(alignment), true);
}
ALLOCATION_HOOK void* operator new[](size_t size, std::align_val_t alignment,
                                     const std::nothrow_t&) noexcept {
    return Allocate(size, size_t(alignment), true);
}
// The delete operators take no backtrace and need no section. Sizes and alignments are ignored, as
// free accepts blocks from both malloc and aligned_alloc.
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
