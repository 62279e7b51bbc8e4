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
