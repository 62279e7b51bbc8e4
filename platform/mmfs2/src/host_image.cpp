// HostImage life: storage, copies, the alpha plane and its lent view, and the
// clipping rectangle.
//
// Ownership: an image owns its pixel buffer and its alpha plane unless it
// shares another image's (the alpha view lent by GetAlphaImage, a bank image
// opened by LockBankImage). A new buffer is always built in full before the
// old one is released, so copying from an image that shares the old buffer,
// or from this image itself, reads live memory.
#include <cstdlib>
#include <cstring>
#include <new>

#include "image_state.h"
#include "live_images.h"
#include "mmfs2/mmfs2.h"
#include "storage.h"
#include "storage_cache.h"

using namespace mmfs2;

namespace {

// A prototype only carries its depth: Create reads nothing else from it.
struct Prototypes {
    HostImage depth24;
    HostImage depth8;
};

size_t PixelBytes(const PixelStorage& s) {
    return ImageBytes(RowBytes(s.width, s.depth), s.height);
}
size_t AlphaBytes(const PixelStorage& s) {
    return ImageBytes(AlphaRowBytes(s.width), s.height);
}

// A block of `bytes` for new storage: a kept one of that size (its contents
// whatever they were) or a fresh one; zeroed when `zero`. Without memory,
// once more after the blocks on their way back to the system are gone.
uint8_t* NewBlock(size_t bytes, bool zero) {
    if (uint8_t* kept = StorageCache::Take(bytes)) {
        if (zero) memset(kept, 0, bytes);
        return kept;
    }
    for (;;) {
        void* block = zero ? calloc(bytes, 1) : malloc(bytes);
        if (block || !StorageCache::AwaitReleases()) return static_cast<uint8_t*>(block);
    }
}

// Gives back what a PixelStorage owns: to the cache, for the next image.
void Release(PixelStorage& s) {
    if (s.ownsPixels && s.pixels) StorageCache::Give(s.pixels, PixelBytes(s));
    if (s.ownsAlpha && s.alpha) StorageCache::Give(s.alpha, AlphaBytes(s));
}

// Frees what a PixelStorage that was never taken over owns.
void Discard(PixelStorage& built) {
    Release(built);
    built = PixelStorage{};
}

// Sets the padding bytes at the end of each row to 0: storage filled row by
// row, not zeroed first, keeps them as a new buffer has them.
void ClearPadding(const PixelStorage& s) {
    const size_t used = size_t(s.width) * size_t(s.depth / 8);
    const size_t rowBytes = size_t(RowBytes(s.width, s.depth));
    if (used == rowBytes) return;
    for (int32_t y = 0; y < s.height; ++y) memset(s.RowUnchecked(y) + used, 0, rowBytes - used);
}

}  // namespace

// ---- The state ------------------------------------------------------------------

