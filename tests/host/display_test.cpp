// The frame loop's drawing: each object's image fetched on a redraw request
// and drawn at its rectangle over the background, transparently when its
// display flag says so; Active objects; scrolling; backdrops; PNG output.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "host/png_io.h"
#include "host_test_support.h"
#include "mmfs2/mmfs2.h"

namespace {

using namespace host_test;

constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kYellow = 0x00FFFF;

// 20 × 20 red with a blue 10 × 10 square at the top left; blue is transparent.
std::unique_ptr<HostImage> KeyedImage() {
    // Pixel (2, 2) lies in the blue square and (15, 15) in the red part, which is why the tests
    // add these offsets to an image's position.
    auto image = SolidImage(20, 20, kRed);
    image->FillRect(0, 0, 10, 10, kBlue);
    image->SetTransparentColor(kBlue);
    return image;
}

// Works on a small grey frame. Tests place objects with Show, run frames and read the composed
// picture back with At, which sees nothing new until a frame has run.
class Display : public ::testing::Test {
protected:
    void SetUp() override {
        frame = RuntimeFrame({80, 60, kGrey});
        ASSERT_TRUE(frame);
    }
    // A Kanvo object showing bank image `handle`, as it was stored.
    host::ObjectId Show(uint16_t handle, int32_t x, int32_t y, bool transparent,
                        bool multiple = false) {
        // `handle` must come from this frame's AddBankImage, as the image is read for its size.
        // The object count in the name keeps names distinct when a test shows several objects.
        host::KanvoPlacement placement;
        placement.name = "Canvas" + std::to_string(frame->ObjectCount());
        placement.x = x;
        placement.y = y;
        placement.transparent = transparent;
        const HostImage* image = frame->BankImage(handle);
        // Object and blank size both follow the image, so the object's rectangle ends exactly
        // where the image does. The record's fields are 16 bits wide, ample for these test images.
        placement.edit.blankWidth = placement.edit.objectWidth = int16_t(image->GetWidth());
        placement.edit.blankHeight = placement.edit.objectHeight = int16_t(image->GetHeight());
        placement.edit.imageHandles[0] = handle;
        placement.edit.imageCount = 1;
        placement.edit.useMultipleImages = multiple ? 1 : 0;
        return frame->AddKanvo(placement);
    }
    uint32_t At(int32_t x, int32_t y) const { return PixelAt(frame->Display(), x, y); }

