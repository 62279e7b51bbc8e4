// The host application's image bank, reached through its application record.
#include "mmfs2/mmfs2.h"

bool LockBankImage(ApplicationRecord* application, uint16_t handle, HostImage& temporary) {
    temporary.Delete();
    if (!application || !application->bankImage || handle == 0) return false;
    HostImage* image = application->bankImage(application, handle);
    if (!image || !image->IsValid()) return false;
    return temporary.CopyFrom(*image);
}

void UnlockBankImage(ApplicationRecord*, uint16_t, HostImage& temporary) { temporary.Delete(); }
