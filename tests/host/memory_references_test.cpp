// Image references and the blits by binary address, through the host: the
// role bookkeeping of adding and inserting references, copies into a slot
// (a reference's copy overwrites the referenced image), pointing a
// reference elsewhere, the reference state, references never released, swaps
// of owned images with references; a reference whose image its owner
// deleted; two owners of one image; and every address that must be refused.
#include <gtest/gtest.h>

#include <memory>

#include "memory_support.h"

namespace {

using namespace memory_test;

class MemoryReferences : public MemoryTest {
protected:
    // Other holds one image of `width` × `height` in `colour`; its address.
    int32_t ForeignImage(int32_t width, int32_t height, uint32_t colour) {
        AddFilled(other, width, height, colour);
        return AddressOfImage(other, ExpOf(other, exp::kImageCount) - 1);
    }
    void AddReference(int32_t address) { Act(act::kAddImageReference, {N(address)}); }
};

// ---- Adding and inserting -----------------------------------------------------------

TEST_F(MemoryReferences, AddingAReferenceWithoutSelectingIt) {
    AddNumberedImages(2, 0, 1);
    const int32_t address = ForeignImage(30, 20, kBlue);
    AddReference(address);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Last(), 2);
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Redraw());
    EXPECT_EQ(Image(2), OtherImage(0)) << "the image itself, not a copy";
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({2})), 30);
    EXPECT_EQ(host_test::ImageCountOf(rd), 3);
}

TEST_F(MemoryReferences, AddingAReferenceThatBecomesTheEditingImage) {
    AddNumberedImages(1, 0, -1);
    Act(act::kSetSelectNewImages, {N(1)});
    AddReference(ForeignImage(30, 20, kBlue));
    EXPECT_EQ(Edit(), 1);
    EXPECT_EQ(Exp(exp::kWidth), 30);
    EXPECT_TRUE(Redraw());
    // Drawing on it draws on Other's image.
    Act(act::kClearWithColor, {C(kRed)});
    EXPECT_EQ(PixelAt(*OtherImage(0), 5, 5), kRed);

    // Inserted before the displayed image: the current index moves up with
    // it, the new reference edits.
    Act(act::kSetCurrentImage, {N(1)});
    ClearRedraw();
    HostImage* displayed = OtherImage(0);
    ActOn(other, act::kAddImage, {N(9), N(9)});
    Act(act::kInsertImageReference, {N(1), N(AddressOfImage(other, 1))});
    EXPECT_EQ(Edit(), 1);
    EXPECT_EQ(Current(), 2) << "the current index moved up with its image";
    EXPECT_EQ(Displayed(), displayed);
    EXPECT_TRUE(Redraw());
}

TEST_F(MemoryReferences, InsertingAReferenceMovesTheRolesWithTheirImages) {
    AddNumberedImages(3, 2, 0);
    HostImage* editing = Image(2);
    HostImage* current = Image(0);
    Act(act::kInsertImageReference, {N(0), N(ForeignImage(8, 8, kBlue))});
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Edit(), 3);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Last(), 0);
    EXPECT_EQ(Image(3), editing);
    EXPECT_EQ(Displayed(), current);
    EXPECT_EQ(Exp(exp::kWidth), 12);
    // At the count it appends; past it, or before 0, nothing.
    Act(act::kInsertImageReference, {N(4), N(AddressOfImage(other, 0))});
    EXPECT_EQ(Count(), 5);
    EXPECT_EQ(Last(), 4);
    EXPECT_EQ(Image(4), OtherImage(0));
    for (int32_t at : {6, -1, INT32_MIN, INT32_MAX}) {
        Act(act::kInsertImageReference, {N(at), N(AddressOfImage(other, 0))});
        EXPECT_EQ(Count(), 5) << at;
    }
}

TEST_F(MemoryReferences, AReferenceToAnImageWithoutPixelsIsKept) {
    ActOn(other, act::kAddImage, {N(0), N(0)});
    Act(act::kSetSelectNewImages, {N(1)});
    AddReference(AddressOf(OtherImage(0)));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(host_test::EditReadyOf(rd), 0);
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 0);
}

// ---- Copies ------------------------------------------------------------------------------

