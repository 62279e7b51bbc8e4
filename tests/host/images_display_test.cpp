// Display, redraw and collision through the host: what GetRunObjectKanvo
// hands over and adds to the frame's redraw region, the displayed editing
// image, the redraw actions, collision masks built once between two displays,
// and a frame of transparent objects rendered to PNG.
#include <filesystem>

#include "host/collision.h"
#include "host/png_io.h"
#include "images_support.h"
#include "mmfs2/mmfs2.h"

namespace {

using namespace images_test;

// Region() shows what a display marked for redrawing. The mask helpers read the plugin's raw mask,
// so the tests can compare addresses and single bits instead of just a collision result.
class ImagesDisplay : public ImagesTest {
protected:
    // The first call, with no buffer, returns the number of rectangles; the second fills a vector
    // of that size.
    std::vector<ImageRect> Region() {
        const uint32_t window = frame->runHeader().frameWindow;
        std::vector<ImageRect> rects(size_t(GetUpdateRects(window, nullptr, 0)));
        GetUpdateRects(window, rects.data(), int32_t(rects.size()));
        return rects;
    }
    uint8_t* Mask(uint32_t flags = 0) {
        return frame->plugin().GetRunObjectCollisionMask(rd, flags);
    }
    // Rows of lineBytes bytes follow the header, the leftmost pixel in the highest bit. Pixel (11,
    // 1) is in byte 1 of row 1, shifted right by 7 - 3 = 4. The header is copied out, so the mask
    // needs no alignment. The mask must not be null and the position must lie inside it.
    static bool MaskBit(const uint8_t* mask, int32_t x, int32_t y) {
        CollisionMaskHeader h;
        memcpy(&h, mask, sizeof h);
        return (mask[sizeof h + size_t(y) * size_t(h.lineBytes) + size_t(x / 8)] >> (7 - x % 8)) &
               1;
    }
    // Header plus rows, the number of bytes to copy when a test keeps a mask for later comparison.
    static size_t MaskBytes(const uint8_t* mask) {
        CollisionMaskHeader h;
        memcpy(&h, mask, sizeof h);
        return sizeof h + size_t(h.lineBytes) * size_t(h.height);
    }
};

// ---- Redraw requests ------------------------------------------------------------------------

TEST_F(ImagesDisplay, RedrawRequestsAndSkip) {
    AddNumberedImages(2, 0, 0);
    frame->RunFrame();  // the host's first display
    EXPECT_FALSE(Redraw());
    Act(act::kForceRedraw);
    EXPECT_TRUE(Redraw());
    Act(act::kSkipRedraw);
    EXPECT_FALSE(Redraw());
    // A drawing action and then "Skip redraw" in the same frame: no redraw.
    Act(act::kClearWithColor, {C(kRed)});
    EXPECT_TRUE(Redraw());
    Act(act::kSkipRedraw);
    EXPECT_FALSE(Redraw());
    // The pixels would look the same whether or not the image was fetched again, so the count of
    // fetches is compared.
    const int32_t fetches = frame->DisplayFetches(canvas);
    frame->RunFrame();
    EXPECT_EQ(frame->DisplayFetches(canvas), fetches) << "the host fetched nothing";
}

TEST_F(ImagesDisplay, DisplayHandsOverTheCurrentImageAndMarksItsRectangle) {
    AddNumberedImages(2, 0, 1);
    frame->SetPosition(canvas, 30, 40);
    frame->SetScroll(5, 6);
    // Emptied after the object is moved and the view scrolled, so the one rectangle found later
    // can only come from the display that follows.
    ClearUpdateRects(frame->runHeader().frameWindow);
    EXPECT_EQ(Displayed(), Image(1));
    const int32_t right = host_test::HeaderOf(rd).objectRight;
    const int32_t bottom = host_test::HeaderOf(rd).objectBottom;
    const std::vector<ImageRect> region = Region();
    ASSERT_EQ(region.size(), 1u);
    // The region is in window coordinates: position minus scroll, 30 - 5 = 25 and 40 - 6 = 34.
    // With image 1 being 11 wide the right edge is 36.
    EXPECT_EQ(region[0].left, 25);
    EXPECT_EQ(region[0].top, 34);
    EXPECT_EQ(region[0].right, right);
    EXPECT_EQ(region[0].bottom, bottom);
    EXPECT_EQ(region[0].right - region[0].left, 11) << "the current image's width";
    // Nothing current: nothing drawn, nothing marked.
    ClearUpdateRects(frame->runHeader().frameWindow);
    Act(act::kSetCurrentImage, {N(-1)});
    EXPECT_EQ(Displayed(), nullptr);
    EXPECT_TRUE(Region().empty());
}

TEST_F(ImagesDisplay, SetTransparentChangesTheDisplayFlagOnly) {
    AddNumberedImages(1, 0, 0);
    // The word lies unaligned in the packed header: read it by value.
    auto flags = [&] { return uint32_t(host_test::HeaderOf(rd).displayFlags); };
    // The remaining bits are kept for comparison, so a change to an unrelated display flag fails
    // the test too.
    const uint32_t others = flags() & ~kDisplayTransparent;
    // A value other than 1 shows that it is taken as yes or no and not written into the flags as
    // it is.
    Act(act::kSetTransparentDisplay, {N(5)});
    EXPECT_EQ(flags(), others | kDisplayTransparent);
    EXPECT_FALSE(Redraw());
    Act(act::kSetTransparentDisplay, {N(0)});
    EXPECT_EQ(flags(), others);
    EXPECT_FALSE(Redraw());
}

// ---- The displayed editing image ---------------------------------------------------------------

TEST_F(ImagesDisplay, DisplayingTheEditingImageOverridesTheCurrentImage) {
    AddNumberedImages(3, 0, 0);
    Act(act::kSetDisplayEditingImage, {N(1)});
    Act(act::kSetCurrentImage, {N(2)});
    // The action stores 2 as usual. It is the display that puts the editing image's index, 0, in
    // its place, which is why Current() is read on both sides of Displayed().
    EXPECT_EQ(Current(), 2) << "until the next display";
    EXPECT_EQ(Displayed(), Image(0));
    EXPECT_EQ(Current(), 0);
    frame->RunFrame();
    EXPECT_EQ(host_test::PixelAt(frame->Display(), 0, 0), kBlack);
    // Column 10 is the first one right of image 0. Grey there is the frame's own background; a
    // wider image would have covered it.
    EXPECT_EQ(host_test::PixelAt(frame->Display(), 10, 0), kGrey) << "image 0 is 10 wide";
}

TEST_F(ImagesDisplay, DisplayingAnAbsentEditingImageShowsNothing) {
    // There is no editing image, but image 1 is current. The display still takes over the -1, so
    // the valid current image is lost and nothing is shown.
    AddNumberedImages(2, -1, 1);
    Act(act::kSetDisplayEditingImage, {N(1)});
    EXPECT_EQ(Displayed(), nullptr);
    EXPECT_EQ(Current(), -1);
}

TEST_F(ImagesDisplay, AnotherEditingImageIsShownOnlyAtTheNextRequestedRedraw) {
    AddNumberedImages(2, 0, 0);
    Act(act::kSetDisplayEditingImage, {N(1)});
    Act(act::kForceRedraw);
    frame->RunFrame();
    Act(act::kSetEditingImage, {N(1)});
    // Drawing asks for a redraw only if the editing image is also the current one. The current
    // index follows the editing image at a display, and none has happened since the change, so it
    // is still 0.
    Act(act::kClearWithColor, {C(kRed)});
    EXPECT_FALSE(Redraw()) << "image 1 was not the current image at the last display";
    frame->RunFrame();
    EXPECT_EQ(host_test::PixelAt(frame->Display(), 0, 0), kBlack) << "still image 0";
    // The forced redraw makes the host fetch the image, and that display moves the current index
    // to 1.
    Act(act::kForceRedraw);
    frame->RunFrame();
    EXPECT_EQ(host_test::PixelAt(frame->Display(), 0, 0), kRed);
    EXPECT_EQ(Current(), 1);
    // Now it is the current one: drawing on it redraws.
    Act(act::kClearWithColor, {C(kBlue)});
    EXPECT_TRUE(Redraw());
}

// ---- Collision masks
// -----------------------------------------------------------------------------

TEST_F(ImagesDisplay, NoMaskWithoutTransparentDisplay) {
    AddNumberedImages(1, 0, 0);
    Displayed();
    EXPECT_EQ(Mask(), nullptr);
    // No display lies between this and the query: the flag is looked at when the mask is asked
    // for, not when the image is displayed.
    Act(act::kSetTransparentDisplay, {N(1)});
    EXPECT_NE(Mask(), nullptr);
    Act(act::kSetTransparentDisplay, {N(0)});
    EXPECT_EQ(Mask(), nullptr) << "not even the one already built";
}

TEST_F(ImagesDisplay, NoMaskWithoutACurrentImage) {
    AddNumberedImages(1, 0, -1);
    Act(act::kSetTransparentDisplay, {N(1)});
    Displayed();
    EXPECT_EQ(Mask(), nullptr);
}

TEST_F(ImagesDisplay, MaskIsBuiltOnceBetweenTwoDisplays) {
    // At 12 pixels wide a row needs more than one mask byte, so the check of all pixels at the end
    // also reaches columns 8 to 11.
    AddImage(12, 4);
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kSetCurrentImage, {N(0)});
    Act(act::kSetTransparentDisplay, {N(1)});
    Act(act::kSetTransparentColor, {C(kMagenta), N(0)});
    Act(act::kClearWithColor, {C(kMagenta)});
    // With everything else magenta, the transparent colour, (3, 1) is the single solid pixel of
    // the mask.
    Act(act::kSetPixel, {N(3), N(1), C(kRed)});
    Displayed();

