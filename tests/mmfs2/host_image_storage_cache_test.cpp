// Freed image storage kept for the next image of its size: never handed to
// two images, bounded, zero where a new image must be, and safe while a
// second thread (a file worker) makes and releases images at the same time.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// The cache's own tests keep blocks also under AddressSanitizer (which
// otherwise has every block freed at once); kept blocks are poisoned there.
struct KeepingOn {
    bool was = StorageCache::SetKeeping(true);
    ~KeepingOn() { StorageCache::SetKeeping(was); }
};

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
    KeepingOn keeping;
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
    KeepingOn keeping;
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
        ASSERT_LE(StorageCache::PendingBytes(), StorageCache::kReleasingLimitBytes);
    }
    EXPECT_LE(StorageCache::HeldBytes(), StorageCache::kLimitBytes);
    StorageCache::AwaitReleases();
    EXPECT_EQ(StorageCache::PendingBytes(), 0u);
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
    KeepingOn keeping;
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

// Many more large images than the cache keeps, deleted at once (what
// "delete all" does): what the cache does not keep waits for the releasing
// thread, within its bound, and is given back; new images of those sizes
// made meanwhile are sound.
TEST(StorageCache, GivesBackWhatItDoesNotKeep) {
    KeepingOn keeping;
    StorageCache::Clear();
    ASSERT_FALSE(StorageCache::AwaitReleases());
    for (int round = 0; round < 3; ++round) {
        std::vector<Marked> images(40);
        for (size_t i = 0; i < images.size(); ++i) {
            // 1024 x (300 + i) x 3 bytes: 0.9 MB and more, each its own size.
            ASSERT_TRUE(
                images[i].image->Create(1024, 300 + int32_t(i), HostImage::GetPrototype(24)));
            ASSERT_EQ(images[i].image->GetPixel(1023, 299 + int32_t(i)), 0u);
            Mark(images[i], 0x10203 * uint32_t(i + 1));
        }
        for (size_t i = 0; i < images.size(); ++i) {
            images[i].image->Delete();
            ASSERT_LE(StorageCache::PendingBytes(), StorageCache::kReleasingLimitBytes);
            if (i % 8 == 0) {
                Marked fresh;
                ASSERT_TRUE(
                    fresh.image->Create(1024, 300 + int32_t(i), HostImage::GetPrototype(24)));
                ASSERT_EQ(fresh.image->GetPixel(1023, 299 + int32_t(i)), 0u);
                Mark(fresh, 0xABCDEF);
                for (Marked& other : images) ASSERT_TRUE(StillMarked(other)) << i;
                ASSERT_TRUE(StillMarked(fresh));
            }
        }
        EXPECT_LE(StorageCache::HeldBytes(), StorageCache::kLimitBytes);
        StorageCache::AwaitReleases();
        EXPECT_EQ(StorageCache::PendingBytes(), 0u);
    }
    StorageCache::Clear();
}

#ifndef _WIN32  // Windows makes no process by forking
// A child forked while blocks wait for the parent's releasing thread (which
// the child does not have): the child's own large images are released, an
// allocation's wait for the releases ends, and the child exits.
TEST(StorageCache, AForkedChildReleasesWithoutTheParentsThread) {
    KeepingOn keeping;
    std::vector<std::unique_ptr<HostImage>> images;
    for (int i = 0; i < 30; ++i) {
        images.push_back(std::make_unique<HostImage>());
        ASSERT_TRUE(images.back()->Create(1000, 400 + i, HostImage::GetPrototype(24)));
        images.back()->Fill(0x112233);
    }
    images.clear();  // some queued for the thread as the child is made
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(20);  // a wait that never ends fails the test, not the run
        bool right = true;
        for (int round = 0; round < 3 && right; ++round) {
            for (int i = 0; i < 30; ++i) {
                HostImage image;
                right = right && image.Create(1000, 500 + i, HostImage::GetPrototype(24));
                image.Fill(0x445566);
                right = right && image.GetPixel(999, 499 + i) == 0x445566;
            }
        }
        StorageCache::AwaitReleases();
        right = right && StorageCache::PendingBytes() == 0;
        _exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    StorageCache::AwaitReleases();
    EXPECT_EQ(StorageCache::PendingBytes(), 0u);
}
#endif

#ifdef __SANITIZE_ADDRESS__
// A read through a pointer into a deleted image's buffer: under
// AddressSanitizer the block went back to the allocator and the read is a
// use after free; with keeping on, the cache holds the block poisoned and
// the read is caught as well, and the next image of that size takes it
// back usable.
int ReadAfterDelete(bool expectKept) {
    HostImage image;
    if (!image.Create(64, 48, HostImage::GetPrototype(24))) return 0;
    image.Fill(0x123456);
    uint8_t* top = image.LockBuffer();
    const volatile uint8_t* stale = top;
    image.UnlockBuffer(top);
    image.Delete();
    if ((StorageCache::HeldBytes() > 0) != expectKept) return 0;
    return int(stale[5]);
}

TEST(StorageCacheDeathTest, AReadOfADeletedImagesBufferIsAUseAfterFree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StorageCache::Clear();
    EXPECT_DEATH(ReadAfterDelete(false), "heap-use-after-free");
}

TEST(StorageCacheDeathTest, AReadOfAKeptBlockIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KeepingOn keeping;
    StorageCache::Clear();
    EXPECT_DEATH(ReadAfterDelete(true), "use-after-poison");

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
