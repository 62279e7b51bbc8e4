// A Kanvo object in the frame editor: the defaults of a new object, the
// rectangle it takes, resizing with its first image, which of its points are
// transparent, and what it says about itself.
#include <cstring>
#include <string>

#include "editor_support.h"

namespace {

using editor_test::Codes;
using editor_test::Editor;
using Requests = std::vector<std::pair<int32_t, intptr_t>>;

// A record as a host might hand it over: every byte set, handle 0 its own.
EditData HostFilled() {
    // The 0xAB fill marks what CreateObject leaves alone: a member that still reads 0xAB was not
    // written, and one that holds a default was. The handle gets a value of its own, neither the
    // fill nor zero, so that keeping it, clearing it and overwriting it can be told apart.
    EditData edit;
    memset(&edit, 0xAB, sizeof edit);
    edit.imageHandles[0] = 0x1234;
    return edit;
}

// Checks a record that came from HostFilled and went through CreateObject; it relies on that fill
// and on handle 0x1234, so a record from elsewhere would fail here. The font is left to the caller
// because it depends on what the host's font routine answered.
void ExpectDefaultsBesideTheFont(const EditData& edit) {
    EXPECT_EQ(edit.blankWidth, 320);
    EXPECT_EQ(edit.blankHeight, 240);
    EXPECT_EQ(edit.objectWidth, 320);
    EXPECT_EQ(edit.objectHeight, 240);
    EXPECT_EQ(edit.loadFirstImageOnStart, 1);
    for (uint8_t setting :
         {edit.useAbsoluteCoords, edit.threadedFileIo, edit.keepPoints, edit.useMultipleImages,
          edit.displayEditingImage, edit.selectNewImages}) {
        EXPECT_EQ(setting, 0);
    }
    EXPECT_EQ(edit.textColor, 0u);
    // 0x120 is DT_NOCLIP, 0x100, together with DT_SINGLELINE, 0x20, so a new object draws
    // unclipped text on one line.
    EXPECT_EQ(edit.drawTextFlags, 0x120u);
    EXPECT_EQ(edit.imageCount, 0);
    EXPECT_EQ(edit.imageHandles[0], 0x1234);  // the host's
    // Creation sets the count to 0 and clears the slots from 1 up, but slot 0 is kept, so code
    // that looks at handle 0 without the count can still find a handle in a new object.
    for (int i = 1; i < kEditDataImageSlots; ++i) EXPECT_EQ(edit.imageHandles[i], 0) << i;
    for (uint8_t byte : edit.hostHeader) EXPECT_EQ(byte, 0xAB);
    for (uint8_t byte : edit.padding) EXPECT_EQ(byte, 0xAB);
}

TEST(EditorObjects, ANewObjectGetsTheDefaultsAndTheFallbackFont) {
    Editor editor;
    EditData edit = HostFilled();
    EXPECT_EQ(editor.host.CreateObject(&edit), 0);
    ExpectDefaultsBesideTheFont(edit);
    const LOGFONTA& font = edit.textFont;
    EXPECT_EQ(font.lfHeight, 13);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_EQ(font.lfItalic | font.lfUnderline | font.lfStrikeOut, 0);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    // The members not named keep what the host put there.
    EXPECT_EQ(uint32_t(font.lfEscapement), 0xABABABABu);
    EXPECT_EQ(font.lfCharSet, 0xAB);
    EXPECT_EQ(font.lfQuality, 0xAB);
}

TEST(EditorObjects, TheHostsDefaultFontIsTakenWhenItOffersOne) {
    LOGFONTA hostFont{};
    hostFont.lfHeight = -16;
    hostFont.lfWeight = 700;
    hostFont.lfItalic = 1;
    memcpy(hostFont.lfFaceName, "Tahoma", 6);
    host::EditorSettings settings;
    settings.defaultFont = hostFont;
    Editor editor(settings);
    EditData edit = HostFilled();
    EXPECT_EQ(editor.host.CreateObject(&edit), 0);
    ExpectDefaultsBesideTheFont(edit);
    // Comparing the whole struct shows that the host's font replaces the record's font completely,
    // with neither a fallback member nor a byte of the 0xAB fill left in it.
    EXPECT_EQ(memcmp(&edit.textFont, &hostFont, sizeof hostFont), 0);
    EXPECT_EQ(editor.host.DefaultFontCalls(), 1);
}

// A default-font routine that writes over the font and then reports failure.
int32_t KANVO_STDCALL FailingDefaultFont(LOGFONTA* font, char*, int32_t) {
    memset(font, 0x5A, sizeof *font);
    return 0;
}

TEST(EditorObjects, AHostFontThatFailsGivesTheFallbackFont) {
    Editor editor;
    editor.host.Environment()->defaultFont = FailingDefaultFont;
    EditData edit = HostFilled();
    EXPECT_EQ(editor.host.CreateObject(&edit), 0);
    ExpectDefaultsBesideTheFont(edit);
    EXPECT_EQ(edit.textFont.lfHeight, 13);
    EXPECT_EQ(edit.textFont.lfWidth, 0);
    EXPECT_EQ(edit.textFont.lfWeight, 0);
    EXPECT_EQ(edit.textFont.lfItalic | edit.textFont.lfUnderline | edit.textFont.lfStrikeOut, 0);
    // Building the string with an explicit length compares the full face array, not just the text
    // up to the terminator. "Arial" takes 5 bytes and the other LF_FACESIZE - 5 must be zero, so a
    // plain string copy over the 0x5A bytes would fail.
    EXPECT_EQ(std::string(edit.textFont.lfFaceName, LF_FACESIZE),
              std::string("Arial") + std::string(LF_FACESIZE - 5, '\0'));
}

TEST(EditorObjects, FilesOfTheKindBitZeroSelects) {
    Editor editor;
    EditData edit = editor.NewObject();
    // Bit 0 alone decides the answer: 3 has it and gives 1, while 0xFFFFFFFE has each other bit
    // set and still gives 0.
    const struct {
        uint32_t kinds;
        int32_t answer;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {0xFFFFFFFE, 0}, {0xFFFFFFFF, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(editor.host.GetFilters(&edit, c.kinds), c.answer) << std::hex << c.kinds;
    }
}

TEST(EditorObjects, TheRectangleFollowsWhatTheFrameEditorShows) {
    Editor editor;
    const uint16_t picture = editor.Store(64, 48, 0);
    // The rows cover three sources of the size. A stored first image that is shown gives the
    // object size, no image gives the blank size if the first image would be loaded, and otherwise
    // the rectangle is 32 by 32. A size of 0 from either member pair becomes 320 by 240. A single
    // image counts as shown even with loadFirst off; with several, loadFirst decides.
    const struct {
        const char* what;
        bool multiple, loadFirst;
        uint16_t handle0;
        int16_t blankW, blankH, objectW, objectH;
        int32_t width, height;
    } cases[] = {
        {"new object", false, true, 0, 320, 240, 320, 240, 320, 240},
        {"blank size", false, true, 0, 100, 50, 7, 7, 100, 50},
        {"blank of 0", false, true, 0, 0, 0, 7, 7, 320, 240},
        {"blank of 32767", false, true, 0, 32767, 32767, 7, 7, 32767, 32767},
        {"nothing loaded", false, false, 0, 100, 50, 100, 50, 32, 32},
        {"several, nothing loaded", true, false, 0, 100, 50, 100, 50, 32, 32},
        {"several, first not loaded", true, false, picture, 64, 48, 64, 48, 32, 32},
        {"several, first loaded", true, true, picture, 9, 9, 64, 48, 64, 48},
        {"one image", false, false, picture, 9, 9, 64, 48, 64, 48},
        {"one image of size 0", false, true, picture, 9, 9, 0, 0, 320, 240},
        {"a handle the bank lacks", false, true, 0x7777, 9, 9, 30, 20, 30, 20},
    };
    for (const auto& c : cases) {
        // The rectangle comes from the record and not from the bank: the stored picture is 64 by
        // 48, yet an object size of 0 gives 320 by 240, and handle 0x7777, which the bank lacks,
        // still gives 30 by 20.
        EditData edit = editor.WithFirstImage(c.handle0, c.multiple, c.loadFirst);
        edit.blankWidth = c.blankW, edit.blankHeight = c.blankH;
        edit.objectWidth = c.objectW, edit.objectHeight = c.objectH;
        const RECT rect = editor.host.GetObjectRect(&edit, 10, -20);
        EXPECT_EQ(rect.left, 10) << c.what;
        EXPECT_EQ(rect.top, -20) << c.what;
        EXPECT_EQ(rect.right - rect.left, c.width) << c.what;
        EXPECT_EQ(rect.bottom - rect.top, c.height) << c.what;
    }
}

// A picture whose pixels tell where they came from.
std::unique_ptr<HostImage> Gradient(int32_t width, int32_t height) {
    auto image = std::make_unique<HostImage>();
    image->Create(width, height, HostImage::GetPrototype(24));
    for (int32_t y = 0; y < height; ++y) {
        // The column goes into the low byte and the row into the next, so pixel (3, 2) is 0x0203.
        // This stays unique while both sizes are at most 256, and then no gradient pixel can equal
        // the transparent colour 0x00FF00FF, which has bits 16 to 23 set.
        for (int32_t x = 0; x < width; ++x) image->SetPixel(x, y, uint32_t(x | y << 8));
    }
    image->SetTransparentColor(0x00FF00FF);
    return image;
}

TEST(EditorObjects, ResizingWithoutAStoredImageChangesOnlyTheSize) {
    Editor editor;
    EditData edit = editor.NewObject();
    editor.host.ClearRequests();
    // With no stored image the blank and object sizes are changed together and no request is sent;
    // the announcement belongs to a replaced image.
    EXPECT_EQ(editor.host.SetEditSize(&edit, 200, 100), 1);
    EXPECT_EQ(edit.blankWidth, 200);
    EXPECT_EQ(edit.objectWidth, 200);
    EXPECT_EQ(edit.blankHeight, 100);
    EXPECT_EQ(edit.objectHeight, 100);
    EXPECT_TRUE(editor.host.Requests().empty());

    // Nothing shown and nothing loaded: nothing to follow.
    const uint16_t picture = editor.bank.Add(*Gradient(20, 10));
    // The two rounds are the two ways to show nothing with loading switched off: one image with an
    // empty slot, and several images with a stored first one. Both leave the record byte for byte
    // alone, yet SetEditSize still answers 1.
    for (bool multiple : {false, true}) {
        EditData still = editor.NewObject();
        still.loadFirstImageOnStart = 0;
        still.useMultipleImages = multiple;
        still.imageHandles[0] = multiple ? picture : 0;
        still.imageCount = multiple ? 1 : 0;
        const EditData before = still;
        EXPECT_EQ(editor.host.SetEditSize(&still, 200, 100), 1);
        EXPECT_EQ(memcmp(&still, &before, sizeof still), 0) << multiple;
    }
    EXPECT_EQ(editor.bank.Count(), 1);
}

TEST(EditorObjects, ResizingReplacesAShownFirstImageByOneOfTheNewSize) {
    host::EditorSettings settings;
    settings.modeWord = 0x1236;  // the bank is asked in mode 6
    Editor editor(settings);
    // A single image is shown whatever loadFirstImageOnStart says, so both rounds must replace it.
    for (bool loadFirst : {true, false}) {
        auto original = Gradient(20, 10);
        const uint16_t first = editor.bank.Add(*original);
        EditData edit = editor.NewObject();
        edit.loadFirstImageOnStart = loadFirst;
        edit.imageHandles[0] = first;
        edit.imageCount = 1;
        editor.host.ClearRequests();
        EXPECT_EQ(editor.host.SetEditSize(&edit, 40, 5), 1);
        EXPECT_EQ(Codes(editor.host), (Requests{{18, 0}}));
        ASSERT_NE(edit.imageHandles[0], first);
        EXPECT_EQ(std::make_pair(edit.objectWidth, edit.objectHeight),
                  std::make_pair(int16_t(40), int16_t(5)));
        EXPECT_EQ(std::make_pair(edit.blankWidth, edit.blankHeight),
                  std::make_pair(int16_t(40), int16_t(5)));
        const HostImage* resized = editor.bank.Find(edit.imageHandles[0]);
        ASSERT_NE(resized, nullptr);
        EXPECT_EQ(resized->GetWidth(), 40);
        EXPECT_EQ(resized->GetHeight(), 5);
        EXPECT_EQ(resized->GetTransparentColor(), 0x00FF00FFu);
        EXPECT_EQ(editor.bank.ModeOf(edit.imageHandles[0]), 6u);
        // Scaled, not cropped: each pixel is the source pixel it falls on.
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                // Width doubles from 20 to 40 and height halves from 10 to 5, so target (39, 4)
                // must equal source (19, 8). Exact equality rules out blending neighbouring
                // pixels.
                EXPECT_EQ(resized->GetPixel(x, y), original->GetPixel(x / 2, y * 2));
            }
        }
        // The earlier image stays in the bank.
        const HostImage* kept = editor.bank.Find(first);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetWidth(), 20);
    }
}

