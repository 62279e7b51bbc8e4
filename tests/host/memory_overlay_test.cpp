// The Overlay export and the image addresses through the host: the block's
// layout byte by byte, E7, E52, E53, the blits from and onto an Overlay
// block, and the blocks that must be refused (replaced, of a destroyed
// object, whose image went, anything that is not a block).
#include <gtest/gtest.h>

#include "memory/overlay.h"
#include "memory_support.h"

namespace {

using namespace memory_test;

// The checks read an exported block as raw bytes at byte offsets, through the address that the
// expression returns as an int32_t. Such an address holds only until the object exports again or
// is destroyed.
class MemoryOverlay : public MemoryTest {
protected:
    // Copying four bytes avoids reading the block through a cast pointer, so any byte offset works
    // whatever its alignment.
    uint32_t Word(int32_t block, size_t offset) {
        uint32_t value;
        memcpy(&value, AtAddress(block) + offset, 4);
        return value;
    }
    uint16_t Half(int32_t block, size_t offset) {
        uint16_t value;
        memcpy(&value, AtAddress(block) + offset, 2);
        return value;
    }
    // Returns a reference into the live record, so what a test assigns through it is what the next
    // export picks up.
    HostObjectHeader& Header(void* record) { return *static_cast<HostObjectHeader*>(record); }
};

TEST_F(MemoryOverlay, NoBlockBeforeTheFirstExport) {
    EXPECT_EQ(Exp(exp::kOvlAddress), 0);
    AddFilled(canvas, 4, 4, kRed);
    EXPECT_EQ(Exp(exp::kOvlAddress), 0);
    Act(act::kExportOverlay);
    const int32_t block = Exp(exp::kOvlAddress);
    ASSERT_NE(block, 0);
    // The word at 360 ties the block to its image: it has to equal the address that the editing
    // image reports by itself.
    EXPECT_EQ(int32_t(Word(block, 360)), Exp(exp::kBinaryAddr));
    EXPECT_EQ(Exp(exp::kBinaryAddr), AddressOf(Image(0)));
    EXPECT_FALSE(Redraw()) << "an export asks for no redraw";
}

TEST_F(MemoryOverlay, TheBlockIsLaidOutAsAnOverlayRecord) {
    AddFilled(canvas, 640, 480, kRed);
    AddImage(3, 3);
    // Image 0 is selected explicitly, so the block must show 640 by 480 and index 0 and nothing of
    // the 3 by 3 image.
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kUseAbsoluteCoords, {N(1)});
    HostObjectHeader& header = Header(rd);
    // One field feeds two words of the block: the transparent flag becomes the 1 at 672, and the
    // colour is left without the flag as 0xABCD at 676.
    header.displayFlags = kDisplayTransparent | 0x0000ABCD;
    // A negative value shows that the parameter arrives with its sign bits: -77 is expected at 680
    // as 0xFFFFFFB3.
    header.inkEffectParam = -77;
    Act(act::kExportOverlay);
    const int32_t block = Exp(exp::kOvlAddress);
    ASSERT_NE(block, 0);
    const uint8_t* record = static_cast<const uint8_t*>(rd);
    const uint8_t* b = AtAddress(block);
    // The comparison is with the record as it is now, not a saved copy, so nothing between the
    // export and this line may change these bytes.
    EXPECT_EQ(memcmp(b, record, 184), 0) << "bytes 0-183 of the record";
    // The record's bytes 184-497 are skipped. The second piece ends at 184 + 174 = 358, which
    // leaves two bytes before the image address at 360.
    EXPECT_EQ(memcmp(b + 184, record + 498, 174), 0) << "bytes 498-671 of the record";
    EXPECT_EQ(Word(block, 360), uint32_t(AddressOf(Image(0))));
    // The words at 76 and 84 were just matched with the record, so they serve as the expected
    // values for both pairs that repeat them, 364/368 and 372/376.
    EXPECT_EQ(Word(block, 364), Word(block, 76));
    EXPECT_EQ(Word(block, 368), Word(block, 84));
    EXPECT_EQ(Word(block, 372), Word(block, 76));
    EXPECT_EQ(Word(block, 376), Word(block, 84));
    // The image size is stored as 16-bit halves, width before height, and then a second time at
    // 384 and 386.
    EXPECT_EQ(Half(block, 380), 640);
    EXPECT_EQ(Half(block, 382), 480);
    EXPECT_EQ(Half(block, 384), 640);
    EXPECT_EQ(Half(block, 386), 480);
    EXPECT_EQ(b[388], 0);
    // These offsets run without a gap from 648 to 712 in steps of 4. The 1 at 656 comes from the
    // absolute coordinates switched on above.
    const std::pair<size_t, uint32_t> words[] = {{648, 0},
                                                 {652, 0},
                                                 {656, 1},
                                                 {660, 1},
                                                 {664, 0},
                                                 {668, 0},
                                                 {672, 1},
                                                 {676, 0xABCD},
                                                 {680, uint32_t(-77)},
                                                 {684, 0},
                                                 {688, 0},
                                                 {692, 0},
                                                 {696, 1} /* points not kept */,
                                                 {700, 0},
                                                 {704, 0} /* 0.0f */,
                                                 {708, 0},
                                                 {712, 0} /* editing index */};
    for (auto [offset, value] : words) EXPECT_EQ(Word(block, offset), value) << offset;
    // What the layout leaves unwritten is 0.
    for (size_t i : {size_t(358), size_t(359), size_t(389), size_t(500), size_t(647)}) {
        // Samples the edges of the unwritten ranges: 358 and 359 lie between the record's bytes
        // and the image address, 389 follows the last single byte, and 647 is the last byte before
        // the words at 648.
        EXPECT_EQ(b[i], 0) << i;
    }
}

