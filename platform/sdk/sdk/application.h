// The host's application record (run header +0x08, and the edit
// environment's in the editor): owner of the image bank. The host image
// library reads it to lock bank images by handle, and in the editor to add
// images to the bank and take them out again.
#pragma once

#include "sdk/calling.h"

class HostImage;
struct ApplicationRecord;

// Returns the bank image of `handle`, or null for an unknown handle.
using BankImageRoutine = HostImage*(KANVO_STDCALL*)(ApplicationRecord* application,
                                                    uint16_t handle);
// Adds a new image of width × height in `mode` (see AddBankImage in
// mmfs2/mmfs2.h), filled with its transparent colour; returns its handle, 0
// when the bank takes no more images or the size is refused.
using AddBankImageRoutine = uint16_t(KANVO_STDCALL*)(ApplicationRecord* application, int32_t width,
                                                     int32_t height, uint32_t transparentColour,
                                                     uint32_t mode);
// Takes the image of `handle` out of the bank; 0 for an unknown handle.
using DeleteBankImageRoutine = int32_t(KANVO_STDCALL*)(ApplicationRecord* application,
                                                       uint16_t handle);

struct ApplicationRecord {
    BankImageRoutine bankImage;
    void* hostContext;  // the host's own
    // Null where the host's bank takes no new images (a built game's).
    AddBankImageRoutine addImage = nullptr;
    DeleteBankImageRoutine deleteImage = nullptr;
};