TEST(EditorObjects, AnAlphaPlaneIsStoredWithTheResizedImage) {
    Editor editor;
    auto picture = Gradient(8, 8);
    picture->CreateAlpha();
    HostImage* alpha = picture->GetAlphaImage();
    alpha->Fill(200);
    picture->ReleaseAlphaImage(alpha);
    EditData edit = editor.NewObject();
    edit.imageHandles[0] = editor.bank.Add(*picture);
    edit.imageCount = 1;
    editor.host.SetEditSize(&edit, 16, 16);
    // The mode gains 0x1000 when the image has an alpha plane; the resized image without one in
    // the test above was stored with plain 6.
    EXPECT_EQ(editor.bank.ModeOf(edit.imageHandles[0]), 0x1000u);
    HostImage* resized = editor.bank.Find(edit.imageHandles[0]);
    ASSERT_TRUE(resized && resized->HasAlpha());
    HostImage* plane = resized->GetAlphaImage();
    // The last corner is checked because a plane left at the old 8 by 8 would have no pixel (15,
    // 15); the uniform 200 keeps the expected value independent of the scaling.
    EXPECT_EQ(plane->GetPixelValue(15, 15), 200u);
    resized->ReleaseAlphaImage(plane);
}

TEST(EditorObjects, ResizingAnImageTheBankLacksLeavesTheObjectAsItWas) {
    Editor editor;
    EditData edit = editor.NewObject();
    edit.imageHandles[0] = 0x4321;
    edit.imageCount = 1;
    const EditData before = edit;
    // Unlike an object without an image, one with a handle the bank cannot find does not take the
    // new size either, so its size and handle stay in step. The answer is 1 all the same.
    EXPECT_EQ(editor.host.SetEditSize(&edit, 50, 50), 1);
    EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_EQ(editor.bank.Count(), 0);
}

