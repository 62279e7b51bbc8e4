// `kanvo editor`: the editor's views of a script's object through the
// command, checked on what it prints, the pictures it writes and its exit
// codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/png_io.h"
#include "sdk/host_image.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using Result = test_support::ProgramResult;

// A folder of its own per test process, with the script and its pictures.
class EditorCommand : public ::testing::Test {
protected:
    // The process tag keeps test programs running at the same time apart. Tests inside one process
    // share this path, so TearDown has to empty it before the next test starts.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kanvo_editor_" + test_support::ProcessTag());
        fs::create_directories(dir_);
    }
    // gtest calls this after a failed ASSERT too, so pictures of a failed test cannot satisfy a
    // later test's ReadPng.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. The command that runs next therefore reads the whole text.
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    // The ASSERT inside leaves only this helper, not the test that called it. After a failed write
    // the test goes on, and later checks may fail because the picture is missing.
    void Picture(const std::string& name, int32_t width, int32_t height, uint32_t colour) {
        HostImage image;
        image.Create(width, height, HostImage::GetPrototype(24));
        // Colours hold red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
        image.Fill(colour);
        ASSERT_TRUE(host::WritePng(image, (dir_ / name).string()));
    }
    // The words of `arguments` (nothing quoted) after "editor", run from the
    // test's folder.
    Result Run(const std::string& arguments) {
        // "editor" goes in first, so empty `arguments` run the bare command. Since dir_ is the
        // working folder, plain names such as "objects.kvs" or "icon.png" are read and written
        // there.
        std::vector<std::string> words{"editor"};
        for (const std::string& w : test_support::Words(arguments)) words.push_back(w);
        return test_support::RunProgram(KANVO_COMMAND, words, dir_);
    }
    fs::path dir_;
};

// Plain comes first because commands without --object take the first object, and it keeps the
// default settings. Canvas changes some of them, so the two print different sheets and menus. The
// script names red.png and blue.png, so each test using it writes both beforehand.
const char kScript[] = R"(frame
    size 200, 150
kanvo Plain
    position 10, 10
kanvo Canvas
    position 20, 30
    image "red.png"
    image "blue.png"
    Use multiple images: yes
    Load first image on start: no
    Break words: yes
    font "Courier New", 12
    font weight 700
    text color RGB(10, 20, 30)
    horizontal align center
    vertical align bottom
)";

TEST_F(EditorCommand, PrintsThePropertySheetWithValuesAndStates) {
    Picture("red.png", 40, 30, 0x0000FF);
    Picture("blue.png", 8, 8, 0xFF0000);
    Write("objects.kvs", kScript);
    const Result result = Run("properties objects.kvs --object Canvas");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The whole sheet is compared, so a change in order, indentation or wording fails here. The
    // font's 12 points become 12 * 96 / 72 = 16 pixels at 96 dots per inch, and the minus sign is
    // the Windows way of giving a character height. "No text clipping" is ticked although the
    // script does not set it.
    EXPECT_EQ(result.out, R"(Canvas
General
  Image bank
    Images: 1 (40 x 30) 2 (8 x 8)
    <Remove>
    [x] Use multiple images
    [ ] Load first image on start
    [ ] Select new images
    [ ] Display editing image
  Settings
    [ ] Use absolute coordinates
    [ ] Keep points after drawing
    [ ] Threaded file input/output
Text options
  Font: Courier New, height -16, weight 700
  Color: RGB(10, 20, 30)
  Alignment: center, bottom
  [ ] Multi-line
  [x] No text clipping
  [ ] Add ellipsis
  [x] Break words
)");
    // The first object by default; a single stored image greys out loading.
    const Result plain = Run("properties objects.kvs");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')), "Plain");
    EXPECT_NE(plain.out.find("    Images: none\n"), std::string::npos);
    EXPECT_NE(plain.out.find("    [ ] Select new images (greyed)\n"), std::string::npos);
}