TEST_F(MemoryReferences, ACopyIntoTheDisplayedSlotTakesTheImagesSize) {
    AddNumberedImages(2, 0, 1);
    const int32_t address = ForeignImage(64, 64, kBlue);
    Act(act::kCopyImageFromBinaryKanvo, {N(1), N(address)});
    EXPECT_EQ(frame->CallExpression(canvas, exp::kCurrentWidth).AsInt(), 64);
    EXPECT_EQ(frame->CallExpression(canvas, exp::kCurrentHeight).AsInt(), 64);
    EXPECT_TRUE(Redraw());
    EXPECT_NE(Image(1), OtherImage(0)) << "a copy";
    EXPECT_EQ(PixelAt(*Image(1), 63, 63), kBlue);
    // Into the editing slot: the role follows and the image is ready.
    ClearRedraw();
    Act(act::kCopyImageFromBinaryKanvo, {N(0), N(address)});
    EXPECT_EQ(Exp(exp::kWidth), 64);
    EXPECT_FALSE(Redraw());
    // Out of range or while a file operation runs: nothing.
    for (int32_t index : {2, -1, INT32_MAX}) {
        Act(act::kCopyImageFromBinaryKanvo, {N(index), N(address)});
        EXPECT_EQ(Count(), 2) << index;
    }
    host_test::SetFileWorker(rd, true);
    ActOn(other, act::kClearWithColor, {C(kRed)});
    Act(act::kCopyImageFromBinaryKanvo, {N(0), N(address)});
    host_test::SetFileWorker(rd, false);
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kBlue);
}

TEST_F(MemoryReferences, ACopyIntoAReferenceOverwritesTheReferencedImage) {
    const int32_t theirs = ForeignImage(10, 10, kBlue);
    AddReference(theirs);
    AddFilled(canvas, 20, 5, kRed);  // a source of another size
    Act(act::kCopyImageFromBinaryKanvo, {N(0), N(AddressOfImage(canvas, 1))});
    EXPECT_EQ(OtherImage(0)->GetWidth(), 20);
    EXPECT_EQ(PixelAt(*OtherImage(0), 19, 4), kRed);
    EXPECT_EQ(Image(0), OtherImage(0)) << "still a reference to the same image";
    // A reference copied from its own image: nothing to do.
    Act(act::kCopyImageFromBinaryKanvo, {N(0), N(theirs)});
    EXPECT_EQ(OtherImage(0)->GetWidth(), 20);
}

// ---- Pointing a reference elsewhere, the reference state ---------------------------------

TEST_F(MemoryReferences, SettingTheAddressOfAReferenceAndOfAnOwnedSlot) {
    AddNumberedImages(1, -1, -1);
    const int32_t first = ForeignImage(8, 8, kBlue);
    const int32_t second = ForeignImage(9, 9, kGreen);
    AddReference(first);
    Act(act::kSetEditingImage, {N(1)});
    Act(act::kSetCurrentImage, {N(1)});
    ClearRedraw();
    Act(act::kSetImageAddress, {N(1), N(second)});
    EXPECT_EQ(Image(1), OtherImage(1));
    EXPECT_EQ(Exp(exp::kWidth), 9);
    EXPECT_EQ(Displayed(), OtherImage(1));
    EXPECT_FALSE(Redraw());
    Act(act::kClearWithColor, {C(kRed)});
    EXPECT_EQ(PixelAt(*OtherImage(1), 0, 0), kRed) << "drawing goes to the new image";
    EXPECT_EQ(PixelAt(*OtherImage(0), 0, 0), kBlue);
    // An owned slot keeps its own image.
    HostImage* owned = Image(0);
    Act(act::kSetImageAddress, {N(0), N(second)});
    EXPECT_EQ(Image(0), owned);
    // An address where no image lives: nothing.
    Act(act::kSetImageAddress, {N(1), N(AddressOf(otherRd))});
    EXPECT_EQ(Image(1), OtherImage(1));
}

