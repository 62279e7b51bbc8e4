// The host's application record (run header +0x08): owner of the image bank.
// The host image library reads it to lock bank images by handle.
#pragma once

#include "sdk/calling.h"

class HostImage;
struct ApplicationRecord;

// Returns the bank image of `handle`, or null for an unknown handle.
using BankImageRoutine = HostImage*(KANVO_STDCALL*)(ApplicationRecord* application,
                                                    uint16_t handle);

struct ApplicationRecord {
    BankImageRoutine bankImage;
    void* hostContext;  // the host's own
};