    std::unique_ptr<host::Frame> frame;
};

TEST_F(Display, TransparentDisplaySkipsTheTransparentColour) {
    const uint16_t keyed = frame->AddBankImage(*KeyedImage());
    Show(keyed, 5, 5, true);
    Show(keyed, 40, 5, false);
    frame->RunFrame();
    EXPECT_EQ(At(5 + 2, 5 + 2), kGrey);   // keyed out
    EXPECT_EQ(At(5 + 15, 5 + 15), kRed);  // drawn
    EXPECT_EQ(At(40 + 2, 5 + 2), kBlue);  // opaque display keeps it
    EXPECT_EQ(At(40 + 15, 5 + 15), kRed);
    EXPECT_EQ(At(5 + 20, 5 + 5), kGrey);  // the rectangle ends
}

TEST_F(Display, AlphaPlaneBlendsOverTheBackground) {
    auto image = SolidImage(10, 10, kRed);
    ASSERT_TRUE(image->CreateAlpha());
    uint8_t* alpha = image->LockAlpha();
    for (int32_t y = 0; y < 10; ++y) {
        // Rows are stepped by the alpha plane's pitch, which may be larger than the width. The
        // left half gets 128, about half opaque, the right half 0.
        for (int32_t x = 0; x < 10; ++x) alpha[y * image->GetAlphaPitch() + x] = x < 5 ? 128 : 0;
    }
    image->UnlockAlpha();
    // "Use multiple images" copies the bank image whole, alpha plane included.
    Show(frame->AddBankImage(*image), 0, 0, false, true);
    frame->RunFrame();
    const uint32_t blended = At(2, 2);
    // Rounded blend of source and background. Red: (255 × 128 + 128 × 127 + 127) / 255 = 192;
    // green: (0 + 128 × 127 + 127) / 255 = 64.
    auto mix = [](uint32_t s, uint32_t d) { return (s * 128 + d * 127 + 127) / 255; };
    EXPECT_EQ(blended & 0xFF, mix(255, 128));
    EXPECT_EQ((blended >> 8) & 0xFF, mix(0, 128));
    EXPECT_EQ(At(7, 2), kGrey);  // alpha 0
}

// The hot spot is the image point that lands on the position, so the top left corner is at 30 - 10
// = 20 both ways and column 19 is the first one outside.
TEST_F(Display, ActiveObjectsAreDrawnAtTheirHotSpot) {
    host::ActivePlacement placement;
    placement.name = "Ball";
    placement.image = frame->AddBankImage(*KeyedImage());
    placement.x = 30;
    placement.y = 30;
    placement.hotSpotX = 10;
    placement.hotSpotY = 10;
    ASSERT_NE(frame->AddActive(placement), host::kNoObject);
    frame->RunFrame();
    EXPECT_EQ(At(20 + 15, 20 + 15), kRed);
    EXPECT_EQ(At(20 + 2, 20 + 2), kGrey);  // Actives are always keyed
    EXPECT_EQ(At(19, 35), kGrey);
}

TEST_F(Display, ScrollMovesObjectsAndBackground) {
    auto background = SolidImage(80, 60, kGrey);
    background->FillRect(0, 0, 4, 4, kYellow);
    frame->SetBackgroundImage(*background);
    Show(frame->AddBankImage(*SolidImage(10, 10, kRed)), 30, 20, false);
    frame->SetScroll(10, 5);
    frame->RunFrame();
    // The object moves to 30 - 10 = 20 and 20 - 5 = 15, so its last pixel is (29, 24) and (30, 25)
    // is already outside.
    EXPECT_EQ(At(20, 15), kRed);
    EXPECT_EQ(At(29, 24), kRed);
    EXPECT_EQ(At(30, 25), kGrey);
    EXPECT_EQ(At(0, 0), kGrey);  // the yellow corner scrolled out
    // A negative scroll moves the background right and down by 2, leaving two columns and two rows
    // that no background pixel covers.
    frame->SetScroll(-2, -2);
    frame->RunFrame();
    EXPECT_EQ(At(2, 2), kYellow);
    EXPECT_EQ(At(0, 0), kGrey);  // beyond the background: its colour
}

TEST_F(Display, ScrollAndPositionsAtTheEndsOfTheRangeDrawNothingOutOfPlace) {
    auto background = SolidImage(80, 60, kYellow);
    frame->SetBackgroundImage(*background);
    const host::ObjectId object = Show(frame->AddBankImage(*SolidImage(10, 10, kRed)), 0, 0, false);
    // Screen positions are frame positions minus the scroll, wrapping.
    const struct {
        // The last case traced: the object's y is INT32_MAX - INT32_MIN, which wraps to -1, so it
        // covers rows -1 to 8 and (0, 0) is red. The background's y is 0 - INT32_MIN, which wraps
        // to INT32_MIN, so none of it shows.
        int32_t scrollX, scrollY, x, y;
        uint32_t middle;  // what the frame shows at (40, 30)
        uint32_t origin;  // and at (0, 0)
    } cases[] = {
        {INT32_MIN, INT32_MIN, 0, 0, kGrey, kGrey},
        {INT32_MIN, 0, INT32_MIN, 0, kGrey, kRed},
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, kGrey, kRed},
        {-1, -1, INT32_MAX, INT32_MAX, kYellow, kGrey},
        {0, INT32_MIN, 0, INT32_MAX, kGrey, kRed},
    };
    // Both scroll and position are set before the frame runs, since the screen position depends on
    // the two together; one object is moved through all the cases.
    for (const auto& c : cases) {
        frame->SetScroll(c.scrollX, c.scrollY);
        frame->SetPosition(object, c.x, c.y);
        frame->RunFrame();  // never an overflow
        EXPECT_EQ(At(40, 30), c.middle) << c.scrollX << "," << c.scrollY;
        EXPECT_EQ(At(0, 0), c.origin) << c.x << "," << c.y;
    }
}

