// Objects made from a dropped image file, as the frame editor makes them:
// which files an object can be made from, the file read through the host's
// image filters into a new bank image, and every other file leaving a
// default object.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor_support.h"
#include "host/png_io.h"

namespace {

namespace fs = std::filesystem;
using editor_test::Editor;

class EditorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kanvo_editor_files_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // A picture whose pixels tell where they are, written as a PNG file.
    std::unique_ptr<HostImage> WritePicture(const std::string& name, int32_t width, int32_t height,
                                            bool alpha = false) {
        auto image = host_test::SolidImage(width, height, 0);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                image->SetPixel(x, y, uint32_t(x * 3 | y << 10) | 0x400000);
        }
        if (alpha) {
            image->CreateAlpha();
            HostImage* plane = image->GetAlphaImage();
            plane->Fill(255);
            plane->FillRect(0, 0, width, 2, 0);
            image->ReleaseAlphaImage(plane);
        }
        EXPECT_TRUE(host::WritePng(*image, Path(name)));
        return image;
    }
    fs::path dir_;
};

TEST_F(EditorFiles, ImageFilesAreThoseAFilterReads) {
    Editor editor;
    const struct {
        const char* name;
        int32_t uses;
    } cases[] = {
        {"a.png", 1},
        {"A.PNG", 1},
        {"photo.jpeg", 1},
        {"photo.JfIf", 1},
        {"archive.tar.png", 1},
        {".bmp", 1},
        {"dir.v2/a.gif", 1},
        {"a.txt", 0},
        {"png", 0},
        {"a.", 0},
        {"", 0},
        {"a.png.txt", 0},
        {"\xff\xfe.p\xe9g", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(editor.host.UsesFile(c.name), c.uses) << c.name;
    EXPECT_EQ(editor.host.UsesFile(nullptr), 0);
    EXPECT_EQ(editor.host.UsesFile(std::string(100000, 'x').append(".png").c_str()), 1);
}

TEST_F(EditorFiles, ADroppedPictureBecomesImageZeroAtItsSize) {
    host::EditorSettings settings;
    settings.modeWord = 0xABC3;
    Editor editor(settings);
    const auto picture = WritePicture("picture.png", 64, 48);
    EditData edit;
    memset(&edit, 0xAB, sizeof edit);
    editor.host.CreateFromFile(Path("picture.png").c_str(), &edit);
    EXPECT_EQ(edit.imageCount, 1);
    EXPECT_EQ(std::make_pair(edit.objectWidth, edit.objectHeight),
              std::make_pair(int16_t(64), int16_t(48)));
    EXPECT_EQ(std::make_pair(edit.blankWidth, edit.blankHeight),
              std::make_pair(int16_t(64), int16_t(48)));
    EXPECT_EQ(edit.loadFirstImageOnStart, 1);
    EXPECT_EQ(edit.drawTextFlags, 0x120u);
    for (int i = 1; i < kEditDataImageSlots; ++i) EXPECT_EQ(edit.imageHandles[i], 0);
    const HostImage* stored = editor.bank.Find(edit.imageHandles[0]);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(editor.bank.ModeOf(edit.imageHandles[0]), 3u);
    EXPECT_FALSE(stored->HasAlpha());
    for (int32_t y = 0; y < 48; y += 7) {
        for (int32_t x = 0; x < 64; x += 5) {
            EXPECT_EQ(stored->GetPixel(x, y), picture->GetPixel(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(editor.host.GetObjectRect(&edit, 0, 0).right, 64);

    // Its icon: the picture at 28 x 21 from (2, 6) on the checkerboard.
    auto icon = host_test::SolidImage(32, 32, 0);
    EXPECT_EQ(editor.host.MakeIconEx(*icon, &edit), 0);
    EXPECT_EQ(icon->GetPixel(2, 5), 0xFFFFFFu);   // a white square above it
    EXPECT_EQ(icon->GetPixel(6, 5), 0xC0C0C0u);   // a grey one
    EXPECT_EQ(icon->GetPixel(2, 27), 0xFFFFFFu);  // below it
    // The picture's pixels (all with blue 0x40) fill (2, 6) to (29, 26).
    for (auto [x, y] : {std::pair{2, 6}, {29, 6}, {2, 26}, {29, 26}, {16, 16}}) {
        EXPECT_EQ(icon->GetPixel(x, y) & 0xFF0000, 0x400000u) << x << ", " << y;
    }
}

TEST_F(EditorFiles, AnAlphaPlaneComesWithThePicture) {
    Editor editor;
    WritePicture("glass.png", 10, 8, true);
    EditData edit{};
    editor.host.CreateFromFile(Path("glass.png").c_str(), &edit);
    ASSERT_EQ(edit.imageCount, 1);
    EXPECT_EQ(editor.bank.ModeOf(edit.imageHandles[0]), 0x1000u);
    HostImage* stored = editor.bank.Find(edit.imageHandles[0]);
    ASSERT_TRUE(stored && stored->HasAlpha());
    EXPECT_EQ(editor.host.IsTransparent(&edit, 4, 1), 1);
    EXPECT_EQ(editor.host.IsTransparent(&edit, 4, 5), 0);
}

// A picture the bank does not take leaves a default object, not one that
// counts an image it does not have.
TEST_F(EditorFiles, APictureTheBankDoesNotTakeLeavesADefaultObject) {
    Editor editor;
    editor.bank.Record()->addImage = nullptr;
    WritePicture("picture.png", 64, 48);
    EditData edit;
    memset(&edit, 0xAB, sizeof edit);
    edit.imageHandles[0] = 0x1234;
    editor.host.CreateFromFile(Path("picture.png").c_str(), &edit);
    EXPECT_EQ(edit.imageCount, 0);
    EXPECT_EQ(edit.imageHandles[0], 0x1234);  // the host's
    EXPECT_EQ(std::make_pair(edit.objectWidth, edit.objectHeight),
              std::make_pair(int16_t(320), int16_t(240)));
    EXPECT_EQ(std::make_pair(edit.blankWidth, edit.blankHeight),
              std::make_pair(int16_t(320), int16_t(240)));
    EXPECT_EQ(editor.bank.Count(), 0);
}

TEST_F(EditorFiles, WhatIsNotAReadablePictureLeavesADefaultObject) {
    Editor editor;
    std::ofstream(Path("letter.png")) << "Dear author, this is no picture.";
    std::ofstream(Path("empty.png"));
    WritePicture("real.png", 8, 8);
    fs::copy_file(Path("real.png"), Path("truncated.png"));
    fs::resize_file(Path("truncated.png"), fs::file_size(Path("real.png")) / 2);
    const std::string names[] = {
        Path("letter.png"),
        Path("empty.png"),
        Path("truncated.png"),
        Path("missing.png"),
        Path("real.txt"),  // no such file either
        Path(""),          // the folder
        "",
        "\x01\x02\xff.png",
        std::string(100000, 'n') + ".png",
    };
    for (const std::string& name : names) {
        EditData edit;
        memset(&edit, 0xAB, sizeof edit);
        edit.imageHandles[0] = 0x1234;
        editor.host.CreateFromFile(name.c_str(), &edit);
        EXPECT_EQ(edit.imageCount, 0) << name.substr(0, 80);
        EXPECT_EQ(edit.imageHandles[0], 0x1234) << name.substr(0, 80);  // the host's
        EXPECT_EQ(edit.objectWidth, 320);
        EXPECT_EQ(edit.loadFirstImageOnStart, 1);
    }
    EXPECT_EQ(editor.bank.Count(), 0);
    // No name: the defaults of an object from the toolbox.
    EditData edit{};
    editor.host.CreateFromFile(nullptr, &edit);
    EXPECT_EQ(edit.blankHeight, 240);
    EXPECT_EQ(edit.drawTextFlags, 0x120u);
}

}  // namespace