    const uint8_t* first = Mask();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(MaskBit(first, 3, 1));
    EXPECT_FALSE(MaskBit(first, 4, 1));
    // The bytes are copied because the address alone proves little: a mask rebuilt in place would
    // have the same address and other contents.
    const std::vector<uint8_t> built(first, first + MaskBytes(first));

    // Drawing between two displays changes the image, not the mask.
    Act(act::kClearWithColor, {C(kRed)});
    const uint8_t* second = Mask();
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::vector<uint8_t>(second, second + MaskBytes(second)), built);

    // The next display drops it; the next query builds it from the image.
    Displayed();
    const uint8_t* third = Mask();
    ASSERT_NE(third, nullptr);
    // The image was cleared to red, so all 48 pixels must be solid now, where the earlier mask had
    // one.
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 12; ++x) EXPECT_TRUE(MaskBit(third, x, y)) << x << "," << y;
    }
}

TEST_F(ImagesDisplay, MaskIsBuiltWithTheHostsFlags) {
    AddImage(3, 3);
    Act(act::kSetEditingImage, {N(0)});
    Act(act::kSetCurrentImage, {N(0)});
    Act(act::kSetTransparentDisplay, {N(1)});
    // A new image is black and black is its transparent colour. Without this change the mask would
    // have no solid pixel and the platform rule nothing to work on.
    Act(act::kSetTransparentColor, {C(kMagenta), N(0)});  // black stays solid
    Displayed();
    const uint8_t* mask = Mask(kMaskPlatform);
    ASSERT_NE(mask, nullptr);
    CollisionMaskHeader h;
    memcpy(&h, mask, sizeof h);
    EXPECT_EQ(h.flags, kMaskPlatform);
    // Every pixel of the 3 × 3 image is solid, so an ordinary mask would have both bits set. The
    // clear bit at (1, 1) shows that the flag reached the mask builder.
    EXPECT_TRUE(MaskBit(mask, 1, 0));
    EXPECT_FALSE(MaskBit(mask, 1, 1)) << "a platform mask keeps the top pixel of a column";
}

