// The buffer lock and raw writes through the host: the bottom-up
// normalisation, the lock's life (twice, unlock while unlocked, destroyed
// while locked), writes at the first and last byte and every write that must
// not happen, the locked forms of set and get pixel, and a lock whose image
// goes or gets a new buffer behind the object's back.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "memory_support.h"

namespace {

using namespace memory_test;

class MemoryLock : public MemoryTest {
protected:
    // Image 0 of `width` × `height`, editing and current, filled with grey.
    void OneImage(int32_t width, int32_t height) {
        AddFilled(canvas, width, height, kGrey);
        Act(act::kSetCurrentImage, {N(0)});
        ClearRedraw();
    }
    bool Locked() { return Cnd(cnd::kBufferIsLocked).routineResult != 0; }
    int32_t Address() { return Exp(exp::kBufferAddr); }
    int32_t Pitch() { return Exp(exp::kBufferPitch); }
    void Write(const void* source, int32_t offset, int32_t size) {
        Act(act::kWriteBytes, {N(AddressOf(source)), N(offset), N(size)});
    }
    // The image's pixel bytes, rows top first, each `width` × 3 bytes.
    std::vector<uint8_t> Pixels(HostImage& image) {
        std::vector<uint8_t> bytes;
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            for (int32_t x = 0; x < image.GetWidth(); ++x) {
                const uint32_t c = image.GetPixel(x, y);
                bytes.insert(bytes.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            }
        }
        return bytes;
    }
};

TEST_F(MemoryLock, ABottomUpBufferIsHandedOutFromItsLowestRow) {
    OneImage(100, 50);
    HostImage& image = *Image(0);
    ASSERT_EQ(image.GetPitch(), -300) << "the library stores 24-bit images bottom-up";
    uint8_t* top = image.LockBuffer();
    image.UnlockBuffer(top);
    EXPECT_FALSE(Locked());
    Act(act::kLockBuffer);
    EXPECT_TRUE(Locked());
    EXPECT_EQ(Pitch(), 300);
    EXPECT_EQ(Address(), AddressOf(top - 49 * 300));
    EXPECT_FALSE(Redraw()) << "locking asks for no redraw";
    // The row at the address is the bottom row of the image.
    const uint8_t bottomLeftRed = 0xEE;
    Write(&bottomLeftRed, 2, 1);
    EXPECT_EQ(image.GetPixel(0, 49), 0x8080EEu);
    // A second lock changes nothing.
    const int32_t address = Address();
    Act(act::kLockBuffer);
    EXPECT_EQ(Address(), address);
    EXPECT_EQ(Pitch(), 300);
}

TEST_F(MemoryLock, UnlockAsksForARedrawWhicheverImageIsDisplayed) {
    OneImage(10, 10);
    AddImage(5, 5);
    Act(act::kSetCurrentImage, {N(1)});
    ClearRedraw();
    Act(act::kLockBuffer);
    Act(act::kUnlockBuffer);
    EXPECT_TRUE(Redraw());
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Address(), 0);
    EXPECT_EQ(Pitch(), 0);
    // Unlocking again does nothing, and asks for nothing.
    ClearRedraw();
    Act(act::kUnlockBuffer);
    EXPECT_FALSE(Redraw());
}

TEST_F(MemoryLock, NothingLockedWithoutAUsableEditingImageOrWhileAFileOperationRuns) {
    Act(act::kLockBuffer);
    EXPECT_FALSE(Locked()) << "no editing image";
    AddImage(0, 0);
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kLockBuffer);
    EXPECT_FALSE(Locked()) << "an image without pixels";
    OneImage(4, 4);
    host_test::SetFileWorker(rd, true);
    Act(act::kLockBuffer);
    host_test::SetFileWorker(rd, false);
    EXPECT_FALSE(Locked());
    Act(act::kLockBuffer);
    ASSERT_TRUE(Locked());
    host_test::SetFileWorker(rd, true);
    Act(act::kUnlockBuffer);
    const uint8_t byte = 0x11;
    Write(&byte, 0, 1);
    EXPECT_TRUE(Locked()) << "the condition only reads";
    host_test::SetFileWorker(rd, false);
    EXPECT_EQ(Image(1)->GetPixel(0, 0), kGrey);
}