TEST_F(Display, ImageIsFetchedOnlyOnARedrawRequest) {
    const host::ObjectId object = Show(frame->AddBankImage(*SolidImage(10, 10, kRed)), 0, 0, false);
    void* rd = frame->Record(object);
    frame->Run(3);
    EXPECT_EQ(frame->DisplayFetches(object), 1);  // the first display only
    // The object asks for a redraw as its routines do.
    auto* header = static_cast<HostObjectHeader*>(rd);
    // Written straight into the object's header, which the host reads in the next frame and resets
    // once it has fetched the image.
    header->redrawRequest = 1;
    frame->RunFrame();
    EXPECT_EQ(frame->DisplayFetches(object), 2);
    EXPECT_EQ(header->redrawRequest, 0);  // answered by the host
    frame->RunFrame();
    EXPECT_EQ(frame->DisplayFetches(object), 2);
    // Between fetches the host keeps showing what it fetched last.
    EXPECT_EQ(At(5, 5), kRed);
}

TEST_F(Display, BackgroundIsTheFrameWindowsImage) {
    // The window stored in the run header is the key by which the library finds a frame's
    // background. Two frames need different windows, or one would get the other's image.
    EXPECT_EQ(GetFrameImage(frame->runHeader().frameWindow, 0), &frame->Background());
    auto other = RuntimeFrame({8, 8, 0});
    EXPECT_NE(other->runHeader().frameWindow, frame->runHeader().frameWindow);
}

// Runs as a routine of the object and reaches the host through the header's service table. The
// image dies on return, so a backdrop seen in later frames has to be the host's own copy.
int32_t KANVO_STDCALL PasteBackdrop(void* rd, int32_t x, int32_t y) {
    auto image = KeyedImage();
    HeaderOf(rd).runHeader->services->addBackdrop(image.get(), x, y, 0, 0, 0, 0);
    return 0;
}

// The small object sits at (70, 50), clear of the pasted area, columns 10 to 29 and rows 12 to 31.
// The keyed blue square isn't pasted, so grey shows at (12, 14).
TEST_F(Display, AddBackdropPastesIntoTheBackground) {
    const host::ObjectId object = Show(frame->AddBankImage(*SolidImage(2, 2, kRed)), 70, 50, false);
    frame->CallRoutine(object, PasteBackdrop, {host::Param::Number(10), host::Param::Number(12)});
    frame->RunFrame();
    EXPECT_EQ(At(10 + 15, 12 + 15), kRed);
    EXPECT_EQ(At(10 + 2, 12 + 2), kGrey);
    EXPECT_EQ(PixelAt(frame->Background(), 25, 27), kRed);
}

TEST_F(Display, DisplayRoundTripsThroughPng) {
    Show(frame->AddBankImage(*KeyedImage()), 5, 5, true);
    frame->RunFrame();
    // The process id keeps test runs at the same time from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kanvo_host_display_" + std::to_string(getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(host::WritePng(frame->Display(), path, &error)) << error;
    HostImage back;
    ASSERT_TRUE(host::ReadPng(path, back, &error)) << error;
    ASSERT_EQ(back.GetWidth(), 80);
    ASSERT_EQ(back.GetHeight(), 60);
    EXPECT_FALSE(back.HasAlpha());
    // Every third pixel both ways gives 27 × 20 = 540 samples, which include background, red and
    // the keyed-out square.
    for (int32_t y = 0; y < 60; y += 3) {
        for (int32_t x = 0; x < 80; x += 3) {
            ASSERT_EQ(PixelAt(back, x, y), At(x, y)) << x << "," << y;
        }
    }
    std::remove(path.c_str());
    // Reading the deleted file has to fail and also drop the picture that `back` still held from
    // the first read.
    EXPECT_FALSE(host::ReadPng(path, back, &error));
    EXPECT_FALSE(back.IsValid());
}

}  // namespace
