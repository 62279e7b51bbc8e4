// The editing image's colour buffer, locked for one colour operation: the
// rows as the host lends them, and the redraw rule once the work is done.
#pragma once

#include "process/colour_rows.h"
#include "shell/run_data.h"

class LockedPixels {
public:
    // Locks the buffer; Valid() is false when the host gives none, or when
    // its pixels are narrower than the three bytes blue, green, red (every
    // loop would read past the row), and then nothing is to be done: no
    // unlock, no redraw.
    explicit LockedPixels(HostImage* image) : image_(image), top_(image->LockBuffer()) {
        if (!top_) return;
        rows_ = PixelRows{top_, image->GetPitch(), image->GetWidth(), image->GetHeight(),
                          image->GetDepth() / 8};
        if (rows_.bytesPerPixel < 3) {
            image_->UnlockBuffer(top_);
            top_ = nullptr;
        }
    }
    ~LockedPixels() {
        if (top_) image_->UnlockBuffer(top_);
    }
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    bool Valid() const { return top_ != nullptr; }
    const PixelRows& Rows() const { return rows_; }
    HostImage* Image() const { return image_; }
    // Whether the image still lends this very buffer: routines run from
    // inside the work (a pixel loop's events) may have replaced or resized
    // it. The image must still exist.
    bool StillLent() const {
        if (image_->GetWidth() != rows_.width || image_->GetHeight() != rows_.height ||
            image_->GetPitch() != rows_.pitchBytes ||
            image_->GetDepth() / 8 != rows_.bytesPerPixel) {
            return false;
        }
        uint8_t* now = image_->LockBuffer();
        if (now) image_->UnlockBuffer(now);
        return now == top_;
    }
    // The image was destroyed meanwhile: there is no buffer to hand back.
    void Abandon() { top_ = nullptr; }
    // Hands the buffer back before the routine's own end (the alpha plane
    // is worked on after it).
    void Unlock() {
        if (top_) image_->UnlockBuffer(top_);
        top_ = nullptr;
    }

private:
    HostImage* image_;
    uint8_t* top_;
    PixelRows rows_{};
};
