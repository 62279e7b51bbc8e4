/*
 * Keeps pictures under 16-bit handles and offers them both to C++ callers and, through the
 * routines in an ApplicationRecord, to code that knows only the record. A handle is the entry's
 * index plus one, which leaves 0 to mean "no image" or failure. The static routines get back to
 * their bank through the record's hostContext and then use the same Store, Find and Remove.
 */
#include "host/image_bank.h"

#include "mmfs2/mmfs2.h"

namespace host {

namespace {

// The largest picture the bank takes: what a 16-bit EditData size can ask.
constexpr int32_t kMaxSide = 32767;

}  // namespace

// The record holds the address of this bank, so it must not be used once the bank is gone.
ImageBank::ImageBank() {
    record_.bankImage = FindRoutine;
    record_.hostContext = this;
    record_.addImage = AddRoutine;
    record_.deleteImage = DeleteRoutine;
}

ImageBank::~ImageBank() = default;

// With 65534 entries the next handle is 65535, the last that fits in 16 bits; after that every
// call returns 0.
uint16_t ImageBank::Store(std::unique_ptr<HostImage> image, uint32_t mode) {
    if (entries_.size() >= 0xFFFF) return 0;
    entries_.push_back({std::move(image), mode});
    return uint16_t(entries_.size());
}

uint16_t ImageBank::Add(const HostImage& image) {
    if (!image.IsValid() || entries_.size() >= 0xFFFF) return 0;
    auto copy = std::make_unique<HostImage>();
    if (!copy->CopyFrom(image)) return 0;
    return Store(std::move(copy), 0);
}

const HostImage* ImageBank::Find(uint16_t handle) const {
    if (handle == 0 || handle > entries_.size()) return nullptr;
    return entries_[handle - 1u].image.get();
}

HostImage* ImageBank::Find(uint16_t handle) {
    if (handle == 0 || handle > entries_.size()) return nullptr;
    return entries_[handle - 1u].image.get();
}

// The entry is emptied but not erased: erasing would shift the entries behind it and change their
// handles. Its handle is not given out again, so removing makes no room for more.
bool ImageBank::Remove(uint16_t handle) {
    if (!Find(handle)) return false;
    entries_[handle - 1u].image.reset();
    return true;
}

int32_t ImageBank::Count() const {
    int32_t count = 0;
    for (const Entry& entry : entries_) count += entry.image ? 1 : 0;
    return count;
}

uint32_t ImageBank::ModeOf(uint16_t handle) const {
    return Find(handle) ? entries_[handle - 1u].mode : 0;
}

HostImage* KANVO_STDCALL ImageBank::FindRoutine(ApplicationRecord* application, uint16_t handle) {
    if (!application || !application->hostContext) return nullptr;
    return static_cast<ImageBank*>(application->hostContext)->Find(handle);
}

uint16_t KANVO_STDCALL ImageBank::AddRoutine(ApplicationRecord* application, int32_t width,
                                             int32_t height, uint32_t transparentColour,
                                             uint32_t mode) {
    if (!application || !application->hostContext) return 0;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    auto bank = static_cast<ImageBank*>(application->hostContext);
    try {
        auto image = std::make_unique<HostImage>();
        if (!image->Create(width, height, HostImage::GetPrototype(24))) return 0;
        // Filled with its own transparent colour, the new picture starts with every pixel
        // transparent.
        image->Fill(transparentColour);
        image->SetTransparentColor(transparentColour);
        if ((mode & kBankImageAlpha) && !image->CreateAlpha()) return 0;
        // Room is made before the image is stored, so the push_back below cannot throw and leave a
        // stored image whose handle was never returned.
        bank->addedThroughRecord_.reserve(bank->addedThroughRecord_.size() + 1);
        const uint16_t handle = bank->Store(std::move(image), mode);
        if (handle) bank->addedThroughRecord_.push_back(handle);
        return handle;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int32_t KANVO_STDCALL ImageBank::DeleteRoutine(ApplicationRecord* application, uint16_t handle) {
    if (!application || !application->hostContext) return 0;
    return static_cast<ImageBank*>(application->hostContext)->Remove(handle) ? 1 : 0;
}

}  // namespace host
