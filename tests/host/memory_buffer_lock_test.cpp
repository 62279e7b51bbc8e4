// The buffer lock through the host, by number: the lowest address and a
// positive pitch for a bottom-up buffer, one lock at a time, the unlock's
// redraw, and the state read back by C15, E33 and E34.
#include <gtest/gtest.h>

#include "images_support.h"

namespace {

using namespace images_test;

class BufferLockTest : public ImagesTest {};

TEST_F(BufferLockTest, LockNormalisesABottomUpBuffer) {
    AddImage(100, 50);
    Act(act::kSetEditingImage, {N(0)});
    HostImage& image = *Image(0);
    uint8_t* top = image.LockBuffer();
    ASSERT_EQ(image.GetPitch(), -300);
    image.UnlockBuffer(top);
    EXPECT_FALSE(Cnd(cnd::kBufferIsLocked).truth);
    Act(act::kLockBuffer);
    EXPECT_TRUE(Cnd(cnd::kBufferIsLocked).truth);
    EXPECT_EQ(Exp(exp::kBufferPitch), 300);
    EXPECT_EQ(uintptr_t(uint32_t(Exp(exp::kBufferAddr))), uintptr_t(top - 49 * 300));
    // A second lock does nothing.
    Act(act::kLockBuffer);
    EXPECT_EQ(uintptr_t(uint32_t(Exp(exp::kBufferAddr))), uintptr_t(top - 49 * 300));
}

TEST_F(BufferLockTest, UnlockRequestsARedrawWhateverIsDisplayed) {
    AddImage(4, 4);
    AddImage(4, 4);
    Act(act::kSetCurrentImage, {N(0)});
    Act(act::kSetEditingImage, {N(1)});
    Act(act::kUnlockBuffer);  // nothing locked: nothing happens
    ClearRedraw();
    Act(act::kUnlockBuffer);
    EXPECT_FALSE(Redraw());
    Act(act::kLockBuffer);
    EXPECT_FALSE(Redraw());
    Act(act::kUnlockBuffer);
    EXPECT_TRUE(Redraw());
    EXPECT_FALSE(Cnd(cnd::kBufferIsLocked).truth);
    EXPECT_EQ(Exp(exp::kBufferAddr), 0);
    EXPECT_EQ(Exp(exp::kBufferPitch), 0);
}

TEST_F(BufferLockTest, NothingLocksWithoutAUsableEditingImage) {
    Act(act::kLockBuffer);
    EXPECT_FALSE(Cnd(cnd::kBufferIsLocked).truth);
    AddImage(4, 4);
    Act(act::kSetEditingImage, {N(0)});
    host_test::SetFileWorker(rd, true);
    Act(act::kLockBuffer);
    host_test::SetFileWorker(rd, false);
    EXPECT_FALSE(Cnd(cnd::kBufferIsLocked).truth);
    // Deleting the locked image hands its buffer back first.
    Act(act::kLockBuffer);
    ASSERT_TRUE(Cnd(cnd::kBufferIsLocked).truth);
    Act(act::kDeleteImage, {N(0)});
    EXPECT_FALSE(Cnd(cnd::kBufferIsLocked).truth);
    EXPECT_EQ(Exp(exp::kBufferAddr), 0);
}

}  // namespace