TEST_F(MemoryLock, RawWritesAtTheFirstAndTheLastByteOfTheBuffer) {
    OneImage(7, 3);  // rows of 21 bytes padded to 24
    Act(act::kLockBuffer);
    const int32_t pitch = Pitch();
    ASSERT_EQ(pitch, 24);
    const int32_t bytes = 3 * pitch;
    const uint8_t first = 0x12, last = 0x34;
    Write(&first, 0, 1);
    Write(&last, bytes - 1, 1);  // the last padding byte of the top row
    EXPECT_EQ(AtAddress(Address())[0], first);
    EXPECT_EQ(AtAddress(Address())[bytes - 1], last);
    EXPECT_EQ(Image(0)->GetPixel(0, 2), 0x128080u) << "blue of the bottom-left pixel";
    // Every pixel but that one is untouched.
    std::vector<uint8_t> pixels = Pixels(*Image(0));
    pixels[2 * 21 + 0] = 0x80;
    for (uint8_t b : pixels) ASSERT_EQ(b, 0x80);
    EXPECT_FALSE(Redraw()) << "a write asks for no redraw";
}

TEST_F(MemoryLock, AWholeBufferWriteAndEveryWriteThatDoesNotFit) {
    OneImage(5, 4);  // pitch 16, 64 bytes
    Act(act::kLockBuffer);
    const int32_t bytes = 4 * Pitch();
    std::vector<uint8_t> source(size_t(bytes) + 16);
    std::iota(source.begin(), source.end(), uint8_t(1));
    uint8_t* buffer = AtAddress(Address());
    const std::vector<uint8_t> before(buffer, buffer + bytes);
    struct Case {
        const char* what;
        int32_t offset, size;
    };
    const Case refused[] = {{"size 0", 0, 0},
                            {"whole buffer from offset 4", 4, -1},
                            {"one byte past the end", bytes, 1},
                            {"two bytes over the end", bytes - 1, 2},
                            {"a negative offset", -1, 2},
                            {"larger than the buffer", 0, bytes + 1},
                            {"offset and size wrapping", INT32_MAX, INT32_MAX},
                            {"the lowest offset", INT32_MIN, 16},
                            {"any negative size from offset 1", 1, INT32_MIN}};
    for (const Case& c : refused) {
        Write(source.data(), c.offset, c.size);
        ASSERT_EQ(std::vector<uint8_t>(buffer, buffer + bytes), before) << c.what;
    }
    // A size of -1 is the whole buffer.
    Write(source.data(), 0, -1);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + bytes),
              std::vector<uint8_t>(source.begin(), source.begin() + bytes));
}

TEST_F(MemoryLock, NoSourceInTheLowestPagesOrAcrossTheEndOfTheAddressSpace) {
    OneImage(5, 4);
    Act(act::kLockBuffer);
    uint8_t* buffer = AtAddress(Address());
    const std::vector<uint8_t> before(buffer, buffer + 64);
    for (int32_t source : {0, 1, 0xFFFF, int32_t(0xFFFFFFFF), int32_t(0xFFFFFFF0)}) {
        Act(act::kWriteBytes, {N(source), N(0), N(32)});
        ASSERT_EQ(std::vector<uint8_t>(buffer, buffer + 64), before) << source;
    }
}

TEST_F(MemoryLock, ASourceInsideTheBufferIsCopiedAsOneBlock) {
    OneImage(5, 4);
    Act(act::kLockBuffer);
    const int32_t bytes = 4 * Pitch();
    uint8_t* buffer = AtAddress(Address());
    for (int32_t i = 0; i < bytes; ++i) buffer[i] = uint8_t(i);
    std::vector<uint8_t> expected(buffer, buffer + bytes);
    memmove(expected.data() + 3, expected.data(), size_t(bytes - 3));
    Act(act::kWriteBytes, {N(Address()), N(3), N(bytes - 3)});
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + bytes), expected);
}

TEST_F(MemoryLock, TheLockStaysOnItsImageWhenTheEditingImageChanges) {
    OneImage(6, 10);
    AddFilled(canvas, 6, 5, kGrey);  // image 1 now edits
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kLockBuffer);
    const int32_t address = Address();
    Act(act::kSetEditingImage, {N(1)});
    EXPECT_EQ(Address(), address);
    // The whole-buffer size is the editing image's height: 5 of the locked
    // image's 10 rows.
    std::vector<uint8_t> source(size_t(10 * Pitch()), 0x21);
    Write(source.data(), 0, -1);
    EXPECT_EQ(Image(0)->GetPixel(0, 9), 0x212121u) << "the lowest row in memory";
    EXPECT_EQ(Image(0)->GetPixel(0, 5), 0x212121u);
    EXPECT_EQ(Image(0)->GetPixel(0, 4), kGrey);
    EXPECT_EQ(Image(1)->GetPixel(0, 0), kGrey);
    Act(act::kUnlockBuffer);
    EXPECT_FALSE(Locked());
}

