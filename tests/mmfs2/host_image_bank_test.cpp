// Bank images opened by handle: the temporary image shares the bank image's
// storage for the length of the loan.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "image_test_support.h"
#include "mmfs2/mmfs2.h"

namespace {

// Tests the loan of a bank's pixels to a caller's HostImage. Each test fills a TestBank, whose
// record carries a lookup routine and the bank's address; LockBankImage takes that record and a
// handle, and UnlockBankImage ends the loan. The map owns the stored images throughout, so the
// tests check both sides: what the temporary sees or changes, and what the stored image still
// holds afterwards.
struct TestBank {
    // Holds this bank's own address, so the bank must not be copied or moved while the record is
    // in use.
    ApplicationRecord record{&TestBank::Find, this};
    std::map<uint16_t, std::unique_ptr<HostImage>> images;

    // Static so that it fits a plain function pointer; the bank comes back out of hostContext. The
    // result is a borrowed pointer, null for a handle that isn't in the map.
    static HostImage* KANVO_STDCALL Find(ApplicationRecord* application, uint16_t handle) {
        auto bank = static_cast<TestBank*>(application->hostContext);
        auto found = bank->images.find(handle);
        return found == bank->images.end() ? nullptr : found->second.get();
    }
};

TEST(BankImage, UnknownHandlesAndMissingRecordsGiveNothing) {
    TestBank bank;
    bank.images[3].reset(new HostImage);  // a bank image without pixels
    for (uint16_t handle : {0, 1, 3}) {
        HostImage temporary;
        // Starts with pixels of its own, so the IsValid check below proves that a failed lock
        // empties the temporary.
        temporary.Create(2, 2, HostImage::GetPrototype(24));
        EXPECT_FALSE(LockBankImage(&bank.record, handle, temporary)) << handle;
        EXPECT_FALSE(temporary.IsValid());
    }
    HostImage temporary;
    EXPECT_FALSE(LockBankImage(nullptr, 1, temporary));
    ApplicationRecord noRoutine{nullptr, nullptr};
    EXPECT_FALSE(LockBankImage(&noRoutine, 1, temporary));
}

TEST(BankImage, TheTemporarySharesPixelsAlphaAndTransparentColour) {
    TestBank bank;
    bank.images[5].reset(mmfs2_test::NewImage(3, 2, 0x0000FF));
    HostImage& stored = *bank.images[5];
    stored.SetTransparentColor(0x00FF00);
    ASSERT_TRUE(stored.CreateAlpha());
    // Index 4 is x 1, y 1 in a plane three pixels wide: 1 * 3 + 1.
    stored.LockAlpha()[4] = 66;

    HostImage temporary;
    ASSERT_TRUE(LockBankImage(&bank.record, 5, temporary));
    EXPECT_EQ(temporary.GetWidth(), 3);
    EXPECT_EQ(temporary.GetHeight(), 2);
    EXPECT_EQ(temporary.GetTransparentColor(), 0x00FF00u);
    EXPECT_EQ(temporary.GetPixel(2, 1), 0x0000FFu);
    ASSERT_TRUE(temporary.HasAlpha());
    EXPECT_EQ(temporary.LockAlpha()[4], 66);
    // Drawing on the temporary draws on the bank image.
    std::unique_ptr<HostImage> white(mmfs2_test::NewImage(3, 2, 0xFFFFFF));
    ASSERT_TRUE(white->CopyTo(temporary));
    EXPECT_EQ(stored.GetPixel(0, 0), 0xFFFFFFu);
    UnlockBankImage(&bank.record, 5, temporary);
    EXPECT_FALSE(temporary.IsValid());
    // The bank image keeps its storage after the loan.
    ASSERT_TRUE(stored.IsValid());
    EXPECT_EQ(stored.GetPixel(2, 1), 0xFFFFFFu);
    EXPECT_EQ(stored.LockAlpha()[4], 66);
}

// Re-creating the temporary gives it pixels of its own; the bank image stays
// as it was, and closing the loan frees only what the temporary owns.
TEST(BankImage, RecreatingTheTemporaryLeavesTheBankImageAlone) {
    TestBank bank;
    bank.images[1].reset(mmfs2_test::NewImage(4, 4, 0x00FF00));
    HostImage temporary;
    ASSERT_TRUE(LockBankImage(&bank.record, 1, temporary));
    std::unique_ptr<HostImage> scaled(new HostImage);
    ASSERT_TRUE(scaled->Clone(temporary, 8, 8));
    // Drops the borrowed pixels first; the 8 by 8 copy was made while they were still reachable.
    temporary.Delete();
    ASSERT_TRUE(temporary.Clone(*scaled, -1, -1));
    temporary.Fill(0x0000FF);
    EXPECT_EQ(bank.images[1]->GetPixel(0, 0), 0x00FF00u);
    EXPECT_EQ(bank.images[1]->GetWidth(), 4);
    UnlockBankImage(&bank.record, 1, temporary);
    EXPECT_FALSE(temporary.IsValid());
    EXPECT_EQ(bank.images[1]->GetPixel(3, 3), 0x00FF00u);
}

TEST(BankImage, ACopyOutlivesTheLoan) {
    TestBank bank;
    bank.images[2].reset(mmfs2_test::NewImage(2, 2, 0x123456));
    HostImage temporary, kept;
    ASSERT_TRUE(LockBankImage(&bank.record, 2, temporary));
    ASSERT_TRUE(kept.CopyFrom(temporary));
    UnlockBankImage(&bank.record, 2, temporary);
    // Destroys the stored image, so the check below passes only if the copy has pixels of its own.
    bank.images.clear();
    EXPECT_EQ(kept.GetPixel(1, 1), 0x123456u);
}

TEST(BankImage, TheBankImageItselfIsNotLentToItself) {
    TestBank bank;
    bank.images[4].reset(mmfs2_test::NewImage(2, 2, 0x123456));
    // Refusal must leave the target untouched here, unlike the failed locks above, because
    // emptying it would wipe the bank's own pixels.
    EXPECT_FALSE(LockBankImage(&bank.record, 4, *bank.images[4]));
    EXPECT_EQ(bank.images[4]->GetPixel(0, 0), 0x123456u);
}

}  // namespace