// A size below one pixel cannot be given to an image: the object, its image
// and the bank stay as they were.
TEST(EditorObjects, ResizingAShownImageBelowAPixelChangesNothing) {
    Editor editor;
    const uint16_t first = editor.bank.Add(*Gradient(20, 10));
    const int32_t sizes[][2] = {{-1, -1}, {0, 5}, {5, 0}, {-7, 3}, {INT32_MIN, 4}};
    for (bool loadFirst : {true, false}) {
        for (const auto& size : sizes) {
            EditData edit = editor.WithFirstImage(first, false, loadFirst);
            edit.objectWidth = edit.blankWidth = 20;
            edit.objectHeight = edit.blankHeight = 10;
            const EditData before = edit;
            EXPECT_EQ(editor.host.SetEditSize(&edit, size[0], size[1]), 1);
            EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0) << size[0] << " x " << size[1];
            EXPECT_EQ(editor.bank.Count(), 1) << size[0] << " x " << size[1];
        }
    }
}

// A bank that takes no new image: the resized object keeps its image and
// its size rather than losing the image.
TEST(EditorObjects, ResizingWhenTheBankTakesNoNewImageChangesNothing) {
    Editor editor;
    const uint16_t first = editor.bank.Add(*Gradient(20, 10));
    // The function is taken away only after the first image is stored, so the lookup still works
    // and the failure comes at the point of adding the copy.
    editor.bank.Record()->addImage = nullptr;
    EditData edit = editor.WithFirstImage(first);
    edit.objectWidth = edit.blankWidth = 20;
    edit.objectHeight = edit.blankHeight = 10;
    const EditData before = edit;
    EXPECT_EQ(editor.host.SetEditSize(&edit, 40, 5), 1);
    EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_EQ(editor.bank.Count(), 1);
    EXPECT_EQ(editor.bank.Find(first)->GetWidth(), 20);
}