namespace mmfs2 {

ImageState::~ImageState() {
    ReleaseStorage();
    delete alphaView_;
}

bool ImageState::Build(PixelStorage& built, int32_t width, int32_t height, int32_t depth,
                       bool zero) {
    const int32_t rowBytes = RowBytes(width, depth);
    const size_t bytes = ImageBytes(rowBytes, height);
    if (bytes == 0) return false;
    uint8_t* pixels = NewBlock(bytes, zero);
    if (!pixels) return false;
    const RowLayout layout = LayoutRows(rowBytes, height, depth);
    built.pixels = pixels;
    built.topRow = pixels + layout.topRowOffset;
    built.pitchBytes = layout.pitchBytes;
    built.ownsPixels = true;
    built.width = width;
    built.height = height;
    built.depth = depth;
    return true;
}

void ImageState::TakeStorage(PixelStorage& built) {
    ReleaseStorage();
    storage_ = built;
    built = PixelStorage{};
}

void ImageState::ReleaseStorage() {
    TellWatches();
    if (alphaView_) Of(*alphaView_).ReleaseStorage();  // the lent plane goes with ours
    Release(storage_);
    const int32_t depth = storage_.depth;
    storage_ = PixelStorage{};
    storage_.depth = depth;
}

void ImageState::ShareStorageOf(const ImageState& owner) {
    ReleaseStorage();
    storage_ = owner.storage_;
    storage_.ownsPixels = false;
    storage_.ownsAlpha = false;
    transparentColour_ = owner.transparentColour_;
    clipped_ = false;
}

void ImageState::ShareAlphaPlaneOf(const ImageState& owner) {
    ReleaseStorage();
    storage_.pixels = storage_.topRow = owner.storage_.alpha;
    storage_.ownsPixels = false;
    storage_.width = owner.storage_.width;
    storage_.height = owner.storage_.height;
    storage_.depth = 8;
    storage_.pitchBytes = owner.storage_.alphaPitchBytes;
    transparentColour_ = 0;
    TakeClipOf(owner);
}

// Drawing on the lent plane obeys the clipping rectangle of its image.
void ImageState::TakeClipOf(const ImageState& owner) {
    clipped_ = owner.clipped_;
    clipX1_ = owner.clipX1_;
    clipY1_ = owner.clipY1_;
    clipX2_ = owner.clipX2_;
    clipY2_ = owner.clipY2_;
}

void ImageState::AddWatch(Watch& watch) {
    watch.storageChanged = false;
    watch.next = watches_;
    watches_ = &watch;
}

void ImageState::RemoveWatch(Watch& watch) {
    for (Watch** link = &watches_; *link; link = &(*link)->next) {
        if (*link == &watch) {
            *link = watch.next;
            return;
        }
    }
}

void ImageState::TellWatches() {
    for (Watch* watch = watches_; watch;) {
        Watch* next = watch->next;
        watch->storageChanged = true;
        watch->next = nullptr;
        watch = next;
    }
    watches_ = nullptr;
}

bool ImageState::AddAlpha(bool zero) {
    if (storage_.alpha) return true;
    uint8_t* plane = NewBlock(ImageBytes(AlphaRowBytes(storage_.width), storage_.height), zero);
    if (!plane) return false;
    storage_.alpha = plane;
    storage_.ownsAlpha = true;
    storage_.alphaPitchBytes = AlphaRowBytes(storage_.width);
    return true;
}

// The pixels stay: only what watches the lent plane is told.
void ImageState::RemoveAlpha() {
    if (alphaView_) Of(*alphaView_).ReleaseStorage();
    if (storage_.ownsAlpha && storage_.alpha)
        StorageCache::Give(storage_.alpha, AlphaBytes(storage_));
    storage_.alpha = nullptr;
    storage_.ownsAlpha = true;
    storage_.alphaPitchBytes = 0;
}

HostImage* ImageState::AlphaView() {
    if (!alphaView_) {
        try {
            alphaView_ = new HostImage;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        Of(*alphaView_).isAlphaView_ = true;
        // Lent only for the length of an operation: no plug-in is handed
        // its address, and none may hold it.
        LiveImages::Leave(Of(*alphaView_));
    }
    return alphaView_;
}

void ImageState::SetClip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    clipped_ = true;
    clipX1_ = x1;
    clipY1_ = y1;
    clipX2_ = x2;
    clipY2_ = y2;
}

ImageRect ImageState::ClipRect() const {
    if (!HasPixels()) return ImageRect{0, 0, 0, 0};
    const int32_t width = storage_.width, height = storage_.height;
    ImageRect r{0, 0, width, height};
    if (clipped_) {
        if (clipX1_ > r.left) r.left = clipX1_;
        if (clipY1_ > r.top) r.top = clipY1_;
        if (clipX2_ < r.right) r.right = clipX2_;
        if (clipY2_ < r.bottom) r.bottom = clipY2_;
    }
    // Reversed or disjoint corners leave nothing to draw on.
    if (r.left > width) r.left = width;
    if (r.top > height) r.top = height;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool ImageState::OwnsStorageOf(int32_t width, int32_t height, int32_t depth) const {
    return storage_.pixels && storage_.ownsPixels && storage_.width == width &&
           storage_.height == height && storage_.depth == depth &&
           (!storage_.alpha || storage_.ownsAlpha);
}

bool ImageState::SharesStorageWith(const ImageState& other) const {
    const uint8_t* mine[2] = {storage_.pixels, storage_.alpha};
    const uint8_t* theirs[2] = {other.storage_.pixels, other.storage_.alpha};
    for (const uint8_t* a : mine) {
        for (const uint8_t* b : theirs) {
            if (a && a == b) return true;
        }
    }
    return false;
}

void ImageState::LendAlpha(HostImage& view) {
    ImageState& lent = Of(view);
    // The view loses its storage whenever the plane goes or is replaced, so
    // a view with pixels still shares this very plane.
    if (alphaLoans_ > 0 && lent.HasPixels()) {
        ++alphaLoans_;
        lent.TakeClipOf(*this);
        return;
    }
    lent.ShareAlphaPlaneOf(*this);
    alphaLoans_ = 1;
}

void ImageState::ReturnAlpha(HostImage& view) {
    if (alphaLoans_ > 1) {
        --alphaLoans_;
        return;
    }
    alphaLoans_ = 0;
    Of(view).ReleaseStorage();
}

void ImageState::ClearPixels() {
    memset(storage_.pixels, 0, PixelBytes(storage_));
}

void ImageState::DropAlphaView() {
    if (alphaView_) Of(*alphaView_).ReleaseStorage();
}

}  // namespace mmfs2

// ---- Life -----------------------------------------------------------------------

HostImage::HostImage() : state_(new ImageState) {
    if (!LiveImages::Enter(this, *state_)) {
        delete state_;
        throw std::bad_alloc();
    }
}

HostImage::~HostImage() {
    // Out of the set before anything of it goes: from here on its address
    // names no image.
    LiveImages::Leave(*state_);
    delete state_;
}

const HostImage* HostImage::GetPrototype(int depth) {
    // Never destroyed: images may be created from static destructors.
    static Prototypes* prototypes = [] {
        auto p = new Prototypes;
        ImageState::Of(p->depth24).MakePrototype(24);
        ImageState::Of(p->depth8).MakePrototype(8);
        // Formats, not images: no plug-in holds them by address.
        LiveImages::Leave(ImageState::Of(p->depth24));
        LiveImages::Leave(ImageState::Of(p->depth8));
        return p;
    }();
    if (depth == 24) return &prototypes->depth24;
    if (depth == 8) return &prototypes->depth8;
    return nullptr;
}

bool HostImage::Create(int32_t width, int32_t height, const HostImage* prototype) {
    ImageState& state = *state_;
    if (state.IsAlphaView()) return false;  // the plane's size is its image's
    const int32_t depth = prototype ? ImageState::Of(*prototype).Depth() : 24;
    if (state.OwnsStorageOf(width, height, depth)) {
        // The same size again: the buffer it has, cleared, a new image all
        // the same for what watches it.
        state.TellWatches();
        state.RemoveAlpha();
        state.ClearPixels();
        state.SetTransparentColour(0);
        state.ClearClip();
        return true;
    }
    PixelStorage built;
    if (!ImageState::Build(built, width, height, depth)) {
        state.ReleaseStorage();
        return false;
    }
    state.TakeStorage(built);
    state.SetTransparentColour(0);
    state.ClearClip();
    return true;
}

void HostImage::Delete() {
    if (state_->IsAlphaView()) return;
    state_->ReleaseStorage();
}

bool HostImage::IsValid() const {
    return state_->HasPixels();
}

bool HostImage::Clone(const HostImage& sourceImage, int32_t width, int32_t height) {
    ImageState& state = *state_;
    const ImageState& source = ImageState::Of(sourceImage);
    if (state.IsAlphaView() || !source.HasPixels()) return false;
    if (width == -1 && height == -1) {
        width = source.Width();
        height = source.Height();
    }
    // Into storage of the same size and depth that this image owns and the
    // source does not read from, the copy goes in place: no new block, no
    // page to fault in. Otherwise the new storage is built in full first.
    const bool inPlace = &sourceImage != this &&
                         state.OwnsStorageOf(width, height, source.Depth()) &&
                         !source.SharesStorageWith(state);
    PixelStorage built;
    PixelStorage* target = &built;
    if (inPlace) {
        // A new image in the same buffer, for what watches it.
        state.TellWatches();
        state.DropAlphaView();
        if (!source.HasAlpha()) state.RemoveAlpha();
        target = &state.Storage();
    } else if (!ImageState::Build(built, width, height, source.Depth(), false)) {
        state.ReleaseStorage();
        return false;
    }
    if (source.HasAlpha() && !target->alpha) {
        target->alpha = NewBlock(ImageBytes(AlphaRowBytes(width), height), false);
        target->alphaPitchBytes = AlphaRowBytes(width);
        target->ownsAlpha = true;
        if (!target->alpha) {
            if (inPlace) {
                state.ReleaseStorage();
            } else {
                Discard(built);
                state.ReleaseStorage();
            }
            return false;
        }
    }
    // Each destination pixel takes the source pixel it falls on: a resize
    // without resampling.
    const int32_t bytesPerPixel = source.BytesPerPixel();
    const bool sameWidth = width == source.Width();
    const bool sameSize = sameWidth && height == source.Height();
    if (sameSize) {
        // The buffers have the same layout, rows end to end: one block each
        // (the padding is set again below).
        const PixelStorage& from = source.Storage();
        memcpy(target->pixels, from.pixels, PixelBytes(from));
        if (source.HasAlpha()) memcpy(target->alpha, from.alpha, AlphaBytes(from));
    }
    for (int32_t y = 0; y < (sameSize ? 0 : height); ++y) {
        const int32_t sy = int32_t(int64_t(y) * source.Height() / height);
        const uint8_t* from = source.RowUnchecked(sy);
        uint8_t* to = target->RowUnchecked(y);
        if (sameWidth) {
            memcpy(to, from, size_t(width) * size_t(bytesPerPixel));
        } else {
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = int32_t(int64_t(x) * source.Width() / width);
                memcpy(to + x * bytesPerPixel, from + sx * bytesPerPixel, size_t(bytesPerPixel));
            }
        }
        if (source.HasAlpha()) {
            const uint8_t* fromAlpha = source.AlphaRowUnchecked(sy);
            uint8_t* toAlpha = target->AlphaRowUnchecked(y);
            if (sameWidth) {
                memcpy(toAlpha, fromAlpha, size_t(width));
            } else {
                for (int32_t x = 0; x < width; ++x) {
                    toAlpha[x] = fromAlpha[int64_t(x) * source.Width() / width];
                }
            }
        }
    }
    const uint32_t transparent = source.TransparentColour();
    ClearPadding(*target);
    if (!inPlace) state.TakeStorage(built);
    state.SetTransparentColour(transparent);
    state.ClearClip();
    return true;
}

