// FloodRegion: the working memory kept between fills, matching the rows.
#include "raster/flood_region.h"

#include <cstring>

#include "storage.h"

namespace mmfs2::raster {

namespace {

// The state plane and its row flags (a 1920 x 1080 fill takes about 2 MB),
// the stack of pending runs, and the runs an anti-aliased fill keeps.
WorkSlot planeSlot(size_t(8) << 20);
WorkSlot runSlot(size_t(1) << 20);
WorkSlot foundSlot(size_t(1) << 20);

}  // namespace

FloodRegion::FloodRegion(const ImageState& image, const ClipBox& clip, int32_t tolerance)
    : image_(image),
      clip_(clip),
      width_(clip.right > clip.left ? clip.right - clip.left : 0),
      height_(clip.bottom > clip.top ? clip.bottom - clip.top : 0),
      planeMemory_(planeSlot),
      runMemory_(runSlot),
      foundMemory_(foundSlot) {
    tolerance_ = tolerance < 0 ? 0 : tolerance > 255 ? 255 : tolerance;
    // Rows of the clip and a border cell at each end; the scans read up to
    // 16 bytes past a row's last cell, which the next row or the padding holds.
    stride_ = (size_t(width_) + 2 + kStateRowPadding + 15) & ~size_t(15);
    const size_t rows = size_t(height_) + 2;
    uint8_t* block = planeMemory_.Get(stride_ * rows + rows);
    if (!block) return;
    plane_ = block;
    matched_ = block + stride_ * rows;
    memset(matched_, 0, rows);
    // The border rows: computed, and matching nowhere.
    memset(plane_, kOther, stride_);
    memset(plane_ + (rows - 1) * stride_, kOther, stride_);
    matched_[0] = matched_[rows - 1] = 1;
    pending_ = reinterpret_cast<Run*>(runMemory_.Get(0));
    pendingCapacity_ = runMemory_.Bytes() / sizeof(Run);
    found_ = reinterpret_cast<Run*>(foundMemory_.Get(0));
    foundCapacity_ = foundMemory_.Bytes() / sizeof(Run);
}

size_t FloodRegion::KeptBytes() {
    return planeSlot.HeldBytes() + runSlot.HeldBytes() + foundSlot.HeldBytes();
}

ImageRect FloodRegion::Bounds() const {
    return ImageRect{clip_.left + minColumn_ - 1, clip_.top + minRow_ - 1, clip_.left + maxColumn_,
                     clip_.top + maxRow_};
}

uint32_t FloodRegion::Distance(uint32_t colour) const {
    uint32_t widest = 0;
    for (int shift = 0; shift < (image_.Depth() == 8 ? 8 : 24); shift += 8) {
        const int32_t a = int32_t((colour >> shift) & 0xFF), b = int32_t((seed_ >> shift) & 0xFF);
        const uint32_t d = uint32_t(a > b ? a - b : b - a);
        if (d > widest) widest = d;
    }
    return widest;
}

void FloodRegion::MatchRow(int32_t row, uint8_t* states) {
    const int32_t y = clip_.top + row - 1;
    states[0] = kOther;
    states[width_ + 1] = kOther;
    if (image_.Depth() == 8) {
        MatchRow8(image_.RowUnchecked(y) + clip_.left, size_t(width_), match_, states + 1);
    } else {
        MatchRow24(image_.RowUnchecked(y) + clip_.left * 3, size_t(width_), match_, states + 1);
    }
    matched_[row] = 1;
}

bool FloodRegion::WholeRowMatches(int32_t row) const {
    const uint8_t* pixels = image_.RowUnchecked(clip_.top + row - 1);
    return image_.Depth() == 8 ? RowMatches8(pixels + clip_.left, size_t(width_), match_)
                               : RowMatches24(pixels + clip_.left * 3, size_t(width_), match_);
}

bool FloodRegion::GrowPending() {
    const size_t wanted = (pendingCapacity_ ? 2 * pendingCapacity_ : 1024) * sizeof(Run);
    uint8_t* grown = runMemory_.Grow(wanted, pendingCount_ * sizeof(Run));
    if (!grown) return false;
    pending_ = reinterpret_cast<Run*>(grown);
    pendingCapacity_ = runMemory_.Bytes() / sizeof(Run);
    return true;
}

bool FloodRegion::GrowFound() {
    const size_t wanted = (foundCapacity_ ? 2 * foundCapacity_ : 1024) * sizeof(Run);
    uint8_t* grown = foundMemory_.Grow(wanted, foundCount_ * sizeof(Run));
    if (!grown) return false;
    found_ = reinterpret_cast<Run*>(grown);
    foundCapacity_ = foundMemory_.Bytes() / sizeof(Run);
    return true;
}

}  // namespace mmfs2::raster