TEST_F(MemoryReferences, TheReferenceStateDecidesWhoReleasesTheImage) {
    // An owned image made a reference outlives its slot; the test then
    // releases it.
    AddNumberedImages(1, -1, -1);
    const int32_t mine = AddressOfImage(canvas, 0);
    Act(act::kSetReferenceState, {N(0), N(1)});
    Act(act::kDeleteImage, {N(0)});
    EXPECT_EQ(Count(), 0);
    ASSERT_TRUE(Lives(mine));
    std::unique_ptr<HostImage> orphan(AtAddress<HostImage>(mine));

    // A reference made owned is released with its slot.
    auto given = std::make_unique<HostImage>();
    given->Create(4, 4, HostImage::GetPrototype(24));
    const int32_t address = AddressOf(given.get());
    AddReference(address);
    Act(act::kSetReferenceState, {N(0), N(0)});
    Act(act::kDeleteImage, {N(0)});
    EXPECT_FALSE(Lives(address));
    (void)given.release();  // the object destroyed it

    // Any state but 0 makes a reference; nothing for an image without pixels.
    auto kept = std::make_unique<HostImage>();
    kept->Create(4, 4, HostImage::GetPrototype(24));
    AddReference(AddressOf(kept.get()));
    Act(act::kSetReferenceState, {N(0), N(-5)});
    ActOn(other, act::kAddImage, {N(0), N(0)});
    AddReference(AddressOf(OtherImage(0)));
    Act(act::kSetReferenceState, {N(1), N(0)});
    Act(act::kDeleteAllImages);
    EXPECT_TRUE(Lives(AddressOf(kept.get())));
    EXPECT_TRUE(Lives(AddressOf(OtherImage(0))));
}

TEST_F(MemoryReferences, DeletingAReferenceNeverReleasesItsImage) {
    const int32_t theirs = ForeignImage(8, 8, kBlue);
    AddReference(theirs);
    AddReference(theirs);
    Act(act::kDeleteImage, {N(0)});
    EXPECT_TRUE(Lives(theirs));
    Act(act::kDeleteAllImages);
    EXPECT_TRUE(Lives(theirs));
    EXPECT_EQ(PixelAt(*OtherImage(0), 7, 7), kBlue);
}

// The swaps the image list left open: an owned image and a reference trade
// places, each keeping its owned state.
TEST_F(MemoryReferences, SwappedWithAReferenceEachSlotKeepsItsState) {
    AddNumberedImages(1, 0, 0);
    const int32_t mine = AddressOfImage(canvas, 0);
    const int32_t theirs = ForeignImage(8, 8, kBlue);
    AddReference(theirs);
    Act(act::kSwapImages, {N(0), N(1)});
    EXPECT_EQ(Image(0), OtherImage(0));
    EXPECT_EQ(Exp(exp::kWidth), 10) << "the editing role stays on its image, now at 1";
    // Deleting the position that now holds the owned image destroys it; the
    // referenced one survives.
    Act(act::kDeleteImage, {N(1)});
    EXPECT_FALSE(Lives(mine));
    EXPECT_TRUE(Lives(theirs));
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(Exp(exp::kWidth), 8) << "the editing role moved onto the reference";

    // The other way: deleting the reference's new position releases nothing.
    AddNumberedImages(1, -1, -1);
    const int32_t second = AddressOfImage(canvas, 1);
    Act(act::kSwapImages, {N(0), N(1)});
    Act(act::kDeleteImage, {N(1)});
    EXPECT_TRUE(Lives(theirs));
    EXPECT_TRUE(Lives(second));
    EXPECT_EQ(Image(0), AtAddress<HostImage>(second));
}

// ---- The blits by binary address --------------------------------------------------------

TEST_F(MemoryReferences, BlitsFromAndOntoAnImageByAddress) {
    const int32_t theirs = ForeignImage(4, 4, kBlue);
    AddFilled(canvas, 8, 8, kWhite);
    Act(act::kSetCurrentImage, {N(0)});
    ClearRedraw();
    Act(act::kSetBlitDestPosition, {N(3), N(3)});
    Act(act::kBlitBinaryKanvo, {N(theirs)});
    EXPECT_EQ(PixelAt(*Image(0), 2, 2), kWhite);
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), kBlue);
    EXPECT_EQ(PixelAt(*Image(0), 7, 7), kWhite);
    EXPECT_TRUE(Redraw());
    // Onto it: the editing image at (3, 3) of Other's image; nobody redraws.
    ClearRedraw();
    ActOn(other, act::kSkipRedraw);
    Act(act::kClearWithColor, {C(kRed)});
    ClearRedraw();
    Act(act::kBlitOntoBinaryKanvo, {N(theirs)});
    EXPECT_EQ(PixelAt(*OtherImage(0), 2, 2), kBlue);
    EXPECT_EQ(PixelAt(*OtherImage(0), 3, 3), kRed);
    EXPECT_FALSE(Redraw());
    EXPECT_FALSE(OtherRedraw());
    // The editing image onto itself by its own address.
    Act(act::kSetBlitDestPosition, {N(1), N(0)});
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kSetPixel, {N(0), N(0), C(kGreen)});
    Act(act::kSetBlitTransparent, {N(0)});
    Act(act::kBlitBinaryKanvo, {N(Exp(exp::kBinaryAddr))});
    EXPECT_EQ(PixelAt(*Image(0), 1, 0), kGreen);
}