TEST_F(MemoryLock, SetAndGetPixelUseTheLockedFormsWhileLocked) {
    OneImage(8, 8);
    Act(act::kSetClipRect, {N(0), N(0), N(4), N(4)});
    Act(act::kSetPixel, {N(6), N(6), C(kRed)});
    EXPECT_EQ(Image(0)->GetPixel(6, 6), kGrey) << "outside the clipping rectangle";
    Act(act::kLockBuffer);
    ClearRedraw();
    Act(act::kSetPixel, {N(6), N(6), C(kRed)});
    EXPECT_EQ(Image(0)->GetPixel(6, 6), kRed) << "the locked form knows no clipping";
    EXPECT_TRUE(Redraw()) << "and still asks for a redraw of the displayed image";
    // Outside the image nothing is written, locked or not.
    for (int32_t v : HostileInts()) {
        Act(act::kSetPixel, {N(v), N(2), C(kBlue)});
        Act(act::kSetPixel, {N(2), N(v), C(kBlue)});
        EXPECT_EQ(Exp(exp::kRGBAt, Ints({v, 2})), 0) << v;
    }
    // Reads see what raw writes put in the buffer.
    const uint8_t bgr[3] = {0x01, 0x02, 0x03};
    Write(bgr, 7 * Pitch() + 3, 3);  // row 7 from the top row is the image's row 0
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({1, 0})), 0x010203);
    EXPECT_EQ(Exp(exp::kRedAt, Ints({1, 0})), 3);
}

TEST_F(MemoryLock, DestroyedWhileLocked) {
    auto f = host_test::RuntimeFrame({40, 40, kGrey});
    ASSERT_TRUE(f);
    host::KanvoPlacement placement;
    placement.name = "Locked";
    placement.edit.blankWidth = placement.edit.blankHeight = 8;
    const ObjectId object = f->AddKanvo(placement);
    f->CallAction(object, act::kLockBuffer);
    EXPECT_NE(f->CallExpression(object, exp::kBufferAddr).AsInt(), 0);
    f.reset();  // unlocks, then releases the images; the sanitizers watch
}

// Deleting the locked image, or every image, hands its buffer back first.
TEST_F(MemoryLock, DeletingTheLockedImageDropsTheLock) {
    for (int32_t deletion : {act::kDeleteImage, act::kDeleteAllImages}) {
        SCOPED_TRACE(deletion);
        OneImage(4, 4);
        Act(act::kLockBuffer);
        ASSERT_TRUE(Locked());
        if (deletion == act::kDeleteImage) {
            Act(deletion, {N(0)});
        } else {
            Act(deletion);
        }
        EXPECT_FALSE(Locked());
        EXPECT_EQ(Address(), 0);
        EXPECT_EQ(Pitch(), 0);
        EXPECT_EQ(Count(), 0);
    }
}

// The object locked a referenced image; the image's owner then deletes it,
// or gives it a new buffer. The lock is dropped: no write lands in memory
// the image no longer owns, and nothing is handed back to a gone image.
TEST_F(MemoryLock, ALockWhoseImageGoesIsDropped) {
    AddFilled(other, 6, 6, kBlue);
    Act(act::kSetSelectNewImages, {N(1)});
    Act(act::kAddImageReference, {N(AddressOfImage(other, 0))});
    Act(act::kLockBuffer);
    ASSERT_TRUE(Locked());
    ActOn(other, act::kDeleteImage, {N(0)});
    const uint8_t bytes[16] = {};
    Write(bytes, 0, 16);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Address(), 0);
    EXPECT_EQ(Pitch(), 0);
    Act(act::kUnlockBuffer);
    EXPECT_EQ(ExpOf(other, exp::kImageCount), 0);
}

TEST_F(MemoryLock, ALockWhoseImageGetsANewBufferIsDropped) {
    AddFilled(other, 6, 6, kBlue);
    Act(act::kSetSelectNewImages, {N(1)});
    Act(act::kAddImageReference, {N(AddressOfImage(other, 0))});
    Act(act::kLockBuffer);
    ASSERT_TRUE(Locked());
    // The owner resizes it: the object's address is now none of its.
    ActOn(other, act::kResizeImage, {N(40), N(30)});
    ASSERT_EQ(OtherImage(0)->GetWidth(), 40);
    std::vector<uint8_t> source(100, 0x55);
    Write(source.data(), 0, 100);
    EXPECT_FALSE(Locked());
    for (int32_t y : {0, 29}) EXPECT_EQ(OtherImage(0)->GetPixel(0, y), kBlue) << y;
    // A new lock takes the new buffer.
    Act(act::kLockBuffer);
    EXPECT_TRUE(Locked());
    EXPECT_EQ(Pitch(), 120);
}

}  // namespace
