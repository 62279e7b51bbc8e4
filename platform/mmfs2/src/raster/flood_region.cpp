// FloodRegion: the working memory kept between fills, matching the rows.
#include "raster/flood_region.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "storage.h"

namespace mmfs2::raster {

// What one fill works in: the state plane, the flags of its computed rows,
// the stack of pending runs and, for an anti-aliased fill, the runs found.
// One set is kept between fills (a fill that runs meanwhile on another thread
// makes its own), each part only up to a bound: a 1920 x 1080 fill keeps
// about 2 MB, a fill of a huge image gives its memory back at once.
struct FloodRegion::Buffers {
    std::unique_ptr<uint8_t[]> plane;
    size_t planeBytes = 0;
    std::unique_ptr<uint8_t[]> matched;
    size_t matchedBytes = 0;
    std::unique_ptr<Run[]> pending;
    size_t pendingCapacity = 0;
    std::vector<Run> found;

    size_t Bytes() const {
        return planeBytes + matchedBytes + pendingCapacity * sizeof(Run) +
               found.capacity() * sizeof(Run);
    }
    void Trim() {
        if (planeBytes > kKeptPlaneBytes) plane.reset(), planeBytes = 0;
        if (matchedBytes > kKeptPlaneBytes / 256) matched.reset(), matchedBytes = 0;
        if (pendingCapacity * sizeof(Run) > kKeptRunBytes) pending.reset(), pendingCapacity = 0;
        found.clear();
        if (found.capacity() * sizeof(Run) > kKeptRunBytes) std::vector<Run>().swap(found);
    }

    static constexpr size_t kKeptPlaneBytes = size_t(8) << 20;  // 2560 x 1440 and some
    static constexpr size_t kKeptRunBytes = size_t(1) << 20;
};

namespace {

std::mutex keptMutex;
FloodRegion::Buffers* kept = nullptr;  // owned; null while a fill uses it

}  // namespace

FloodRegion::FloodRegion(const ImageState& image, const ClipBox& clip, int32_t tolerance)
    : image_(image),
      clip_(clip),
      width_(clip.right > clip.left ? clip.right - clip.left : 0),
      height_(clip.bottom > clip.top ? clip.bottom - clip.top : 0) {
    tolerance_ = tolerance < 0 ? 0 : tolerance > 255 ? 255 : tolerance;
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        buffers_ = kept;
        kept = nullptr;
    }
    if (!buffers_) buffers_ = new (std::nothrow) Buffers;
    if (!buffers_) return;
    // Rows of the clip and a border cell at each end; the scans read up to
    // 16 bytes past a row's last cell, which the next row or the padding holds.
    stride_ = (size_t(width_) + 2 + kStateRowPadding + 15) & ~size_t(15);
    const size_t rows = size_t(height_) + 2;
    const size_t planeBytes = stride_ * rows;
    if (buffers_->planeBytes < planeBytes) {
        buffers_->plane.reset(new (std::nothrow) uint8_t[planeBytes]);
        buffers_->planeBytes = buffers_->plane ? planeBytes : 0;
    }
    if (buffers_->matchedBytes < rows) {
        buffers_->matched.reset(new (std::nothrow) uint8_t[rows]);
        buffers_->matchedBytes = buffers_->matched ? rows : 0;
    }
    if (!buffers_->plane || !buffers_->matched) {
        delete buffers_;
        buffers_ = nullptr;
        return;
    }
    plane_ = buffers_->plane.get();
    matched_ = buffers_->matched.get();
    pending_ = buffers_->pending.get();
    pendingCapacity_ = buffers_->pendingCapacity;
    memset(matched_, 0, rows);
    // The border rows: computed, and matching nowhere.
    memset(plane_, kOther, stride_);
    memset(plane_ + (rows - 1) * stride_, kOther, stride_);
    matched_[0] = matched_[rows - 1] = 1;
}

FloodRegion::~FloodRegion() {
    if (!buffers_) return;
    buffers_->Trim();
    std::lock_guard<std::mutex> lock(keptMutex);
    if (!kept) {
        kept = buffers_;
        return;
    }
    delete buffers_;
}

size_t FloodRegion::KeptBytes() {
    std::lock_guard<std::mutex> lock(keptMutex);
    return kept ? kept->Bytes() : 0;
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

bool FloodRegion::GrowPending() {
    const size_t capacity = pendingCapacity_ ? 2 * pendingCapacity_ : 1024;
    Run* grown = new (std::nothrow) Run[capacity];
    if (!grown) return false;
    if (pendingCount_) memcpy(grown, pending_, pendingCount_ * sizeof(Run));
    buffers_->pending.reset(grown);
    buffers_->pendingCapacity = capacity;
    pending_ = grown;
    pendingCapacity_ = capacity;
    return true;
}

bool FloodRegion::KeepRun(const Run& run) {
    try {
        buffers_->found.push_back(run);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const FloodRegion::Run* FloodRegion::FoundRuns() const {
    return buffers_ ? buffers_->found.data() : nullptr;
}

size_t FloodRegion::FoundCount() const {
    return buffers_ ? buffers_->found.size() : 0;
}

}  // namespace mmfs2::raster
