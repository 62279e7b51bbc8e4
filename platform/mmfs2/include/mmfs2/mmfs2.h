// The host image library: HostImage (sdk/host_image.h) and the calls that
// reach into the host application.
#pragma once

#include "sdk/application.h"
#include "sdk/host_image.h"

// Makes `temporary` a copy of bank image `handle` of the application's image
// bank. False, and `temporary` left without pixels, for an unknown handle or a
// bank image without pixels. Pair with UnlockBankImage, which releases it.
bool LockBankImage(ApplicationRecord* application, uint16_t handle, HostImage& temporary);
void UnlockBankImage(ApplicationRecord* application, uint16_t handle, HostImage& temporary);
