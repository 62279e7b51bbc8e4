// The object's images in the application's image bank, as the editor keeps
// them: stored by handle, image 0 opened for a moment and closed again.
#pragma once

#include "mmfs2/mmfs2.h"
#include "sdk/edit_environment.h"

// Stores a copy of `image` in the bank as a new image; its handle, or 0 when
// the bank takes none.
uint16_t StoreInBank(EditEnvironment* env, const HostImage& image);

// Image `handle` of the bank, opened for the life of the object: its pixels
// are the bank's own, so what is drawn on it is drawn in the bank.
class OpenedBankImage {
public:
    OpenedBankImage(EditEnvironment* env, uint16_t handle)
        : bank_(env ? env->application : nullptr), handle_(handle) {
        opened_ = LockBankImage(bank_, handle_, image_);
    }
    ~OpenedBankImage() { UnlockBankImage(bank_, handle_, image_); }
    OpenedBankImage(const OpenedBankImage&) = delete;
    OpenedBankImage& operator=(const OpenedBankImage&) = delete;

    // False when the handle names no bank image with pixels.
    bool opened() const { return opened_; }
    HostImage& image() { return image_; }

private:
    ApplicationRecord* bank_;
    uint16_t handle_;
    HostImage image_;
    bool opened_ = false;
};