TEST_F(MemoryOverlay, TheBlockTakesTheSettingsAndTheIndexAsTheyStand) {
    host::KanvoPlacement placement;
    placement.name = "Keeper";
    placement.edit.useMultipleImages = 1;
    placement.edit.loadFirstImageOnStart = 0;
    // The block stores this setting inverted: keeping points gives 0 at 696, while the layout
    // test, which does not keep them, expects 1.
    placement.edit.keepPoints = 1;
    const ObjectId keeper = frame->AddKanvo(placement);
    ASSERT_NE(keeper, host::kNoObject);
    AddFilled(keeper, 5, 6, kBlue);
    AddFilled(keeper, 7, 8, kBlue);  // the editing image: index 1
    ActOn(keeper, act::kExportOverlay);
    const int32_t block = ExpOf(keeper, exp::kOvlAddress);
    ASSERT_NE(block, 0);
    EXPECT_EQ(Word(block, 656), 0u) << "image coordinates";
    EXPECT_EQ(Word(block, 672), 0u) << "not transparent";
    EXPECT_EQ(Word(block, 696), 0u) << "points kept";
    EXPECT_EQ(Word(block, 712), 1u);
    EXPECT_EQ(Half(block, 380), 7);
    EXPECT_EQ(Half(block, 382), 8);
}

TEST_F(MemoryOverlay, ASecondExportReplacesTheFirstBlock) {
    AddFilled(canvas, 4, 4, kRed);
    Act(act::kExportOverlay);
    const int32_t first = Exp(exp::kOvlAddress);
    Act(act::kExportOverlay);
    const int32_t second = Exp(exp::kOvlAddress);
    EXPECT_NE(second, 0);
    // The addresses must differ for the rest to mean anything: with a reused address, the stale
    // and the valid block could not be told apart.
    EXPECT_NE(second, first);
    // The first block is gone: another object's blit from it does nothing
    // (and reads nothing of the freed block), from the second it draws.
    AddFilled(other, 4, 4, kWhite);
    ActOn(other, act::kBlitOverlay, {N(first)});
    EXPECT_EQ(PixelAt(*OtherImage(0), 1, 1), kWhite);
    ActOn(other, act::kBlitOverlay, {N(second)});
    EXPECT_EQ(PixelAt(*OtherImage(0), 1, 1), kRed);
}