TEST_F(EditorCommand, PrintsTheMenusForTheObjectOrForNone) {
    Picture("red.png", 4, 4, 0);
    Picture("blue.png", 4, 4, 0);
    Write("objects.kvs", kScript);
    const Result none = Run("menus");
    ASSERT_EQ(none.exitCode, 0) << none.err;
    // The 30 characters are 11 for "Conditions" with its line end, 6 for the separator line, 10
    // for the "I/O" line and 3 blanks of the next line's indentation.
    EXPECT_EQ(none.out.substr(0, 30), "Conditions\n  ---\n  \"I/O\" >\n   ");
    // The line ends around each heading make it a whole line, so the same word inside a menu entry
    // does not count.
    EXPECT_NE(none.out.find("\nActions\n"), std::string::npos);
    EXPECT_NE(none.out.find("\nExpressions\n"), std::string::npos);
    EXPECT_NE(none.out.find("\n    \"Copy image\" >\n"), std::string::npos);
    EXPECT_EQ(none.out.find("(Enable multiple images)"), std::string::npos);

    const Result single = Run("menus objects.kvs --object Plain");
    ASSERT_EQ(single.exitCode, 0) << single.err;
    // The "Text" line must follow directly after the one entry, which shows that the "Images" menu
    // holds nothing else while multiple images are off.
    EXPECT_NE(single.out.find("  \"Images\" >\n    \"(Enable multiple images)\" -> 24999 (no "
                              "entry)\n  \"Text\" >\n"),
              std::string::npos);
    const Result several = Run("menus objects.kvs --object Canvas");
    // Canvas has multiple images on, so its menus must equal the full ones printed without a
    // script.
    EXPECT_EQ(several.out, none.out);
}

TEST_F(EditorCommand, WritesTheIconAndTheFrameEditorsView) {
    Picture("red.png", 40, 30, 0x0000FF);
    Picture("blue.png", 8, 8, 0xFF0000);
    Write("objects.kvs", kScript);
    // Plain shows a blank canvas: the icon is bitmap 400, magenta at its corner.
    ASSERT_EQ(Run("icon objects.kvs --out icon.png").exitCode, 0);
    HostImage icon;
    ASSERT_TRUE(host::ReadPng((dir_ / "icon.png").string(), icon));
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
    EXPECT_EQ(icon.GetPixel(0, 0), 0xFF00FFu);

    const Result big = Run("icon objects.kvs --object Canvas --out big.png --scale 3");
    ASSERT_EQ(big.exitCode, 0) << big.err;
    ASSERT_TRUE(host::ReadPng((dir_ / "big.png").string(), icon));
    // The icon is 32 pixels wide, and --scale 3 makes that 96.
    EXPECT_EQ(icon.GetWidth(), 96);

    // The frame at its size and colour (white); Plain's tiled canvas of
    // 320 x 240 from (10, 10) has its black outline there.
    const Result view = Run("display objects.kvs --out view.png");
    ASSERT_EQ(view.exitCode, 0) << view.err;
    HostImage frame;
    ASSERT_TRUE(host::ReadPng((dir_ / "view.png").string(), frame));
    // Plain's canvas reaches beyond the frame on the right and at the bottom, yet the picture
    // keeps the frame's own 200 x 150.
    EXPECT_EQ(frame.GetWidth(), 200);
    EXPECT_EQ(frame.GetHeight(), 150);
    // (5, 5) lies outside both objects and shows the frame's ground. (10, 10) is Plain's corner
    // and (11, 11) the first pixel inside its outline.
    EXPECT_EQ(frame.GetPixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(frame.GetPixel(10, 10), 0x000000u);
    EXPECT_EQ(frame.GetPixel(11, 11), 0x808080u);
    // Canvas loads nothing at the start: the placeholder at its corner, over Plain.
    const Result one = Run("display objects.kvs --object Canvas --out one.png --scale 2");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_TRUE(host::ReadPng((dir_ / "one.png").string(), frame));
    EXPECT_EQ(frame.GetWidth(), 400);
    // At scale 2 this pixel shows frame position (11, 11), which was grey in the view above. White
    // here means that --object left Plain out.
    EXPECT_EQ(frame.GetPixel(22, 22), 0xFFFFFFu);  // Plain is not drawn
    EXPECT_FALSE(Run("display objects.kvs --out /nonexistent/x.png").exitCode == 0);
}

TEST_F(EditorCommand, MakesAnObjectFromADroppedImageFile) {
    Picture("red.png", 40, 30, 0x0000FF);
    const Result made = Run("create red.png --out made.png");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out.substr(0, made.out.find('\n')), "Object of 40 x 30");
    EXPECT_NE(made.out.find("    Images: 1 (40 x 30)\n"), std::string::npos) << made.out;
    HostImage view;
    ASSERT_TRUE(host::ReadPng((dir_ / "made.png").string(), view));
    EXPECT_EQ(view.GetWidth(), 40);
    EXPECT_EQ(view.GetHeight(), 30);
    // (39, 29) is the last pixel of a 40 x 30 picture, so the image has to reach the object's far
    // corner.
    EXPECT_EQ(view.GetPixel(39, 29), 0x0000FFu);

    // The name promises a PNG but the content is text. The command still succeeds: it warns on
    // standard error and makes an object of the default size without an image.
    Write("letter.png", "no picture");
    const Result letter = Run("create letter.png");
    EXPECT_EQ(letter.exitCode, 0);
    EXPECT_NE(letter.err.find("letter.png could not be read as an image"), std::string::npos);
    EXPECT_EQ(letter.out.substr(0, letter.out.find('\n')), "Object of 320 x 240");
    EXPECT_NE(letter.out.find("    Images: none\n"), std::string::npos);
}

