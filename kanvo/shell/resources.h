// The resources both plug-ins carry; each plug-in lists them, and its own,
// in the table the host reads (shared_resources.inc holds the shared rows).
// Linux only: a PE file carries them as real resources (resources.rc).
#pragma once

#include <cstddef>

#include "winapi/windows.h"

// String 1: what the host recognises an extension by; string 2: its name.
extern const char kResourceMagic[4];
extern const char kResourceName[6];
// Raw data 200: the plug-in itself never reads it.
extern const uint32_t kResourceRawData200;
// The version block as Windows lays it out (VS_VERSIONINFO): its length, the
// length of its value, its type, its key, and at the next 32-bit boundary the
// value, the fixed part. It has no strings: every one is empty.
struct ResourceVersionBlock {
    WORD length;
    WORD valueLength;
    WORD type;
    char16_t key[16];
    VS_FIXEDFILEINFO value;
};
static_assert(offsetof(ResourceVersionBlock, value) == 40);
extern const ResourceVersionBlock kResourceVersion;