// Two objects of 20 × 20, solid only in a 6 × 6 square at their top left
// (magenta is transparent), tested as the host tests collisions.
class ImagesCollision : public ImagesDisplay {
protected:
    // Both objects get the same image through the same actions. The calls name the object
    // explicitly because Act() reaches only the canvas.
    void SetUp() override {
        ImagesDisplay::SetUp();
        other = AddCanvas("Other", 0, 0);
        for (ObjectId object : {canvas, other}) {
            auto call = [&](int32_t number, std::vector<Param> params) {
                frame->CallAction(object, number, params);
            };
            call(act::kAddImage, {N(20), N(20)});
            call(act::kSetEditingImage, {N(0)});
            call(act::kSetCurrentImage, {N(0)});
            call(act::kSetTransparentColor, {C(kMagenta), N(0)});
            call(act::kClearWithColor, {C(kMagenta)});
            // Drawn after the clearing, which would otherwise wipe the square out.
            host_test::ImageOf(frame->Record(object), 0)->FillRect(0, 0, 6, 6, kRed);
            call(act::kSetTransparentDisplay, {N(1)});
        }
        // The display comes last, so masks asked for afterwards are built from the finished
        // images.
        frame->RunFrame();
    }
    // Only the second object moves; the canvas stays at the origin. The position therefore is also
    // the offset between the two.
    bool CollideAt(int32_t x, int32_t y) {
        frame->SetPosition(other, x, y);
        return host::ObjectsCollide(*frame, canvas, other);
    }
    ObjectId other = host::kNoObject;
};

