// The object's 32 x 32 icon: its first image trimmed and fitted onto a
// checkerboard inside a frame, or bitmap 400 when no image serves.
#include "editor/bank_images.h"
#include "editor/bitmaps.h"
#include "editor/edit_session.h"
#include "sdk/fill_data.h"
#include "shell/entry_points.h"

namespace {

constexpr int32_t kIconSide = 32;
constexpr int32_t kInnerSide = 28;  // what the picture may take inside the frame
constexpr int32_t kSquare = 4;      // of the checkerboard, 7 × 7 from (2, 2)
constexpr uint32_t kSquareGrey = 0xC0C0C0;
constexpr uint32_t kSquareWhite = 0xFFFFFF;
constexpr uint32_t kFrameOuter = 0x333333;
constexpr uint32_t kFrameInner = 0xFFFFFF;

int32_t DefaultIcon(HostImage& icon) {
    if (!LoadBitmapResource(icon, kIconBitmap)) return -1;
    icon.SetTransparentColor(kBitmapTransparent);
    return 0;
}

struct Fitted {
    int32_t width, height;
};
// At most 28 × 28 with the picture's proportions, the shorter side
// truncated. A side would truncate to nothing only for a picture more than
// 28 times longer than it is wide; it keeps one pixel.
Fitted Fit(int32_t width, int32_t height) {
    Fitted fitted{};
    if (width == height) {
        fitted.width = fitted.height = width < kInnerSide ? width : kInnerSide;
    } else if (width > height) {
        fitted.width = width < kInnerSide ? width : kInnerSide;
        fitted.height = int32_t(int64_t(height) * fitted.width / width);
    } else {
        fitted.height = height < kInnerSide ? height : kInnerSide;
        fitted.width = int32_t(int64_t(width) * fitted.height / height);
    }
    if (fitted.width < 1) fitted.width = 1;
    if (fitted.height < 1) fitted.height = 1;
    return fitted;
}

// The icon of `edit` drawn into `icon`: 0, or -1 when none could be drawn.
int32_t MakeIcon(EditEnvironment* env, HostImage* icon, const EditData* edit) {
    if (!icon) return -1;
    if (!edit || (edit->useMultipleImages && !edit->loadFirstImageOnStart) ||
        edit->imageHandles[0] == 0) {
        return DefaultIcon(*icon);
    }
    // Trimmed as "Minimize" trims, on a copy: the bank's image stays whole.
    HostImage trimmed;
    {
        OpenedBankImage first(env, edit->imageHandles[0]);
        if (!first.opened()) return DefaultIcon(*icon);
        if (!trimmed.CopyFrom(first.image())) return -1;
    }
    trimmed.Minimize();

    for (int32_t row = 0; row < 7; ++row) {
        for (int32_t column = 0; column < 7; ++column) {
            icon->FillRect(2 + kSquare * column, 2 + kSquare * row, kSquare, kSquare,
                           (column + row) % 2 ? kSquareGrey : kSquareWhite);
        }
    }
    const Fitted fitted = Fit(trimmed.GetWidth(), trimmed.GetHeight());
    const bool drawn =
        trimmed.Stretch(*icon, kIconSide / 2 - fitted.width / 2, kIconSide / 2 - fitted.height / 2,
                        fitted.width, fitted.height, true, 0, 0, HostImage::kStretchOpaqueResample);
    const uint32_t transparent = trimmed.GetTransparentColor();
    icon->SetTransparentColor(transparent);
    icon->Rectangle(0, 0, kIconSide, kIconSide, 0, 1, kFrameOuter, false);
    CFillFlat inner(kFrameInner);
    icon->RectangleWithFill(1, 1, kIconSide - 1, kIconSide - 1, nullptr, 1, &inner, false, false, 0,
                            0, false);
    constexpr int32_t kLast = kIconSide - 1;
    icon->SetPixel(0, 0, transparent);
    icon->SetPixel(kLast, kLast, transparent);
    icon->SetPixel(kLast, 0, transparent);
    icon->SetPixel(0, kLast, transparent);
    return drawn ? 0 : -1;
}

}  // namespace

// Memory running out gives no icon (-1).
KANVO_ENTRY(int32_t)
MakeIconEx(EditEnvironment* env, HostImage* icon, const char*, void*, EditData* edit) {
    return Guarded([&] { return MakeIcon(env, icon, edit); }, [] { return -1; });
}