TEST(EditorObjects, TransparentPointsAreThoseTheFirstImageDoesNotShow) {
    Editor editor;
    auto keyed = Gradient(4, 4);
    keyed->SetPixel(1, 2, 0x00FF00FF);
    auto withAlpha = Gradient(4, 4);
    withAlpha->SetPixel(1, 2, 0x00FF00FF);  // the colour counts for nothing with a plane
    withAlpha->CreateAlpha();
    HostImage* plane = withAlpha->GetAlphaImage();
    plane->Fill(255);
    // Only alpha 0 is transparent: (0, 0) has it, while alpha 1 at (3, 3) already counts as shown.
    plane->SetPixel(0, 0, 0);
    plane->SetPixel(3, 3, 1);
    withAlpha->ReleaseAlphaImage(plane);
    const uint16_t keyedHandle = editor.bank.Add(*keyed);
    const uint16_t alphaHandle = editor.bank.Add(*withAlpha);

    // Column 4 is the first outside a 4 by 4 image. In the far row, y is so large that a row
    // offset multiplied out in 32 bits would overflow, so the bounds have to be checked first.
    // Points outside a shown image are transparent, but where no image is found or loaded the
    // answer is 0.
    const struct {
        const char* what;
        uint16_t handle;
        bool loadFirst;
        int32_t x, y;
        int32_t transparent;
    } cases[] = {
        {"transparent colour", keyedHandle, true, 1, 2, 1},
        {"another colour", keyedHandle, true, 2, 1, 0},
        {"outside the image", keyedHandle, true, 4, 0, 1},
        {"far outside", keyedHandle, true, -100000, 2000000000, 1},
        {"alpha 0", alphaHandle, true, 0, 0, 1},
        {"alpha 1", alphaHandle, true, 3, 3, 0},
        {"the colour, opaque", alphaHandle, true, 1, 2, 0},
        {"not loaded on start", keyedHandle, false, 1, 2, 0},
        {"no image", 0, true, 1, 2, 0},
        {"a handle the bank lacks", 0x5555, true, 1, 2, 0},
    };
    for (const auto& c : cases) {
        EditData edit = editor.WithFirstImage(c.handle, false, c.loadFirst);
        EXPECT_EQ(editor.host.IsTransparent(&edit, c.x, c.y), c.transparent) << c.what;
    }
}

