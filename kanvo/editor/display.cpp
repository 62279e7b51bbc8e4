// The object in the frame editor: which of its points are transparent.
#include "editor/bank_images.h"
#include "editor/edit_session.h"
#include "shell/entry_points.h"

// A point is transparent where image 0 shows nothing: alpha 0 where the image
// has an alpha plane, its transparent colour where it has none, and anywhere
// outside the image.
KANVO_ENTRY(int32_t)
IsTransparent(EditEnvironment* env, void*, EditData* edit, int32_t x, int32_t y) {
    if (!edit || edit->imageHandles[0] == 0 || !edit->loadFirstImageOnStart) return 0;
    OpenedBankImage first(env, edit->imageHandles[0]);
    if (!first.opened()) return 0;
    HostImage& image = first.image();
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return 1;
    if (image.HasAlpha()) {
        HostImage* alpha = image.GetAlphaImage();
        const bool clear = alpha && alpha->GetPixelValue(x, y) == 0;
        image.ReleaseAlphaImage(alpha);
        return clear;
    }
    return image.GetPixelValue(x, y) == image.GetTransparentColor();
}
