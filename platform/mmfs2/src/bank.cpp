// The host application's image bank, reached through its application record.
//
// Opening a bank image lends its storage: the temporary image shares the bank
// image's pixels and alpha plane, so reading it costs no copy and drawing on
// it (CopyTo, for one) changes the bank image. Re-creating the temporary
// (Create, Clone, CopyFrom) gives it a buffer of its own and leaves the bank
// image as it was. Closing it ends the loan.
#include "image_state.h"
#include "mmfs2/mmfs2.h"

using mmfs2::ImageState;

bool LockBankImage(ApplicationRecord* application, uint16_t handle, HostImage& temporary) {
    if (ImageState::Of(temporary).IsAlphaView()) return false;
    HostImage* image = (application && application->bankImage && handle != 0)
                           ? application->bankImage(application, handle)
                           : nullptr;
    if (image == &temporary) return false;  // already the bank's own: nothing to lend
    temporary.Delete();
    if (!image || !image->IsValid()) return false;
    ImageState::Of(temporary).ShareStorageOf(ImageState::Of(*image));
    return true;
}

void UnlockBankImage(ApplicationRecord*, uint16_t, HostImage& temporary) {
    temporary.Delete();
}

uint16_t AddBankImage(ApplicationRecord* application, int32_t width, int32_t height, int32_t,
                      int32_t, int32_t, int32_t, uint32_t transparentColour, uint32_t mode, int32_t,
                      int32_t) {
    if (!application || !application->addImage || width <= 0 || height <= 0) return 0;
    return application->addImage(application, width, height, transparentColour & 0xFFFFFF, mode);
}

bool DeleteBankImage(ApplicationRecord* application, uint16_t handle) {
    if (!application || !application->deleteImage || handle == 0) return false;
    return application->deleteImage(application, handle) != 0;
}
