// The set of live images: an image is in it from construction to
// destruction, under a serial number of its own; nothing else is (not the
// prototypes, not a lent alpha plane, not any other address); the
// destruction count moves with every image that goes; and the set stays
// exact while other threads make and destroy images as the host's thread
// asks (a file worker does that).
#include "live_images.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "mmfs2/mmfs2.h"
#include "winapi/windows.h"

namespace {

uintptr_t AddressOf(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST(LiveImages, AnImageLivesFromConstructionToDestruction) {
    auto image = std::make_unique<HostImage>();
    const uintptr_t at = AddressOf(image.get());
    const uint64_t serial = LiveImageSerial(at);
    EXPECT_NE(serial, 0u);
    // With pixels, without, re-created: the same image, the same serial.
    image->Create(8, 8, HostImage::GetPrototype(24));
    EXPECT_EQ(LiveImageSerial(at), serial);
    image->Delete();
    EXPECT_EQ(LiveImageSerial(at), serial);
    const uint64_t before = ImageDestructionCount();
    image.reset();
    EXPECT_EQ(LiveImageSerial(at), 0u);
    EXPECT_EQ(ImageDestructionCount(), before + 1);
}

TEST(LiveImages, AnImageMadeAtTheAddressOfAGoneOneHasAnotherSerial) {
    alignas(HostImage) unsigned char place[sizeof(HostImage)];
    auto* first = new (place) HostImage;
    const uint64_t firstSerial = LiveImageSerial(AddressOf(place));
    first->~HostImage();
    EXPECT_EQ(LiveImageSerial(AddressOf(place)), 0u);
    auto* second = new (place) HostImage;
    const uint64_t secondSerial = LiveImageSerial(AddressOf(place));
    EXPECT_NE(secondSerial, 0u);
    EXPECT_NE(secondSerial, firstSerial);
    second->~HostImage();
}

TEST(LiveImages, NothingButImagesIsLive) {
    auto image = std::make_unique<HostImage>();
    image->Create(4, 4, HostImage::GetPrototype(24));
    image->CreateAlpha();
    HostImage* plane = image->GetAlphaImage();
    ASSERT_NE(plane, nullptr);
    int onStack = 0;
    const std::string text = "not an image";
    const auto heap = std::make_unique<uint32_t>(7);
    const std::pair<const char*, uintptr_t> addresses[] = {
        {"0", 0},
        {"1", 1},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"the 24-bit prototype", AddressOf(HostImage::GetPrototype(24))},
        {"the 8-bit prototype", AddressOf(HostImage::GetPrototype(8))},
        {"a lent alpha plane", AddressOf(plane)},
        {"one past the image", AddressOf(image.get()) + 1},
        {"the image's state pointer's target", *reinterpret_cast<uintptr_t*>(image.get())},
        {"a stack variable", AddressOf(&onStack)},
        {"a string", AddressOf(text.c_str())},
        {"a heap block", AddressOf(heap.get())},
    };
    for (auto [what, address] : addresses) EXPECT_EQ(LiveImageSerial(address), 0u) << what;
    image->ReleaseAlphaImage(plane);
    EXPECT_NE(LiveImageSerial(AddressOf(image.get())), 0u);
}

TEST(LiveImages, SerialsAreDistinctAndTheSetCountsItsImages) {
    const uint32_t before = mmfs2::LiveImages::Count();
    std::vector<std::unique_ptr<HostImage>> images;
    std::vector<uint64_t> serials;
    // Enough for the table to double several times.
    for (int i = 0; i < 5000; ++i) {
        images.push_back(std::make_unique<HostImage>());
        serials.push_back(LiveImageSerial(AddressOf(images.back().get())));
    }
    EXPECT_EQ(mmfs2::LiveImages::Count(), before + 5000);
    for (size_t i = 0; i < images.size(); ++i) {
        ASSERT_EQ(LiveImageSerial(AddressOf(images[i].get())), serials[i]) << i;
        if (i > 0) {
            ASSERT_GT(serials[i], serials[i - 1]);
        }
    }
    // Every other one goes: the rest stay, the gone ones are gone.
    for (size_t i = 0; i < images.size(); i += 2) {
        const uintptr_t at = AddressOf(images[i].get());
        images[i].reset();
        ASSERT_NE(LiveImageSerial(at), serials[i]) << i;
    }
    for (size_t i = 1; i < images.size(); i += 2) {
        ASSERT_EQ(LiveImageSerial(AddressOf(images[i].get())), serials[i]) << i;
    }
    images.clear();
    EXPECT_EQ(mmfs2::LiveImages::Count(), before);
}

// Two threads make and destroy images as fast as they can while this one
// asks about its own images, which never go: every answer is exact. The
// threads are the Windows stand-in's, as a file worker's are, so helgrind
// can follow them (see docs/host-image-library.md, "Live images").
struct Churn {
    std::atomic<bool>* stop;
    std::atomic<int64_t>* made;
    unsigned seed;
};

DWORD WINAPI ChurnImages(LPVOID parameter) {
    const Churn& churn = *static_cast<const Churn*>(parameter);
    std::mt19937 random(churn.seed);
    std::vector<std::unique_ptr<HostImage>> theirs(32);
    while (!churn.stop->load()) {
        auto& slot = theirs[random() % theirs.size()];
        if (slot) {
            slot.reset();
        } else {
            slot = std::make_unique<HostImage>();
            churn.made->fetch_add(1);
        }
    }
    return 0;
}

TEST(LiveImages, ExactWhileOtherThreadsMakeAndDestroyImages) {
    std::vector<std::unique_ptr<HostImage>> mine;
    std::vector<uint64_t> serials;
    for (int i = 0; i < 64; ++i) {
        mine.push_back(std::make_unique<HostImage>());
        serials.push_back(LiveImageSerial(AddressOf(mine.back().get())));
    }
    std::atomic<bool> stop{false};
    std::atomic<int64_t> made{0};
    Churn first{&stop, &made, 1}, second{&stop, &made, 2};
    HANDLE a = CreateThread(nullptr, 0, ChurnImages, &first, 0, nullptr);
    HANDLE b = CreateThread(nullptr, 0, ChurnImages, &second, 0, nullptr);
    ASSERT_TRUE(a && b);
    const uint64_t destructionsBefore = ImageDestructionCount();
    // Until the others made 20000 images, or for 10 s on a slow machine
    // (under helgrind).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool exact = true;
    while (exact && made.load() < 20000 && std::chrono::steady_clock::now() < end) {
        for (size_t i = 0; i < mine.size(); ++i) {
            exact = exact && LiveImageSerial(AddressOf(mine[i].get())) == serials[i];
        }
        // Under valgrind one thread runs at a time, and one that never
        // enters the kernel starves the others on a loaded machine.
        std::this_thread::yield();
    }
    stop = true;
    WaitForSingleObject(a, INFINITE);
    WaitForSingleObject(b, INFINITE);
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_TRUE(exact);
    EXPECT_GT(made.load(), 100);
    EXPECT_GT(ImageDestructionCount(), destructionsBefore);
}

}  // namespace