// The example of examples/: each object as its comment says it is drawn.
TEST_F(EditorCommand, TheExampleShowsEachKindOfObject) {
    // The path passes through Run, which splits at blanks, so the examples folder must not have a
    // blank in its path. The output name stays relative and lands in the test's folder.
    const fs::path example = fs::path(KANVO_EXAMPLES_DIR) / "editor.kvs";
    const Result view = Run("display " + example.string() + " --out view.png");
    ASSERT_EQ(view.exitCode, 0) << view.err;
    HostImage frame;
    ASSERT_TRUE(host::ReadPng((dir_ / "view.png").string(), frame));
    ASSERT_EQ(frame.GetWidth(), 400);
    EXPECT_EQ(frame.GetPixel(12, 12), 0x000000u);  // Blank's outline
    EXPECT_EQ(frame.GetPixel(13, 13), 0x808080u);  // and its tile
    HostImage landscape;
    ASSERT_TRUE(host::ReadPng((example.parent_path() / "landscape.png").string(), landscape));
    // Picture stands at (200, 12), so its pixel (30, 40) appears at (230, 52). The expected colour
    // comes from the image file itself and follows any change to it.
    EXPECT_EQ(frame.GetPixel(200 + 30, 12 + 40), landscape.GetPixel(30, 40));  // Picture
    EXPECT_EQ(frame.GetPixel(200, 90), 0x000000u);                             // Small's outline
    const Result icon = Run("icon " + example.string() + " --object Picture --out icon.png");
    ASSERT_EQ(icon.exitCode, 0) << icon.err;
}

TEST_F(EditorCommand, RefusesWhatItCannotDo) {
    Picture("red.png", 4, 4, 0);
    Picture("blue.png", 4, 4, 0);
    Write("objects.kvs", kScript);
    Write("broken.kvs", "kanvo Canvas\n    size 10\n");
    Write("empty.kvs", "frame\n    size 10, 10\n");
    // The exit codes tell the kinds of failure apart: 2 for a request that cannot be met as given,
    // 1 for a script that cannot be read or compiled, 3 for a plug-in that does not load. A valid
    // script without a matching object counts as 2. Scales 0 and 17 lie just outside the range 1
    // to 16, and "2x" shows that a number with letters after it is refused.
    const struct {
        const char* arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {"", 2, "editor needs a command"},
        {"frobnicate objects.kvs", 2, "unknown editor command 'frobnicate'"},
        {"properties", 2, "editor properties needs a script"},
        {"properties objects.kvs broken.kvs", 2, "one script at a time"},
        {"properties objects.kvs --out x.png", 2, "writes no picture"},
        {"icon objects.kvs", 2, "editor icon needs --out FILE.png"},
        {"display objects.kvs --out", 2, "--out needs a file name"},
        {"display objects.kvs --out x.png --scale 0", 2, "--scale needs a number from 1 to 16"},
        {"display objects.kvs --out x.png --scale 17", 2, "--scale needs a number"},
        {"display objects.kvs --out x.png --scale 2x", 2, "--scale needs a number"},
        {"menus --object Canvas", 2, "--object needs a script"},
        {"menus objects.kvs --frames 3", 2, "unknown option --frames"},
        {"create", 2, "editor create needs an image file"},
        {"create a.png --object Canvas", 2, "no --object"},
        {"properties objects.kvs --object Nobody", 2, "places no Kanvo object named Nobody"},
        {"properties empty.kvs", 2, "places no Kanvo object"},
        {"properties broken.kvs", 1, "broken.kvs:2:"},
        {"properties missing.kvs", 1, "missing.kvs"},
        {"menus --plugins /nonexistent", 3, "cannot load"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << "\n" << result.err;
        // The message may stand anywhere in standard error, so text around it can change without
        // breaking the case.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << result.err;
    }
}

}  // namespace
