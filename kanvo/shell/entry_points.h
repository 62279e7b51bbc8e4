// The exported entry points: plain names, 32-bit stdcall, the argument counts
// the host calls them with; and the guard that keeps exceptions inside them.
#pragma once

#include "sdk/calling.h"

#define KANVO_ENTRY(result) KANVO_EXPORT result KANVO_STDCALL

// The host calls entry points and vocabulary routines as plain stdcall
// functions and knows nothing of C++: an exception leaving one would end the
// host's process. Every entry point that can throw (memory running out, say)
// and every routine (through the macros of ace/routines.h) runs its work as
// `body` here; when anything is thrown out of it, `refuse` gives the result
// instead, the same refusal the entry gives for bad input.
// Always inlined: a routine's guard costs nothing on the way through.
template <typename Body, typename Refuse>
__attribute__((always_inline)) inline auto Guarded(Body&& body, Refuse&& refuse)
    -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return refuse();
    }
}