TEST_F(MemoryOverlay, NothingWithoutAUsableEditingImageOrWhileAFileOperationRuns) {
    Act(act::kExportOverlay);
    EXPECT_EQ(Exp(exp::kOvlAddress), 0) << "no editing image";
    // This image takes index 0 and stays in the list, which is why the filled image added later is
    // asked for at index 1.
    AddImage(0, 0);  // without pixels
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kExportOverlay);
    EXPECT_EQ(Exp(exp::kOvlAddress), 0);
    EXPECT_EQ(Exp(exp::kBinaryAddr), 0);
    EXPECT_EQ(Exp(exp::kImgBinaryAddr, Ints({0})), 0) << "an image without pixels";

    AddFilled(canvas, 4, 4, kRed);
    Act(act::kExportOverlay);
    const int32_t block = Exp(exp::kOvlAddress);
    ASSERT_NE(block, 0);
    // While the file operation is marked as running, both image address expressions answer 0, but
    // the block's address is still given. The mark is removed again before the last check, which
    // shows that the image's address comes back.
    host_test::SetFileWorker(rd, true);
    EXPECT_EQ(Exp(exp::kBinaryAddr), 0);
    EXPECT_EQ(Exp(exp::kImgBinaryAddr, Ints({1})), 0);
    Act(act::kExportOverlay);
    EXPECT_EQ(Exp(exp::kOvlAddress), block) << "answers in every state, and A68 did nothing";
    host_test::SetFileWorker(rd, false);
    EXPECT_EQ(Exp(exp::kImgBinaryAddr, Ints({1})), AddressOf(Image(1)));
}

TEST_F(MemoryOverlay, ImageAddressesByIndex) {
    AddFilled(canvas, 4, 4, kRed);
    AddFilled(other, 6, 6, kBlue);
    const int32_t theirs = AddressOfImage(other, 0);
    EXPECT_EQ(theirs, AddressOf(OtherImage(0)));
    Act(act::kAddImageReference, {N(theirs)});
    EXPECT_EQ(Exp(exp::kImgBinaryAddr, Ints({0})), AddressOf(Image(0)));
    EXPECT_EQ(Exp(exp::kImgBinaryAddr, Ints({1})), theirs) << "a reference: the image itself";
    // The list holds two images, so 2 is the first index past the end. The extreme values would
    // expose index arithmetic that overflows.
    for (int32_t index : {2, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(Exp(exp::kImgBinaryAddr, Ints({index})), 0) << index;
    }
}

TEST_F(MemoryOverlay, BlitsFromAndOntoAnotherObjectsBlock) {
    AddFilled(other, 8, 8, kBlue);
    ActOn(other, act::kExportOverlay);
    const int32_t block = ExpOf(other, exp::kOvlAddress);
    AddFilled(canvas, 12, 12, kWhite);
    // Makes the editing image the displayed one as well, which is the condition for the redraw
    // expected after the blit.
    Act(act::kSetCurrentImage, {N(0)});
    ClearRedraw();
    Act(act::kSetBlitDestPosition, {N(2), N(2)});
    Act(act::kBlitOverlay, {N(block)});
    EXPECT_EQ(PixelAt(*Image(0), 1, 1), kWhite);
    // An 8 by 8 source placed at (2, 2) covers 2 to 9 in both directions, so (1, 1) and (10, 10)
    // are the nearest diagonal pixels outside it.
    EXPECT_EQ(PixelAt(*Image(0), 2, 2), kBlue);
    EXPECT_EQ(PixelAt(*Image(0), 9, 9), kBlue);
    EXPECT_EQ(PixelAt(*Image(0), 10, 10), kWhite);
    EXPECT_TRUE(Redraw()) << "the editing image is displayed";

    // Onto the block's image: through the settings (position 2, 2), no
    // redraw of anybody.
    Act(act::kClearWithColor, {C(kRed)});
    // The colour fill drew on the displayed image, so its redraw request has to go before the
    // checks on the blit below.
    ClearRedraw();
    ActOn(other, act::kSkipRedraw);
    Act(act::kBlitOntoOverlay, {N(block)});
    EXPECT_EQ(PixelAt(*OtherImage(0), 1, 1), kBlue);
    // The 12 by 12 source at (2, 2) reaches beyond the 8 by 8 target, so only the part from 2 to 7
    // lands on it.
    EXPECT_EQ(PixelAt(*OtherImage(0), 2, 2), kRed);
    EXPECT_FALSE(Redraw());
    EXPECT_FALSE(OtherRedraw());
}

TEST_F(MemoryOverlay, ABlockWhoseImageWentNamesNothing) {
    AddFilled(other, 8, 8, kBlue);
    ActOn(other, act::kExportOverlay);
    const int32_t block = ExpOf(other, exp::kOvlAddress);
    AddFilled(canvas, 8, 8, kWhite);
    // The block outlives the image whose address it holds. Both blits must notice that and do
    // nothing, in either direction.
    ActOn(other, act::kDeleteImage, {N(0)});
    Act(act::kBlitOverlay, {N(block)});
    Act(act::kBlitOntoOverlay, {N(block)});
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), kWhite);
    EXPECT_EQ(ExpOf(other, exp::kOvlAddress), block) << "the block itself stays the object's";
}

