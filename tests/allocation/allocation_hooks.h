// The test program's own operator new and delete, which count allocations
// and can make one of them fail (std::bad_alloc), as memory running out does.
//
// Counting is off until Arm. A Source decides which allocations count: those
// the plug-ins make (their own code, or the standard library on their
// behalf; not the host's, nor the host libraries'), or every allocation of
// the host's thread. The allocation numbered `failAt` (from 0) fails, and
// with `failAfter` every later one that counts fails too. Whatever counted
// is remembered until it is freed, so a test sees what a failure leaked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace allocation_test {

enum class Source { Plugins, Everything };

struct Injection {
    Source source = Source::Plugins;
    int64_t failAt = -1;     // -1: count only
    bool failAfter = false;  // every counted allocation from failAt on fails
};

// Finds the plug-ins' code in memory; call once they are loaded. False when
// neither is.
bool LocatePlugins();
void Arm(const Injection& injection);
void Disarm();
// Allocations counted since Arm, and whether one was made to fail.
int64_t Counted();
bool Failed();
// Counted allocations not freed yet.
size_t Outstanding();
// Forgets the outstanding allocations (after a warm-up run that fills caches).
void ForgetOutstanding();

}  // namespace allocation_test