TEST_F(ImagesCollision, MasksDecideWhereRectanglesOverlap) {
    struct Case {
        int32_t x, y;
        bool collide;
    };
    // At (5, 5) the squares share the one pixel (5, 5); at (6, 0) they only touch. At (10, 10) the
    // rectangles overlap but the other square covers 10 to 15, clear of our 0 to 5. At (20, 0) not
    // even the rectangles meet. The extreme positions check that adding a size to a coordinate
    // does not wrap round into a hit.
    for (const Case c : {Case{0, 0, true}, Case{5, 5, true}, Case{6, 0, false}, Case{0, 6, false},
                         Case{-5, -5, true}, Case{-6, 0, false}, Case{10, 10, false},
                         Case{-14, -14, false}, Case{19, 19, false}, Case{20, 0, false},
                         Case{INT32_MAX, INT32_MAX, false}, Case{INT32_MIN, 0, false}}) {
        EXPECT_EQ(CollideAt(c.x, c.y), c.collide) << c.x << "," << c.y;
    }
}

TEST_F(ImagesCollision, AnOpaqueObjectCollidesOverItsWholeRectangle) {
    frame->CallAction(other, act::kSetTransparentDisplay, {N(0)});
    // The other object spans -14 to 5 and so covers our square at 0 to 5. With both objects keyed
    // the same position gives no collision.
    EXPECT_TRUE(CollideAt(-14, -14)) << "its corner over our solid square";
    // The other rectangle starts at column 6, one past our solid columns.
    EXPECT_FALSE(CollideAt(6, 0)) << "over our transparent part";
    Act(act::kSetTransparentDisplay, {N(0)});
    EXPECT_TRUE(CollideAt(6, 0)) << "two rectangles";
    EXPECT_FALSE(CollideAt(20, 0));
}

// ---- A frame of transparent objects, rendered -------------------------------------------------

// Three objects over a checkered background: opaque, keyed by its transparent
// colour, and with an alpha plane of four strengths. The PNG is written for a
// person to look at; the test checks the same pixels.
TEST(ImagesDisplayFrame, TransparentObjectsOverABackground) {
    auto frame = host_test::RuntimeFrame({160, 64, kGrey});
    ASSERT_TRUE(frame);
    auto background = host_test::SolidImage(160, 64, kWhite);
    for (int32_t y = 0; y < 64; y += 8) {
        // Every second row starts 8 pixels further right, which makes the checker pattern: a
        // square is grey where its column and row numbers add up to an even number.
        for (int32_t x = (y / 8 % 2) * 8; x < 160; x += 16) background->FillRect(x, y, 8, 8, kGrey);
    }
    frame->SetBackgroundImage(*background);

    // Each object: a 40 × 40 image, magenta transparent, a blue disc-like
    // cross on it.
    auto make = [&](const char* name, int32_t x, bool transparent) {
        host::KanvoPlacement placement;
        placement.name = name;
        placement.x = x;
        placement.y = 12;
        placement.transparent = transparent;
        // The placement creates the object with a blank 40 × 40 image already in its list, so
        // image 0 can be drawn on without adding one.
        placement.edit.blankWidth = placement.edit.objectWidth = 40;
        placement.edit.blankHeight = placement.edit.objectHeight = 40;
        const ObjectId id = frame->AddKanvo(placement);
        auto act = [&](int32_t number, std::vector<Param> params) {
            frame->CallAction(id, number, params);
        };
        act(act::kSetTransparentColor, {C(kMagenta), N(0)});
        act(act::kClearWithColor, {C(kMagenta)});
        HostImage* image = host_test::ImageOf(frame->Record(id), 0);
        // The bars cover rows 16 to 23 and columns 16 to 23, each from 4 to 35. The pixel checks
        // below sample row 20, inside the horizontal bar.
        image->FillRect(4, 16, 32, 8, kBlue);
        image->FillRect(16, 4, 8, 32, kBlue);
        return id;
    };
    make("Opaque", 8, false);
    make("Keyed", 60, true);
    const ObjectId blended = make("Blended", 112, true);
    auto act = [&](int32_t number, std::vector<Param> params) {
        frame->CallAction(blended, number, params);
    };
    // Alpha 255 on the cross, then four vertical bands of rising strength.
    act(act::kCreateAlpha, {N(1)});
    // The bands are columns 0 to 9, 10 to 19, 20 to 29 and 30 to 39, with the alphas 0, 85, 170
    // and 255. Together they cover the whole plane, so they replace the values the line above gave
    // the cross.
    for (int32_t band = 0; band < 4; ++band) {
        act(act::kAlphaRectangle, {N(band * 10), N(0), N(band * 10 + 10), N(40), N(band * 85)});
    }
    frame->RunFrame();

    const HostImage& display = frame->Display();
    const std::filesystem::path out =
        std::filesystem::path(KANVO_PLUGIN_DIR).parent_path() / "test-output";
    // Succeeds as well when the directory is there from an earlier run.
    std::filesystem::create_directories(out);
    std::string error;
    ASSERT_TRUE(host::WritePng(display, (out / "images_transparent_frame.png").string(), &error))
        << error;

    // Positions below are written as the object's corner plus an offset inside it, so 112 + 15 is
    // column 15 of the blended object.
    auto at = [&](int32_t x, int32_t y) { return host_test::PixelAt(display, x, y); };
    EXPECT_EQ(at(8 + 1, 12 + 1), kMagenta) << "opaque: the transparent colour shows";
    EXPECT_EQ(at(8 + 20, 12 + 20), kBlue);
    EXPECT_EQ(at(60 + 1, 12 + 1), background->GetPixel(61, 13)) << "keyed out";
    EXPECT_EQ(at(60 + 20, 12 + 20), kBlue);
    EXPECT_EQ(at(112 + 1, 12 + 1), background->GetPixel(113, 13)) << "keyed and alpha 0";
    EXPECT_EQ(at(112 + 5, 12 + 20), background->GetPixel(117, 32)) << "band 0: alpha 0";
    // Column 35 is the last one of the bar and lies in the band from 30 to 39.
    EXPECT_EQ(at(112 + 35, 12 + 20), kBlue) << "band 3: alpha 255";
    const uint32_t half = at(112 + 15, 12 + 20);  // band 1: alpha 85 over the background
    const uint32_t under = background->GetPixel(127, 32);
    // Blue is the top of the three colour bytes and red the lowest. The background at (127, 32) is
    // white, so blue stays 255 and red becomes 255 × 170 / 255 = 170. The tolerance of 1 leaves
    // room for rounding.
    EXPECT_NEAR(int32_t(half >> 16), (255 * 85 + int32_t(under >> 16) * 170) / 255, 1);
    EXPECT_NEAR(int32_t(half & 0xFF), (int32_t(under & 0xFF) * 170) / 255, 1);
}