TEST_F(MemoryOverlay, ABlockOfADestroyedObjectNamesNothing) {
    int32_t block = 0;
    {
        // A frame of its own lets the object be destroyed at the closing brace while the fixture's
        // objects live on. Only the number in block is left afterwards.
        auto gone = host_test::RuntimeFrame({50, 50, kGrey});
        ASSERT_TRUE(gone);
        host::KanvoPlacement placement;
        placement.name = "Gone";
        // The blank size gives the object an image to fill and export without adding one.
        placement.edit.blankWidth = placement.edit.blankHeight = 8;
        const ObjectId object = gone->AddKanvo(placement);
        gone->CallAction(object, act::kClearWithColor, {C(kBlue)});
        gone->CallAction(object, act::kExportOverlay);
        block = gone->CallExpression(object, exp::kOvlAddress).AsInt();
        ASSERT_NE(block, 0);
    }
    AddFilled(canvas, 8, 8, kWhite);
    Act(act::kBlitOverlay, {N(block)});
    Act(act::kBlitOntoOverlay, {N(block)});
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), kWhite);
    EXPECT_FALSE(Redraw());
}

TEST_F(MemoryOverlay, OnlyExportedBlocksAreOverlayAddresses) {
    AddFilled(canvas, 8, 8, kWhite);
    AddFilled(other, 8, 8, kBlue);
    ActOn(other, act::kExportOverlay);
    const int32_t block = ExpOf(other, exp::kOvlAddress);
    // A block whose image address was written over names nothing either.
    alignas(4) uint8_t copy[overlay::kBytes];
    // The copy has the same bytes as a valid block, so refusing it shows that the address decides
    // and not the content.
    memcpy(copy, AtAddress(block), sizeof copy);
    const std::string text(800, 'x');
    const int32_t refused[] = {0,
                               1,
                               int32_t(0xFFFFFFFF),
                               AddressOfImage(other, 0),  // an image, not a block
                               AddressOf(otherRd),
                               AddressOf(text.c_str()),
                               AddressOf(copy),
                               block + 4};
    for (int32_t address : refused) {
        Act(act::kSetEditingImage, {N(0)});
        // A wrongly accepted address could show in either image: blitting from Other's block would
        // turn the canvas blue, and blitting onto it would turn Other's image white.
        Act(act::kBlitOverlay, {N(address)});
        Act(act::kBlitOntoOverlay, {N(address)});
        EXPECT_EQ(PixelAt(*Image(0), 3, 3), kWhite) << address;
        EXPECT_EQ(PixelAt(*OtherImage(0), 3, 3), kBlue) << address;
    }
    uint32_t* named = AtAddress<uint32_t>(block + 360);
    // Kept so that the block can be put back as exported once the blit has been tried.
    const uint32_t exported = *named;
    *named = uint32_t(AddressOfImage(canvas, 0));
    // The block's address is valid here, but its image word now names the canvas's own live image.
    // Other's image would turn white if the blit still reached it.
    Act(act::kBlitOntoOverlay, {N(block)});
    *named = exported;
    EXPECT_EQ(PixelAt(*Image(0), 3, 3), kWhite);
    EXPECT_EQ(PixelAt(*OtherImage(0), 3, 3), kBlue);
}

}  // namespace