TEST(EditorObjects, AboutFieldsAndHelpFile) {
    Editor editor;
    EditData edit = editor.NewObject();
    const host::EditorHost::About about = editor.host.GetObjInfos(&edit);
    EXPECT_EQ(about.name, "Kanvo");
    EXPECT_FALSE(about.author.empty());
    EXPECT_FALSE(about.copyright.empty());
    EXPECT_FALSE(about.comment.empty());
    EXPECT_EQ(editor.host.GetHelpFileName(), "Help\\Kanvo.chm");
}

// Every editor entry point refuses a missing record without touching anything.
TEST(EditorObjects, NoRecordIsRefusedEverywhere) {
    Editor editor;
    EXPECT_EQ(editor.host.CreateObject(nullptr), 0);
    editor.host.CreateFromFile("x.png", nullptr);
    EXPECT_EQ(editor.host.EditObject(nullptr), 0);
    // The answer is 1, as for a resize that changes nothing; this call does not signal a refusal
    // with 0.
    EXPECT_EQ(editor.host.SetEditSize(nullptr, 10, 10), 1);
    const RECT rect = editor.host.GetObjectRect(nullptr, 5, 6);
    EXPECT_EQ(std::make_pair(rect.right, rect.bottom), (std::pair<LONG, LONG>(5, 6)));
    EXPECT_EQ(editor.host.IsTransparent(nullptr, 0, 0), 0);
    EXPECT_EQ(editor.host.GetPropValue(nullptr, 0x80002), nullptr);
    editor.host.SetPropValue(nullptr, 0x80002, nullptr);
    EXPECT_EQ(editor.host.GetPropCheck(nullptr, 0x80005), 0);
    editor.host.SetPropCheck(nullptr, 0x80005, 1);
    EXPECT_EQ(editor.host.IsPropEnabled(nullptr, 0x80006), 1);
    EXPECT_EQ(editor.host.EditProp(nullptr, 0x80002), 0);
    EXPECT_EQ(editor.host.GetTextAlignment(nullptr), 0u);
    EXPECT_EQ(editor.host.SetTextAlignment(nullptr, 0x12), 0u);
    EXPECT_TRUE(editor.host.ImageListEditorCalls().empty());
}

}  // namespace
