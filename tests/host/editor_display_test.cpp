// What the frame editor shows of a Kanvo object and the icon it makes,
// compared pixel for pixel with plain drawings of the rules: the tiled blank
// canvas, the placeholder bitmap, the first stored image with the object's
// ink effect, the checkerboard icon with its fitted picture and frame.
#include <cstring>
#include <functional>

#include "editor_support.h"

namespace {

using editor_test::Editor;

// Red and blue are equal, so this value reads the same in RGB and in BGR order. Placeholder treats
// it as a hole; ExpectBitmap400 compares it like every other colour and also expects it as the
// icon's transparent colour.
constexpr uint32_t kMagenta = 0xFF00FF;

// Pixel (x, y) of the editor's bitmap `id`, 0x00BBGGRR.
uint32_t BitmapPixel(uint32_t id, int32_t x, int32_t y) {
    std::span<const uint8_t> dib = host_test::Loaded().editor->Resource(RT_BITMAP, id);
    // The size fits a 40-byte header and 32 rows of 96 bytes with no palette. 32 * 3 = 96 is
    // already a multiple of four, so the rows carry no padding. EXPECT does not stop the function,
    // which is why the same test follows as an early return before any byte is read.
    EXPECT_EQ(dib.size(), 40u + 32 * 32 * 3);
    if (dib.size() != 40u + 32 * 32 * 3) return 0;
    // Row 0 of the picture is the last one stored: y = 0 starts 31 * 96 = 2976 bytes after the
    // header, y = 31 right behind it.
    const uint8_t* p = dib.data() + 40 + (31 - y) * 96 + x * 3;  // bottom-up rows
    // The DIB stores blue, green, red, so p[2] is the red that belongs in the low byte.
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

// The expected picture of the frame editor, drawn by the rules one pixel at
// a time: `colourAt` gives each pixel, nullopt for "as it was".
using Expected = std::function<std::optional<uint32_t>(int32_t x, int32_t y)>;

// Every pixel of the frame is checked, also those the rule leaves alone: nullopt turns into
// `background`, so a stray pixel outside the expected drawing fails too. `background` must
// therefore be the colour the frame had before the drawing.
void ExpectFrame(const HostImage& frame, uint32_t background, const Expected& expected,
                 const char* what) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
        for (int32_t x = 0; x < frame.GetWidth(); ++x) {
            const uint32_t want = expected(x, y).value_or(background);
            // The counter moves only on a mismatch, because && skips it otherwise. The first five
            // are reported one by one, and the check after the loops gives the full number.
            if (frame.GetPixel(x, y) != want && wrong++ < 5) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex
                              << frame.GetPixel(x, y) << ", not " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

// The blank canvas: a black outline, inside it the 16 x 16 tile from the
// rectangle's corner (dark quarters top left and bottom right).
std::optional<uint32_t> BlankCanvas(const RECT& r, int32_t x, int32_t y) {
    // Right and bottom are exclusive, so an empty rectangle such as {3, 3, 3, 3} has no pixel of
    // its own and leaves the frame as it was.
    if (x < r.left || y < r.top || x >= r.right || y >= r.bottom) return std::nullopt;
    if (x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1) return 0x000000;
    // The tile counts from the rectangle's corner, not from the frame's, and the outline hides its
    // first row and column. At offset (1, 1) both flags are false, so the pixel is dark; at (8, 1)
    // they differ and it is light.
    const bool right = (x - r.left) % 16 >= 8, lower = (y - r.top) % 16 >= 8;
    return right == lower ? 0x808080 : 0xC0C0C0;
}

// Bitmap 401 with its corner at (px, py), magenta left out, over `under`.
std::optional<uint32_t> Placeholder(int32_t px, int32_t py, int32_t x, int32_t y,
                                    std::optional<uint32_t> under) {
    // Passing `under` through lets the rules be stacked: a pixel beside the bitmap or under its
    // magenta shows the canvas if there is one, otherwise the frame. The range test also keeps
    // BitmapPixel's coordinates within 0 to 31.
    if (x < px || y < py || x >= px + 32 || y >= py + 32) return under;
    const uint32_t pixel = BitmapPixel(401, x - px, y - py);
    return pixel == kMagenta ? under : std::optional<uint32_t>(pixel);
}

// Tests that compare the frame must hand ExpectFrame the same colour as background: 0x203040
// unless they pass another one here.
host::EditorSettings SmallFrame(uint32_t colour = 0x203040) {
    host::EditorSettings settings;
    settings.frameWidth = 400;
    settings.frameHeight = 300;
    settings.frameColour = colour;
    return settings;
}

TEST(EditorDisplay, ABlankCanvasIsTiledWithThePlaceholderInItsMiddle) {
    Editor editor(SmallFrame());
    EditData edit = editor.NewObject();
    // The new object is 320 x 240, hence 30 + 320 = 350 and 20 + 240 = 260. These are asserted
    // because the centre worked out below depends on them.
    const RECT rect = editor.host.GetObjectRect(&edit, 30, 20);
    ASSERT_EQ(rect.right, 350);
    ASSERT_EQ(rect.bottom, 260);
    editor.host.EditorDisplay(&edit, rect);
    // Centred: ((30 + 350) / 2 - 16, (20 + 260) / 2 - 16) = (174, 124).
    ExpectFrame(
        editor.host.FrameImage(), 0x203040,
        [&](int32_t x, int32_t y) { return Placeholder(174, 124, x, y, BlankCanvas(rect, x, y)); },
        "320 x 240");

    // Odd sizes centre by truncation; from 32 x 32 on the placeholder is there.
    for (RECT r : {RECT{5, 7, 5 + 33, 7 + 41}, RECT{-40, -50, -40 + 32, -50 + 32}}) {
        // The frame keeps what was drawn before, so it is cleared back to its background ahead of
        // each rectangle.
        editor.host.ClearFrame();
        editor.host.EditorDisplay(&edit, r);
        // The first rectangle gives (5 + 38) / 2 - 16 = 5 and (7 + 48) / 2 - 16 = 11. The second
        // ends at (-8, -18), wholly off the frame, so there the drawing must leave every pixel
        // alone.
        const int32_t px = (r.left + r.right) / 2 - 16, py = (r.top + r.bottom) / 2 - 16;
        ExpectFrame(
            editor.host.FrameImage(), 0x203040,
            [&](int32_t x, int32_t y) { return Placeholder(px, py, x, y, BlankCanvas(r, x, y)); },
            "odd size");
    }
}

// One side below 32 is enough to drop the placeholder: the first two rectangles are 31 pixels wide
// or 31 high. The 2 x 2 one is all outline, and the empty one draws nothing.
TEST(EditorDisplay, ABlankCanvasSmallerThanThePlaceholderIsOnlyTiled) {
    Editor editor(SmallFrame());
    EditData edit = editor.NewObject();
    for (RECT rect :
         {RECT{10, 10, 41, 90}, RECT{10, 10, 90, 41}, RECT{3, 3, 5, 5}, RECT{3, 3, 3, 3}}) {
        editor.host.ClearFrame();
        editor.host.EditorDisplay(&edit, rect);
        ExpectFrame(
            editor.host.FrameImage(), 0x203040,
            [&](int32_t x, int32_t y) { return BlankCanvas(rect, x, y); }, "small");
    }
}

TEST(EditorDisplay, WithoutAnImageShownThePlaceholderStandsAtTheCorner) {
    Editor editor(SmallFrame());
    const uint16_t picture = editor.Store(50, 40, 0x00FF00);
    // The first case has a picture the bank knows, so only its settings keep it from being shown.
    // The last is set to show image 0, but its handle finds nothing.
    const struct {
        const char* what;
        bool multiple, loadFirst;
        uint16_t handle0;
    } cases[] = {
        {"several images, none loaded", true, false, picture},
        {"nothing stored, nothing loaded", false, false, 0},
        {"an image 0 the bank lacks", false, true, 0x6666},
    };
    for (const auto& c : cases) {
        EditData edit = editor.WithFirstImage(c.handle0, c.multiple, c.loadFirst);
        editor.host.ClearFrame();
        const RECT rect = editor.host.GetObjectRect(&edit, 100, 60);
        editor.host.EditorDisplay(&edit, rect);
        // With nullopt underneath, the magenta pixels must show the bare frame, so a tiled canvas
        // drawn in these cases would fail.
        ExpectFrame(
            editor.host.FrameImage(), 0x203040,
            [&](int32_t x, int32_t y) { return Placeholder(100, 60, x, y, std::nullopt); }, c.what);
    }
}

TEST(EditorDisplay, TheFirstImageIsDrawnWithTheObjectsInkEffect) {
    Editor editor(SmallFrame(0x000000));
    auto picture = host_test::SolidImage(20, 10, 0x4080C0);
    picture->FillRect(0, 0, 5, 10, 0x00FF00);  // the transparent colour at its left
    picture->SetTransparentColor(0x00FF00);
    EditData edit = editor.WithFirstImage(editor.bank.Add(*picture));
    // The object gets the picture's own size, so at (7, 9) it covers x from 7 to 26 and y from 9
    // to 18. The five key-coloured columns then end at x = 11, which is where the 12 in both
    // expectations comes from.
    edit.objectWidth = 20, edit.objectHeight = 10;
    const RECT rect = editor.host.GetObjectRect(&edit, 7, 9);

    // Without an ObjectInfo the picture is drawn opaque: its key colour is painted although the
    // picture names it as transparent.
    editor.host.EditorDisplay(&edit, rect);
    auto inside = [&](int32_t x, int32_t y) { return x >= 7 && x < 27 && y >= 9 && y < 19; };
    ExpectFrame(
        editor.host.FrameImage(), 0,
        [&](int32_t x, int32_t y) -> std::optional<uint32_t> {
            if (!inside(x, y)) return std::nullopt;
            return x < 12 ? 0x00FF00 : 0x4080C0;
        },
        "opaque");

    // Transparent: the key colour leaves the frame as it was. Mode 2 inverts.
    editor.host.ClearFrame();
    ObjectInfo info{};
    info.inkEffect = kInkEffectTransparent | 2;
    editor.host.EditorDisplay(&edit, rect, info);
    ExpectFrame(
        editor.host.FrameImage(), 0,
        [&](int32_t x, int32_t y) -> std::optional<uint32_t> {
            if (!inside(x, y) || x < 12) return std::nullopt;
            // Inverting flips all 24 colour bits: 0x4080C0 becomes 0xBF7F3F.
            return 0x4080C0 ^ 0xFFFFFF;
        },
        "transparent, inverted");

    // The bank's picture is drawn, never changed.
    EXPECT_EQ(editor.bank.Find(edit.imageHandles[0])->GetPixel(15, 5), 0x4080C0u);
}

TEST(EditorDisplay, NoDrawingImageNoDrawing) {
    Editor editor(SmallFrame());
    EditData edit = editor.NewObject();
    const uint32_t window = editor.host.Environment()->frameWindow;
    editor.host.Environment()->frameWindow = 0;  // names no frame window
    editor.host.EditorDisplay(&edit, RECT{0, 0, 320, 240});
    // The window is put back before the frame is read, so the comparison looks at the real frame
    // image and finds only its background.
    editor.host.Environment()->frameWindow = window;
    ExpectFrame(
        editor.host.FrameImage(), 0x203040, [](int32_t, int32_t) { return std::nullopt; },
        "no window");
}

// ---- The icon -----------------------------------------------------------------------

std::unique_ptr<HostImage> NewIcon() {
    // The fill is none of the colours IconFrame gives, so a pixel MakeIconEx leaves unwritten
    // shows up as wrong.
    return host_test::SolidImage(32, 32, 0x010203);
}

// A failed ASSERT leaves only this helper, not the calling test: the colour check below is then
// skipped, but the caller goes on to its next case.
void ExpectBitmap400(const HostImage& icon) {
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            ASSERT_EQ(icon.GetPixel(x, y), BitmapPixel(400, x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(icon.GetTransparentColor(), kMagenta);
}

TEST(EditorIcon, BitmapFourHundredWhenNoImageServes) {
    Editor editor;
    const uint16_t picture = editor.Store(8, 8, 0x00FF00);
    const struct {
        const char* what;
        bool multiple, loadFirst;
        uint16_t handle0;
    } cases[] = {
        {"a new object", false, true, 0},
        {"several images, none loaded", true, false, picture},
        {"an image 0 the bank lacks", false, true, 0x6666},
    };
    for (const auto& c : cases) {
        EditData edit = editor.WithFirstImage(c.handle0, c.multiple, c.loadFirst);
        auto icon = NewIcon();
        // Falling back to the bitmap counts as success, so the return value alone does not tell
        // which icon was made; the pixels do.
        EXPECT_EQ(editor.host.MakeIconEx(*icon, &edit), 0) << c.what;
        ExpectBitmap400(*icon);
    }
}

// The icon's frame, corners and checkerboard, with the picture's area given.
std::optional<uint32_t> IconFrame(int32_t x, int32_t y, uint32_t transparent) {
    // Unlike BlankCanvas, this has a value for every pixel, so callers may dereference the result
    // without a check.
    const bool corner = (x == 0 || x == 31) && (y == 0 || y == 31);
    if (corner) return transparent;
    if (x == 0 || y == 0 || x == 31 || y == 31) return 0x333333;
    if (x == 1 || y == 1 || x == 30 || y == 30) return 0xFFFFFF;
    // The inside runs from 2 to 29, which is 28 pixels or seven squares of four. Pixel (2, 2) lies
    // in square (0, 0) and is white; (6, 2) lies in square (1, 0) and is grey.
    const int32_t column = (x - 2) / 4, row = (y - 2) / 4;
    return (column + row) % 2 ? 0xC0C0C0 : 0xFFFFFF;
}

TEST(EditorIcon, APictureIsFittedOntoTheCheckerboard) {
    const struct {
        const char* what;
        int32_t width, height;
        // The longer side is brought down to 28 if it is larger, never up, and the position is 16
        // minus half the fitted size, truncated. For 64 x 48 the height is 48 * 28 / 64 = 21 and y
        // is 16 - 10 = 6. For 10 x 100 the width is 280 / 100 = 2 and x is 15.
        int32_t x, y, fittedWidth, fittedHeight;
    } cases[] = {
        {"64 x 48", 64, 48, 2, 6, 28, 21},
        {"square", 100, 100, 2, 2, 28, 28},
        {"small square", 10, 10, 11, 11, 10, 10},
        {"small and wide", 20, 6, 6, 13, 20, 6},
        {"tall", 10, 100, 15, 2, 2, 28},
        {"one pixel high", 200, 1, 2, 16, 28, 1},  // 1 * 28 / 200 keeps one row
    };
    for (const auto& c : cases) {
        Editor editor;
        EditData edit = editor.WithFirstImage(editor.Store(c.width, c.height, 0x2244CC));
        auto icon = NewIcon();
        EXPECT_EQ(editor.host.MakeIconEx(*icon, &edit), 0) << c.what;
        EXPECT_EQ(icon->GetTransparentColor(), 0u) << c.what;  // the picture's
        int32_t wrong = 0;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                const bool picture =
                    x >= c.x && x < c.x + c.fittedWidth && y >= c.y && y < c.y + c.fittedHeight;
                // The picture lies over the checkerboard but stays within 2 to 29 in every case,
                // so the border pixels are always IconFrame's. The corners are expected in the
                // picture's transparent colour, here 0.
                const uint32_t want = picture ? 0x2244CC : *IconFrame(x, y, 0);
                if (icon->GetPixel(x, y) != want && wrong++ < 3) {
                    ADD_FAILURE() << c.what << ": (" << x << ", " << y << ") " << std::hex
                                  << icon->GetPixel(x, y) << " not " << want;
                }
            }
        }
    }
}

TEST(EditorIcon, TheTransparentBorderIsTrimmedOffACopy) {
    Editor editor;
    auto picture = host_test::SolidImage(40, 40, 0xFF00FF);
    picture->SetTransparentColor(0xFF00FF);
    // Trimming leaves 20 x 10, which fits without scaling. Untrimmed, the 40 x 40 picture would be
    // shrunk to 28 x 28 and fail the comparison below.
    picture->FillRect(10, 15, 20, 10, 0x0000C0);  // what is left after trimming
    EditData edit = editor.WithFirstImage(editor.bank.Add(*picture));
    auto icon = NewIcon();
    EXPECT_EQ(editor.host.MakeIconEx(*icon, &edit), 0);
    EXPECT_EQ(icon->GetTransparentColor(), 0xFF00FFu);
    // 20 x 10 as it is, at (16 - 10, 16 - 5).
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const bool inside = x >= 6 && x < 26 && y >= 11 && y < 21;
            ASSERT_EQ(icon->GetPixel(x, y), inside ? 0x0000C0u : *IconFrame(x, y, 0xFF00FF))
                << x << ", " << y;
        }
    }
    // The bank's image must keep its full size and its border, which trimming in place would have
    // taken away.
    const HostImage* stored = editor.bank.Find(edit.imageHandles[0]);
    EXPECT_EQ(stored->GetWidth(), 40);
    EXPECT_EQ(stored->GetPixel(0, 0), 0xFF00FFu);
}

TEST(EditorIcon, NoIconImageIsAFailure) {
    Editor editor;
    EditData edit = editor.WithFirstImage(editor.Store(8, 8, 0x123456));
    HostImage empty;
    // The order matters: this call must find the image without pixels, because the next one gives
    // it a size of 32 x 32.
    EXPECT_EQ(editor.host.MakeIconEx(empty, &edit), -1);
    EXPECT_EQ(editor.host.MakeIconEx(empty, nullptr), 0);  // bitmap 400 gives it pixels
    EXPECT_EQ(empty.GetWidth(), 32);
}

}  // namespace
