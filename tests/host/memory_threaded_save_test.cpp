// Another object holds, by reference or by address, the image a threaded save
// is reading: nothing it does may change or destroy that image until the save
// is over. The saved file holds the picture as it was when the save began.
#include "files_support.h"
#include "memory_support.h"

namespace {

using namespace files_test;
using memory_test::AddressOf;

class MemoryThreadedSave : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        AddImage(64, 64);
        Act(vn::act::kSetEditingImage, {N(0)});
        Act(vn::act::kClearWithColor, {C(images_test::kRed)});
        holder = AddCanvas("Holder", 100, 0);
        ASSERT_NE(holder, host::kNoObject);
        Hold(vn::act::kSetSelectNewImages, {N(1)});
        Hold(vn::act::kAddImageReference, {N(AddressOf(Image(0)))});
        Hold(vn::act::kAddImage, {N(8), N(8)});
        Hold(vn::act::kSetEditingImage, {N(0)});
        SetThreaded(true);
    }
    void Hold(int32_t number, std::vector<Param> params = {}) {
        frame->CallAction(holder, number, params);
    }
    host::ObjectId holder = host::kNoObject;
};

TEST_F(MemoryThreadedSave, TheSavedImageIsLeftAloneUntilTheSaveIsOver) {
    const int32_t address = AddressOf(Image(0));
    Hold(vn::act::kLockBuffer);
    const int32_t locked = frame->CallExpression(holder, vn::exp::kBufferAddr).AsInt();
    ASSERT_NE(locked, 0);
    Save(folder.File("saved.png"));
    ASSERT_TRUE(InProgress());
    // What only reads it goes on: its address, an Overlay export of it.
    EXPECT_EQ(frame->CallExpression(holder, vn::exp::kBinaryAddr).AsInt(), address);
    Hold(vn::act::kExportOverlay);
    const int32_t block = frame->CallExpression(holder, vn::exp::kOvlAddress).AsInt();
    ASSERT_NE(block, 0);
    EXPECT_EQ(memory_test::AtAddress<const int32_t>(block + 360)[0], address);
    // Drawing on it as the editing image, copying into the reference,
    // blitting onto its address, raw writes into its locked buffer,
    // resizing it, destroying it as a second owner: all refused.
    Hold(vn::act::kClearWithColor, {C(images_test::kGreen)});
    Hold(vn::act::kSetPixel, {N(1), N(1), C(images_test::kGreen)});
    Hold(vn::act::kResizeImage, {N(300), N(300)});
    Hold(vn::act::kCopyImageFromBinaryKanvo,
         {N(0), N(AddressOf(host_test::ImageOf(frame->Record(holder), 1)))});
    Hold(vn::act::kSetEditingImage, {N(1)});
    Hold(vn::act::kBlitOntoBinaryKanvo, {N(address)});
    const uint8_t bytes[64] = {};
    Hold(vn::act::kWriteBytes, {N(AddressOf(bytes)), N(0), N(64)});
    Hold(vn::act::kSetReferenceState, {N(0), N(0)});
    Hold(vn::act::kDeleteImage, {N(0)});  // the slot goes; the image stays its owner's
    EXPECT_EQ(Image(0)->GetWidth(), 64);
    EXPECT_EQ(Image(0)->GetPixel(1, 1), images_test::kRed);
    EXPECT_EQ(Image(0)->GetPixel(0, 63), images_test::kRed);
    ASSERT_GT(RunUntilRaised(), 0);
    EXPECT_EQ(Raised(kSaves), 1);
    auto saved = ReadImageFile(folder.File("saved.png"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(SameImage(*saved, *Image(0)));
    // Once it is over, the address takes blits again (the holder's black
    // image, which has become its editing image, copied opaquely).
    Hold(vn::act::kSetBlitTransparent, {N(0)});
    Hold(vn::act::kBlitOntoBinaryKanvo, {N(address)});
    EXPECT_EQ(Image(0)->GetPixel(1, 1), 0u);
    EXPECT_EQ(Image(0)->GetPixel(8, 8), images_test::kRed);
}

}  // namespace
