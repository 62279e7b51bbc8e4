// The application's image bank: the pictures of a game, each named by a
// 16-bit handle (1 and up; 0 names none). Objects reach it through its
// application record, as the host image library does (LockBankImage,
// AddBankImage, DeleteBankImage); the frame and the editor share one.
#pragma once

#include <memory>
#include <vector>

#include "sdk/application.h"
#include "sdk/host_image.h"

namespace host {

class ImageBank {
public:
    ImageBank();
    ~ImageBank();
    ImageBank(const ImageBank&) = delete;
    ImageBank& operator=(const ImageBank&) = delete;

    // Stores a copy; returns its handle, 0 when the bank is full or the image
    // has no pixels.
    uint16_t Add(const HostImage& image);
    // Null for a handle that names no image (never stored, or removed).
    const HostImage* Find(uint16_t handle) const;
    HostImage* Find(uint16_t handle);
    // Handles are not reused: a removed handle names nothing from then on.
    bool Remove(uint16_t handle);
    // Images stored now.
    int32_t Count() const;
    // The mode an image was added with through the record (0 for Add).
    uint32_t ModeOf(uint16_t handle) const;
    // Handles of the images added through the record, in order.
    const std::vector<uint16_t>& AddedThroughRecord() const { return addedThroughRecord_; }

    // The record objects are handed (run header +0x08, the edit
    // environment's application).
    ApplicationRecord* Record() { return &record_; }

private:
    struct Entry {
        std::unique_ptr<HostImage> image;
        uint32_t mode = 0;
    };
    uint16_t Store(std::unique_ptr<HostImage> image, uint32_t mode);

    static HostImage* KANVO_STDCALL FindRoutine(ApplicationRecord* application, uint16_t handle);
    static uint16_t KANVO_STDCALL AddRoutine(ApplicationRecord* application, int32_t width,
                                             int32_t height, uint32_t transparentColour,
                                             uint32_t mode);
    static int32_t KANVO_STDCALL DeleteRoutine(ApplicationRecord* application, uint16_t handle);

    ApplicationRecord record_{};
    std::vector<Entry> entries_;  // handle n at n - 1
    std::vector<uint16_t> addedThroughRecord_;
};

}  // namespace host
