// Calling convention and fixed-width types shared by the host, the plug-ins and
// the platform libraries. Every entry point, vocabulary routine and host
// service is 32-bit stdcall with C linkage, exported under its plain name.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__i386__) || defined(_M_IX86)
#define KANVO_STDCALL __attribute__((stdcall))
#else
#error "Kanvo's binary contracts are 32-bit x86: build with the linux-i686 presets"
#endif

// A PE module exports what is marked dllexport (its plain name: the
// plug-ins link with --kill-at, which drops stdcall's "@bytes"); an ELF one
// what has default visibility.
#if defined(_WIN32)
#define KANVO_EXPORT extern "C" __declspec(dllexport)
#else
#define KANVO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

static_assert(sizeof(void*) == 4, "the host's records hold 32-bit addresses");
static_assert(sizeof(long) == 4, "ILP32 target expected");
