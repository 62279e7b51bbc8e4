// The resources both plug-ins carry; each plug-in lists them, and its own,
// in the table the host reads (shared_resources.inc holds the shared rows).
#pragma once

#include "winapi/windows.h"

// String 1: what the host recognises an extension by; string 2: its name.
extern const char kResourceMagic[4];
extern const char kResourceName[6];
// Raw data 200: the plug-in itself never reads it.
extern const uint32_t kResourceRawData200;
extern const VS_FIXEDFILEINFO kResourceVersion;