bool HostImage::CopyTo(HostImage& destinationImage) const {
    const ImageState& source = *state_;
    ImageState& destination = ImageState::Of(destinationImage);
    if (&destinationImage == this || !source.HasPixels() || !destination.HasPixels()) return false;
    if (destination.Depth() != source.Depth()) return false;
    const ImageRect clip = destination.ClipRect();
    const int32_t x1 = clip.left, y1 = clip.top;
    const int32_t x2 = clip.right < source.Width() ? clip.right : source.Width();
    const int32_t y2 = clip.bottom < source.Height() ? clip.bottom : source.Height();
    if (x2 <= x1 || y2 <= y1) return true;
    const int32_t bytesPerPixel = source.BytesPerPixel();
    const bool copyAlpha = source.HasAlpha() && destination.HasAlpha();
    // memmove: an image opened from the bank may share this image's buffer.
    for (int32_t y = y1; y < y2; ++y) {
        memmove(destination.RowUnchecked(y) + x1 * bytesPerPixel,
                source.RowUnchecked(y) + x1 * bytesPerPixel,
                size_t(x2 - x1) * size_t(bytesPerPixel));
        if (copyAlpha) {
            memmove(destination.AlphaRowUnchecked(y) + x1, source.AlphaRowUnchecked(y) + x1,
                    size_t(x2 - x1));
        }
    }
    return true;
}

