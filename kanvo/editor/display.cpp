// The object in the frame editor: how it is drawn, and which of its points
// are transparent.
#include "editor/bank_images.h"
#include "editor/bitmaps.h"
#include "editor/edit_session.h"
#include "shell/entry_points.h"

namespace {

constexpr int32_t kPlaceholderSide = 32;
constexpr int32_t kTileSide = 16;  // two grey squares on silver, as a tiled empty canvas
constexpr uint32_t kTileLight = 0xC0C0C0;
constexpr uint32_t kTileDark = 0x808080;

// The empty canvas of a blank image: the rectangle filled with the 16 x 16
// tile, anchored at its corner, inside a black 1-pixel outline.
//
// FIXME: drawn with FillRect and Rectangle until the library has fill
// objects; RectangleWithFill through a CFillMosaic of the tile and a black
// CFillFlat outline paints these same pixels.
void DrawBlankCanvas(HostImage& frame, const RECT& rect) {
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (right - left > 2 && bottom - top > 2) {
        frame.FillRect(int32_t(left + 1), int32_t(top + 1), int32_t(right - left - 2),
                       int32_t(bottom - top - 2), kTileLight);
        // The dark squares of each tile: its top-left and bottom-right quarters.
        const int64_t half = kTileSide / 2;
        for (int64_t y = top; y < bottom - 1; y += half) {
            for (int64_t x = left; x < right - 1; x += half) {
                if ((((x - left) / half) + ((y - top) / half)) % 2 != 0) continue;
                const int64_t x1 = x < left + 1 ? left + 1 : x;
                const int64_t y1 = y < top + 1 ? top + 1 : y;
                const int64_t x2 = x + half > right - 1 ? right - 1 : x + half;
                const int64_t y2 = y + half > bottom - 1 ? bottom - 1 : y + half;
                frame.FillRect(int32_t(x1), int32_t(y1), int32_t(x2 - x1), int32_t(y2 - y1),
                               kTileDark);
            }
        }
    }
    frame.Rectangle(rect.left, rect.top, rect.right, rect.bottom, 0, 1, 0x000000, false);
}

void Draw(EditEnvironment* env, const ObjectInfo* info, const EditData* edit, const RECT* rect) {
    HostImage* frame = GetFrameImage(env->frameWindow, 0);
    if (!frame) return;
    if (ShowsFirstImage(*edit)) {
        OpenedBankImage first(env, edit->imageHandles[0]);
        if (first.opened()) {
            const uint32_t ink = info ? info->inkEffect : 0;
            first.image().Blit(*frame, rect->left, rect->top, (ink & kInkEffectTransparent) != 0,
                               int32_t(ink & kInkEffectMask),
                               info ? int32_t(info->inkEffectParam) : 0, 0);
            return;
        }
        // An image 0 the bank does not have shows as no image at all.
    }
    HostImage placeholder;
    if (!placeholder.Create(4, 4, HostImage::GetPrototype(frame->GetDepth()))) return;
    const bool loaded = LoadBitmapResource(placeholder, kPlaceholderBitmap);
    placeholder.SetTransparentColor(kBitmapTransparent);
    int32_t x = rect->left, y = rect->top;
    if (edit->loadFirstImageOnStart && edit->imageHandles[0] == 0) {
        DrawBlankCanvas(*frame, *rect);
        const int64_t width = int64_t(rect->right) - rect->left;
        const int64_t height = int64_t(rect->bottom) - rect->top;
        if (width < kPlaceholderSide || height < kPlaceholderSide) return;
        x = int32_t((int64_t(rect->left) + rect->right) / 2 - kPlaceholderSide / 2);
        y = int32_t((int64_t(rect->top) + rect->bottom) / 2 - kPlaceholderSide / 2);
    }
    if (loaded) placeholder.Blit(*frame, x, y, true, 0, 0, 0);
}

// A point is transparent where image 0 shows nothing: alpha 0 where the image
// has an alpha plane, its transparent colour where it has none, and anywhere
// outside the image.
int32_t PointIsTransparent(EditEnvironment* env, uint16_t handle, int32_t x, int32_t y) {
    OpenedBankImage first(env, handle);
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

}  // namespace

// Memory running out leaves the drawing unfinished, the host's image whole.
KANVO_ENTRY(void)
EditorDisplay(EditEnvironment* env, ObjectInfo* info, void*, EditData* edit, RECT* rect) {
    if (!env || !edit || !rect) return;
    Guarded([&] { Draw(env, info, edit, rect); }, [] {});
}

KANVO_ENTRY(int32_t)
IsTransparent(EditEnvironment* env, void*, EditData* edit, int32_t x, int32_t y) {
    if (!edit || edit->imageHandles[0] == 0 || !edit->loadFirstImageOnStart) return 0;
    return Guarded([&] { return PointIsTransparent(env, edit->imageHandles[0], x, y); },
                   [] { return 0; });
}