// ---- A reference whose image its owner deleted ------------------------------------------

// Object Other deletes the image Canvas refers to: the slot stays, reads as
// a slot without pixels, and no routine touches the freed image.
TEST_F(MemoryReferences, AReferenceWhoseImageWasDeletedReadsAsASlotWithoutPixels) {
    AddNumberedImages(1, -1, -1);
    const int32_t theirs = ForeignImage(8, 8, kBlue);
    Act(act::kSetSelectNewImages, {N(1)});
    AddReference(theirs);  // image 1, editing
    Act(act::kSetCurrentImage, {N(1)});
    ASSERT_EQ(Displayed(), OtherImage(0));
    ActOn(other, act::kDeleteImage, {N(0)});
    ASSERT_FALSE(Lives(theirs));
    // New images of the owner may take the freed address: the slot still
    // names nothing.
    for (int i = 0; i < 20; ++i) ActOn(other, act::kAddImage, {N(8), N(8)});
    ClearRedraw();

    EXPECT_EQ(Count(), 2) << "it counts";
    EXPECT_EQ(Edit(), 1);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Exp(exp::kWidth), 0);
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({1})), 0);
    EXPECT_EQ(Exp(exp::kImgHeight, Ints({1})), 0);
    EXPECT_EQ(Exp(exp::kImgBinaryAddr, Ints({1})), 0);
    EXPECT_EQ(Exp(exp::kBinaryAddr), 0);
    EXPECT_EQ(host_test::ImageOf(rd, 1), nullptr);
    EXPECT_EQ(Displayed(), nullptr) << "shown as no image";
    // Drawing into it, reading it, copying and blitting from or into it: nothing.
    Act(act::kClearWithColor, {C(kRed)});
    Act(act::kSetPixel, {N(1), N(1), C(kRed)});
    Act(act::kDrawRectangle, {N(0), N(0), N(5), N(5), C(kRed), N(1), C(kRed)});
    Act(act::kLockBuffer);
    Act(act::kExportOverlay);
    // The routines that give an image without pixels pixels of its own.
    Act(act::kResizeImage, {N(20), N(20)});
    Act(act::kLoadImage, {Param::FileName(Expr::String("/nonexistent/a.png")), Param::String("")});
    Act(act::kLoadFromClipboard);
    Act(act::kSaveImage, {Param::FileName(Expr::String("/nonexistent/b.png")), Param::String("")});
    Act(act::kSaveToClipboard);
    EXPECT_EQ(Cnd(cnd::kBufferIsLocked).routineResult, 0);
    EXPECT_EQ(Exp(exp::kOvlAddress), 0);
    EXPECT_EQ(Exp(exp::kRGBAt, Ints({1, 1})), 0);
    EXPECT_EQ(Exp(exp::kImgRGBAt, Ints({1, 1, 1})), 0);
    Act(act::kCopyImage, {N(0), N(1)});
    Act(act::kCopyImage, {N(1), N(0)});
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kBlitImage, {N(1)});
    Act(act::kBlitOntoImage, {N(1)});
    Act(act::kSwapImages, {N(0), N(1)});
    Act(act::kCopyImageFromBinaryKanvo, {N(1), N(AddressOfImage(other, 0))});
    Act(act::kSetReferenceState, {N(1), N(0)});
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({0})), 10) << "image 0 untouched";
    EXPECT_EQ(PixelAt(*Image(0), 0, 0), kBlack);
    EXPECT_FALSE(Redraw());

    // It can be pointed at a live image again...
    Act(act::kSetImageAddress, {N(1), N(AddressOfImage(other, 3))});
    EXPECT_EQ(Exp(exp::kImgWidth, Ints({1})), 8);
    EXPECT_EQ(Displayed(), OtherImage(3));
    ActOn(other, act::kDeleteImage, {N(3)});
    // ... or deleted, like any slot.
    Act(act::kDeleteImage, {N(1)});
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Displayed(), Image(0));
}