bool HostImage::CopyFrom(const HostImage& source) {
    if (state_->IsAlphaView()) return false;
    if (!source.IsValid()) {
        Delete();
        return false;
    }
    return Clone(source);
}

// ---- Queries --------------------------------------------------------------------

int32_t HostImage::GetWidth() const {
    return state_->Width();
}
int32_t HostImage::GetHeight() const {
    return state_->Height();
}
int32_t HostImage::GetDepth() const {
    return state_->Depth();
}
int32_t HostImage::GetPitch() const {
    return state_->PitchBytes();
}
uint32_t HostImage::GetTransparentColor() const {
    return state_->TransparentColour();
}
void HostImage::SetTransparentColor(uint32_t colour) {
    state_->SetTransparentColour(colour);
}
bool HostImage::HasAlpha() const {
    return state_->HasAlpha();
}

// ---- Pixel buffer -----------------------------------------------------------------

uint8_t* HostImage::LockBuffer() {
    return state_->TopRow();
}
void HostImage::UnlockBuffer(uint8_t*) {}

// ---- Alpha plane ------------------------------------------------------------------

bool HostImage::CreateAlpha() {
    ImageState& state = *state_;
    if (!state.HasPixels() || state.Depth() != 24 || state.IsAlphaView()) return false;
    return state.AddAlpha();
}

void HostImage::RemoveAlpha() {
    state_->RemoveAlpha();
}

HostImage* HostImage::GetAlphaImage() {
    if (!state_->HasAlpha()) return nullptr;
    HostImage* view = state_->AlphaView();
    if (view) state_->LendAlpha(*view);
    return view;
}

void HostImage::ReleaseAlphaImage(HostImage* alphaImage) {
    // The view stays with this image for the next loan; only its access ends.
    if (alphaImage && alphaImage == state_->ExistingAlphaView()) {
        state_->ReturnAlpha(*alphaImage);
    }
}

uint8_t* HostImage::LockAlpha() {
    return state_->AlphaTopRow();
}
void HostImage::UnlockAlpha() {}

int32_t HostImage::GetAlphaPitch() const {
    return state_->HasAlpha() ? state_->AlphaPitchBytes() : 0;
}

// ---- Clipping ---------------------------------------------------------------------

void HostImage::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    state_->SetClip(x1, y1, x2, y2);
}

void HostImage::ClearClipRect() {
    state_->ClearClip();
}

ImageRect HostImage::GetClipRect() const {
    return state_->ClipRect();
}