// Lines drawn on an invisible object's alpha plane are all that shows of it.
TEST(ImagesDisplayFrame, LinesOnTheAlphaPlaneShow) {
    auto frame = host_test::RuntimeFrame({64, 64, kWhite});
    ASSERT_TRUE(frame);
    host::KanvoPlacement placement;
    placement.name = "Lines";
    placement.x = placement.y = 12;
    placement.edit.blankWidth = placement.edit.objectWidth = 40;
    placement.edit.blankHeight = placement.edit.objectHeight = 40;
    const ObjectId id = frame->AddKanvo(placement);
    auto act = [&](int32_t number, std::vector<Param> params) {
        frame->CallAction(id, number, params);
    };
    act(act::kClearWithColor, {C(kBlue)});
    act(act::kCreateAlpha, {N(0)});
    // With the whole plane at 0 the blue image is hidden, so whatever shows afterwards comes from
    // the lines.
    act(act::kClearAlpha, {N(0)});
    act(act::kAlphaLine, {N(0), N(0), N(39), N(39), N(255)});
    act(act::kAlphaLine, {N(0), N(39), N(39), N(0), N(255)});
    // Drawn last, this line overwrites both diagonals where it crosses them, at columns 19 and 20.
    // The sample taken at column 5 is far from there.
    act(act::kAlphaLine, {N(0), N(20), N(39), N(20), N(128)});
    frame->RunFrame();
    const HostImage& display = frame->Display();
    const std::filesystem::path out =
        std::filesystem::path(KANVO_PLUGIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(host::WritePng(display, (out / "images_alpha_lines.png").string()));
    auto at = [&](int32_t x, int32_t y) { return host_test::PixelAt(display, x, y); };
    EXPECT_EQ(at(12 + 10, 12 + 10), kBlue);
    // The second diagonal runs through (i, 39 - i), so column 10 meets it at row 29.
    EXPECT_EQ(at(12 + 10, 12 + 29), kBlue);
    // The neighbours right of and above (10, 10) must stay white; the other diagonal is far away
    // at these columns, in rows 28 and 29.
    EXPECT_EQ(at(12 + 11, 12 + 10), kWhite) << "one pixel thick";
    EXPECT_EQ(at(12 + 10, 12 + 9), kWhite);
    const uint32_t half = at(12 + 5, 12 + 20);
    // Blue over white at alpha 128: the blue byte is 255 in both colours and stays, while red
    // falls to 255 × 127 / 255 = 127.
    EXPECT_NEAR(int32_t(half >> 16), 255, 1) << "blue stays";
    EXPECT_NEAR(int32_t(half & 0xFF), 127, 1) << "red halves";
    EXPECT_EQ(at(12 + 5, 12 + 21), kWhite);
}

}  // namespace
