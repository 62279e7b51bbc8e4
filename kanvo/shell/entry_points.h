// The exported entry points: plain names, 32-bit stdcall, the argument counts
// the host calls them with.
#pragma once

#include "sdk/calling.h"

#define KANVO_ENTRY(result) KANVO_EXPORT result KANVO_STDCALL