// "Set reference state" 0 on a reference makes two owners of one image.
// Whichever releases it first, the other finds it gone and does not
// release it again.
TEST_F(MemoryReferences, TwoOwnersOfOneImageReleaseItOnce) {
    for (bool referrerFirst : {true, false}) {
        const int32_t theirs = ForeignImage(8, 8, kBlue);
        const int32_t index = ExpOf(other, exp::kImageCount) - 1;
        AddReference(theirs);
        Act(act::kSetReferenceState, {N(Count() - 1), N(0)});
        if (referrerFirst) {
            Act(act::kDeleteImage, {N(Count() - 1)});
            EXPECT_FALSE(Lives(theirs));
            EXPECT_EQ(ExpOf(other, exp::kImgWidth, Ints({index})), 0);
            ActOn(other, act::kClearWithColor, {C(kRed)});
            ActOn(other, act::kDeleteImage, {N(index)});  // a gone slot goes
            EXPECT_EQ(ExpOf(other, exp::kImageCount), index);
        } else {
            ActOn(other, act::kDeleteImage, {N(index)});
            EXPECT_FALSE(Lives(theirs));
            Act(act::kDeleteImage, {N(Count() - 1)});
        }
        EXPECT_EQ(Count(), 0);
    }
    // Both objects are destroyed with the frame: nothing is freed twice.
}

TEST_F(MemoryReferences, ObjectsDestroyedWithReferencesToEachOthersImages) {
    AddFilled(canvas, 4, 4, kRed);
    AddFilled(other, 4, 4, kBlue);
    Act(act::kAddImageReference, {N(AddressOfImage(other, 0))});
    ActOn(other, act::kAddImageReference, {N(AddressOfImage(canvas, 0))});
    Act(act::kSetReferenceState, {N(1), N(0)});
    ActOn(other, act::kSetReferenceState, {N(1), N(0)});
    frame.reset();  // each image released once, whichever object goes first
}

// ---- Addresses that must be refused ------------------------------------------------------

TEST_F(MemoryReferences, EveryAddressThatNamesNoLiveImageIsRefused) {
    AddFilled(canvas, 8, 8, kWhite);
    AddFilled(other, 8, 8, kBlue);
    Act(act::kSetCurrentImage, {N(0)});
    // An image that another object just deleted, and one freed outright.
    ActOn(other, act::kAddImage, {N(8), N(8)});
    const int32_t deleted = AddressOfImage(other, 1);
    ActOn(other, act::kDeleteImage, {N(1)});
    int32_t freed;
    {
        auto image = std::make_unique<HostImage>();
        image->Create(8, 8, HostImage::GetPrototype(24));
        freed = AddressOf(image.get());
    }
    ActOn(other, act::kExportOverlay);
    const int32_t block = ExpOf(other, exp::kOvlAddress);
    const std::string text(64, 'k');
    auto heap = std::make_unique<uint8_t[]>(64);
    const std::pair<const char*, int32_t> refused[] = {
        {"0", 0},
        {"1", 1},
        {"0xFFFFFFFF", int32_t(0xFFFFFFFF)},
        {"a freed image", freed},
        {"an image another object deleted", deleted},
        {"a RunData", AddressOf(otherRd)},
        {"a string", AddressOf(text.c_str())},
        {"a heap block", AddressOf(heap.get())},
        {"an Overlay block", block},
        {"the middle of an image", AddressOfImage(other, 0) + 2},
        {"the 24-bit prototype", AddressOf(HostImage::GetPrototype(24))},
    };
    ClearRedraw();
    for (auto [what, address] : refused) {
        Act(act::kSetEditingImage, {N(0)});
        ClearRedraw();
        Act(act::kBlitBinaryKanvo, {N(address)});
        Act(act::kBlitOntoBinaryKanvo, {N(address)});
        Act(act::kAddImageReference, {N(address)});
        Act(act::kInsertImageReference, {N(0), N(address)});
        Act(act::kCopyImageFromBinaryKanvo, {N(0), N(address)});
        AddReference(AddressOfImage(other, 0));
        Act(act::kSetImageAddress, {N(1), N(address)});
        EXPECT_EQ(Image(1), OtherImage(0)) << what;
        Act(act::kDeleteImage, {N(1)});
        EXPECT_EQ(Count(), 1) << what;
        EXPECT_EQ(PixelAt(*Image(0), 3, 3), kWhite) << what;
        EXPECT_EQ(Image(0)->GetWidth(), 8) << what;
        EXPECT_EQ(PixelAt(*OtherImage(0), 3, 3), kBlue) << what;
        EXPECT_FALSE(Redraw()) << what;
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

}  // namespace
