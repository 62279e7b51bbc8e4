// The object in the frame editor: how it is drawn, and which of its points
// are transparent.
#include "editor/bank_images.h"
#include "editor/bitmaps.h"
#include "editor/edit_session.h"
#include "sdk/fill_data.h"
#include "shell/entry_points.h"

namespace {

constexpr int32_t kPlaceholderSide = 32;
constexpr int32_t kTileSide = 16;  // two grey squares on silver, as a tiled empty canvas
constexpr uint32_t kTileLight = 0xC0C0C0;
constexpr uint32_t kTileDark = 0x808080;

// The 16 x 16 tile of an empty canvas, in the format of `frame`: silver, with
// grey top-left and bottom-right quarters.
bool BuildTile(HostImage& tile, const HostImage& frame) {
    if (!tile.Create(kTileSide, kTileSide, HostImage::GetPrototype(frame.GetDepth()))) return false;
    constexpr int32_t kHalf = kTileSide / 2;
    tile.Fill(kTileLight);
    tile.FillRect(0, 0, kHalf, kHalf, kTileDark);
    tile.FillRect(kHalf, kHalf, kHalf, kHalf, kTileDark);
    return true;
}

// The empty canvas of a blank image: the rectangle filled with the tile,
// anchored at its corner, inside a black 1-pixel outline.
void DrawBlankCanvas(HostImage& frame, const RECT& rect) {
    HostImage tile;
    if (!BuildTile(tile, frame)) return;
    CFillMosaic tiles(&tile, 0, 0);
    CFillFlat outline(0x000000);
    frame.RectangleWithFill(rect.left, rect.top, rect.right, rect.bottom, &tiles, 1, &outline,
                            false, false, 0, 0, true);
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
