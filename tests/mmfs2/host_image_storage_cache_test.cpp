// Freed image storage kept for the next image of its size: never handed to
// two images, bounded, zero where a new image must be, and safe while a
// second thread (a file worker) makes and releases images at the same time.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"
#include "storage_cache.h"

namespace {

using mmfs2::StorageCache;

// Each image filled with a colour of its own, and its alpha plane (when it
// has one) with a value of its own: an image whose storage another image
// also holds shows the other's colour.
struct Marked {
    std::unique_ptr<HostImage> image = std::make_unique<HostImage>();
    uint32_t colour = 0;
    uint8_t alpha = 0;
};

void Mark(Marked& m, uint32_t colour) {
    m.colour = colour & 0xFFFFFF;
    m.image->Fill(m.colour);
    if (m.image->HasAlpha()) {
        m.alpha = uint8_t(colour >> 24);
        HostImage* plane = m.image->GetAlphaImage();
        plane->Fill(m.alpha);
        m.image->ReleaseAlphaImage(plane);
    }
}

bool StillMarked(Marked& m) {
    if (!m.image->IsValid()) return true;
    const int32_t w = m.image->GetWidth(), h = m.image->GetHeight();
    for (int32_t y = 0; y < h; y += 1 + h / 5) {
        for (int32_t x = 0; x < w; x += 1 + w / 5) {
            if (m.image->GetPixel(x, y) != m.colour) return false;
            if (m.image->HasAlpha() && m.image->LockAlpha()[y * w + x] != m.alpha) return false;
        }
    }
    return m.image->GetPixel(w - 1, h - 1) == m.colour;
}

// Random adds, deletes, creates over other sizes, copies and alpha changes
// among a few sizes, each image marked after it changes: every image keeps
// its own mark, and a new image is black.
TEST(StorageCache, NeverHandsOneBlockToTwoImages) {
    std::mt19937 random(71);
    const int32_t sizes[][2] = {{64, 48}, {65, 48}, {64, 49}, {300, 200}, {7, 3}};
    std::vector<Marked> images(12);
    for (int step = 0; step < 4000; ++step) {
        Marked& m = images[random() % images.size()];
        const auto* size = sizes[random() % 5];
        switch (random() % 6) {
            case 0:
            case 1:
                ASSERT_TRUE(m.image->Create(size[0], size[1], HostImage::GetPrototype(24)));
                ASSERT_EQ(m.image->GetPixel(size[0] - 1, size[1] - 1), 0u) << step;
                ASSERT_EQ(m.image->GetPixel(0, 0), 0u) << step;
                if (random() % 2) {
                    ASSERT_TRUE(m.image->CreateAlpha());
                    ASSERT_EQ(m.image->LockAlpha()[0], 0) << step;
                }
                Mark(m, random());
                break;
            case 2:
                m.image->Delete();
                break;
            case 3: {
                Marked& source = images[random() % images.size()];
                if (source.image->IsValid()) {
                    m.image->Delete();
                    m.image->CopyFrom(*source.image);
                    Mark(m, random());
                }
                break;
            }
            case 4: {
                // Into an image of the same size: the copy goes in place.
                Marked& source = images[random() % images.size()];
                if (source.image->IsValid() && &source != &m) {
                    ASSERT_TRUE(m.image->Clone(*source.image));
                    m.colour = source.colour;
                    m.alpha = source.alpha;
                }
                break;
            }
            case 5:
                if (m.image->HasAlpha()) {
                    m.image->RemoveAlpha();
                } else if (m.image->IsValid()) {
                    ASSERT_TRUE(m.image->CreateAlpha());
                    Mark(m, random());
                }
                break;
        }
        for (Marked& other : images) ASSERT_TRUE(StillMarked(other)) << step;
    }
}

// Resident memory, from /proc: what the process holds in RAM.
size_t ResidentBytes() {
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long total = 0, resident = 0;
    const int read = fscanf(statm, "%lu %lu", &total, &resident);
    fclose(statm);
    return read == 2 ? resident * 4096 : 0;
}

// Hundreds of images of hundreds of sizes, each drawn on and freed: the
// cache holds no more than its bound, and the process no more than that and
// what the images themselves need.
TEST(StorageCache, HoldsABoundedAmount) {
    std::mt19937 random(72);
    [[maybe_unused]] const size_t before = ResidentBytes();
    for (int round = 0; round < 800; ++round) {
        HostImage image;
        const int32_t w = 100 + int32_t(random() % 1900), h = 50 + int32_t(random() % 1000);
        ASSERT_TRUE(image.Create(w, h, HostImage::GetPrototype(24)));
        if (round % 3 == 0) {
            ASSERT_TRUE(image.CreateAlpha());
        }
        image.Fill(uint32_t(round));
        ASSERT_LE(StorageCache::HeldBytes(), StorageCache::kLimitBytes);
    }
    EXPECT_LE(StorageCache::HeldBytes(), StorageCache::kLimitBytes);
    [[maybe_unused]] const size_t after = ResidentBytes();
    // The cache's bound and the largest image (6 MB) with some slack for
    // the allocator; AddressSanitizer keeps freed memory in quarantine.
#ifndef __SANITIZE_ADDRESS__
    if (before && after) {
        EXPECT_LT(after, before + StorageCache::kLimitBytes + (size_t(24) << 20));
    }
#endif
    StorageCache::Clear();
    EXPECT_EQ(StorageCache::HeldBytes(), 0u);
}

// A worker making, drawing and releasing images (as a threaded load does)
// while this thread does the same with the same sizes: each image keeps
// what was drawn on it.
TEST(StorageCache, IsSafeWithAWorkerThreadMakingImages) {
    auto work = [](uint32_t seed, bool* right) {
        std::mt19937 random(seed);
        for (int round = 0; round < 400 && *right; ++round) {
            Marked m;
            const int32_t w = 40 + int32_t(random() % 3), h = 30;
            if (!m.image->Create(w, h, HostImage::GetPrototype(24)) ||
                m.image->GetPixel(w - 1, h - 1) != 0) {
                *right = false;
            }
            if (random() % 2 && !m.image->CreateAlpha()) *right = false;
            Mark(m, random());
            std::this_thread::yield();
            if (!StillMarked(m)) *right = false;
        }
    };
    bool workerRight = true, mainRight = true;
    HostImage::GetPrototype(24);  // made once, before the threads
    std::thread worker(work, 73, &workerRight);
    work(74, &mainRight);
    worker.join();
    EXPECT_TRUE(workerRight);
    EXPECT_TRUE(mainRight);
}

// A kept block is no image's: under AddressSanitizer a read through a
// pointer into a released image's buffer is caught while the cache holds
// the block, and the next image of that size takes it back usable.
#ifdef __SANITIZE_ADDRESS__
TEST(StorageCacheDeathTest, AReadOfAReleasedImagesBufferIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StorageCache::Clear();
    auto readAfterDelete = [] {
        HostImage image;
        if (!image.Create(64, 48, HostImage::GetPrototype(24))) return 0;
        image.Fill(0x123456);
        uint8_t* top = image.LockBuffer();
        const volatile uint8_t* stale = top;
        image.UnlockBuffer(top);
        image.Delete();
        // The block went to the cache, not back to the system.
        if (StorageCache::HeldBytes() == 0) return 0;
        return int(stale[5]);
    };
    EXPECT_DEATH(readAfterDelete(), "use-after-poison");

    HostImage image;
    ASSERT_TRUE(image.Create(64, 48, HostImage::GetPrototype(24)));
    image.Fill(0x123456);
    image.Delete();
    ASSERT_GT(StorageCache::HeldBytes(), 0u);
    ASSERT_TRUE(image.Create(64, 48, HostImage::GetPrototype(24)));
    EXPECT_EQ(StorageCache::HeldBytes(), 0u);  // taken back
    EXPECT_EQ(image.GetPixel(63, 47), 0u);
    image.Fill(0x654321);
    EXPECT_EQ(image.GetPixel(0, 0), 0x654321u);
}
#endif

}  // namespace
