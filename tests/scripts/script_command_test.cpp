// Scripts run through the `kanvo` command, checked on what they print and on
// the pixels of the frame they render. Each script states what it expects
// in comments:
//   # expect output: TEXT            one line of standard output, in order
//   # expect pixel X, Y = RGB(r, g, b)
//   # expect error: LINE:COLUMN: TEXT  the diagnostic (the run must fail)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "ace/vocabulary_table.h"
#include "host/png_io.h"
#include "support/run_program.h"
#include "winapi/desktop.h"

#if !defined(_WIN32)
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

struct Expectations {
    std::vector<std::string> output;
    struct Pixel {
        int32_t x, y;
        uint32_t colour;
    };
    std::vector<Pixel> pixels;
    std::string error;
};

Expectations ReadExpectations(const fs::path& script) {
    Expectations e;
    std::ifstream in(script);
    std::string line;
    const std::regex pixel(R"(# expect pixel (\d+), (\d+) = RGB\((\d+), (\d+), (\d+)\))");
    while (std::getline(in, line)) {
        std::smatch m;
        if (line.rfind("# expect output: ", 0) == 0) {
            e.output.push_back(line.substr(17));
        } else if (line.rfind("# expect error: ", 0) == 0) {
            e.error = line.substr(16);
        } else if (std::regex_match(line, m, pixel)) {
            const uint32_t r = std::stoul(m[3]), g = std::stoul(m[4]), b = std::stoul(m[5]);
            e.pixels.push_back({std::stoi(m[1]), std::stoi(m[2]), r | g << 8 | b << 16});
        }
    }
    return e;
}

using test_support::ProgramResult;
using Result = ProgramResult;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the command from the script's folder, as a user would.
Result RunCommand(const fs::path& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments{"run", script.filename().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return test_support::RunProgram(KANVO_COMMAND, arguments, script.parent_path());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<fs::path> Scripts(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KANVO_SCRIPTS_DIR) / folder)) {
        if (entry.path().extension() == ".kvs") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string NameOf(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class GoodScript : public ::testing::TestWithParam<fs::path> {};

// Whether the script makes windows of the desktop (a "window" section):
// only the Linux build has a desktop a script can make them on.
bool MakesWindows(const fs::path& script) {
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("window ", 0) == 0) return true;
    return false;
}

TEST_P(GoodScript, PrintsAndRendersWhatItExpects) {
    if (!kDesktopStandIn && MakesWindows(GetParam()))
        GTEST_SKIP() << "windows of the desktop: the Linux build's virtual desktop only";
    const Expectations expected = ReadExpectations(GetParam());
    ASSERT_TRUE(!expected.output.empty() || !expected.pixels.empty()) << "nothing expected";
    const fs::path png = fs::temp_directory_path() / (GetParam().stem().string() + "_" +
                                                      test_support::ProcessTag() + "_frame.png");
    Result result = RunCommand(GetParam(), {"--out", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Lines(result.out), expected.output);
    HostImage frame;
    std::string error;
    ASSERT_TRUE(host::ReadPng(png.string(), frame, &error)) << error;
    for (const auto& p : expected.pixels) {
        EXPECT_EQ(frame.GetPixel(p.x, p.y), p.colour) << "pixel " << p.x << ", " << p.y;
    }
    fs::remove(png);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodScript, ::testing::ValuesIn(Scripts("cases")), NameOf);

class BadScript : public ::testing::TestWithParam<fs::path> {};

TEST_P(BadScript, FailsWithItsDiagnostic) {
    const Expectations expected = ReadExpectations(GetParam());
    ASSERT_FALSE(expected.error.empty());
    Result result = RunCommand(GetParam());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    // "file:line:column: error: message"
    const std::string location = expected.error.substr(0, expected.error.find(' '));
    const std::string message = expected.error.substr(location.size() + 1);
    EXPECT_EQ(result.err.rfind(GetParam().filename().string() + ":" + location + " error: ", 0), 0u)
        << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Errors, BadScript, ::testing::ValuesIn(Scripts("errors")), NameOf);

TEST(Command, WritesEveryFrameIntoADirectory) {
    const fs::path dir = fs::temp_directory_path() / ("kvs_frames_" + test_support::ProcessTag());
    fs::remove_all(dir);
    Result result = RunCommand(fs::path(KANVO_SCRIPTS_DIR) / "cases" / "events.kvs",
                               {"--frames", "3", "--out-dir", dir.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir / "frame_00000.png"));
    EXPECT_TRUE(fs::exists(dir / "frame_00002.png"));
    EXPECT_FALSE(fs::exists(dir / "frame_00003.png"));
    // Three frames: the last line, printed at frame 5, never came.
    EXPECT_EQ(Lines(result.out), std::vector<std::string>{"start"});
    fs::remove_all(dir);
}

// The line a terminal shows after `text`, on which a carriage return goes back
// to the line's start and later characters overwrite earlier ones.
[[maybe_unused]] std::vector<std::string> TerminalLines(const std::string& text) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column < line.size()) {
                line[column] = c;
            } else {
                line.push_back(c);
            }
            ++column;
        }
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

TEST(Command, ShowsProgressOnATerminalApartFromPrintedLines) {
#if defined(_WIN32)
    GTEST_SKIP() << "a Windows console is no pseudo-terminal to read back";
#else
    const fs::path script =
        fs::temp_directory_path() / ("kvs_progress_" + test_support::ProcessTag() + ".kvs");
    {
        std::ofstream out(script);
        out << "frame\n    size 8, 8\n    frames 12\nwhen frame = 7\n    print \"seven\"\n";
    }
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        fs::remove(script);
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    }
    if (child == 0) {
        execl(KANVO_COMMAND, KANVO_COMMAND, "run", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    fs::remove(script);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    // The printed line stands alone; the progress line ends at the last frame.
    EXPECT_EQ(TerminalLines(text), (std::vector<std::string>{"seven", "frame 12/12", ""})) << text;
#endif
}

// What the command writes to standard error and its exit code.
Result RunArguments(const std::string& args) {
    return test_support::RunProgram(KANVO_COMMAND, test_support::Words(args));
}

TEST(Command, RefusesABadCommandLineSayingWhatIsWrong) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"", "no command given"},
        {"run", "run needs a script"},
        {"fly", "unknown command 'fly'"},
        {"run a.kvs --frames -3", "--frames takes a number of frames from 0 to 10000000, not '-3'"},
        {"run a.kvs --frames -1", "not '-1'"},
        {"run a.kvs --frames abc", "not 'abc'"},
        {"run a.kvs --frames 99999999999", "not '99999999999'"},
        {"run a.kvs --frames", "--frames needs a number of frames"},
        {"run a.kvs b.kvs", "one script at a time, not both 'a.kvs' and 'b.kvs'"},
        {"run a.kvs --out x.png --out y.png", "--out is given twice"},
        {"run a.kvs --out", "--out needs a file name"},
        {"run a.kvs --bogus", "unknown option '--bogus'"},
        {"vocabulary a.kvs", "vocabulary takes no script"},
        {"vocabulary --frames 3", "vocabulary takes no option but --plugins"},
    };
    for (const auto& c : cases) {
        const Result result = RunArguments(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args;
        EXPECT_EQ(result.err.rfind("kanvo: ", 0), 0u) << c.args << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.args << ": " << result.err;
        EXPECT_NE(result.err.find("usage: kanvo run SCRIPT"), std::string::npos) << c.args;
    }
}

TEST(Command, RefusesAFolderAsTheScriptLikeAMissingFile) {
    const fs::path dir = fs::temp_directory_path() / ("kvs_folder_" + test_support::ProcessTag());
    fs::create_directories(dir / "scene.kvs");
    Result folder = RunCommand(dir / "scene.kvs");
    Result missing = RunCommand(dir / "missing.kvs");
    fs::remove_all(dir);
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err, "kanvo: scene.kvs: cannot read the script: it is a folder\n");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "kanvo: missing.kvs: cannot read the script\n");
}

TEST(Command, ListsTheVocabulary) {
    const Result listed = test_support::RunProgram(KANVO_COMMAND, {"vocabulary"});
    EXPECT_EQ(listed.exitCode, 0);
    const std::string& text = listed.out;
    EXPECT_NE(text.find("Conditions (18)"), std::string::npos);
    EXPECT_NE(text.find("Actions (138)"), std::string::npos);
    EXPECT_NE(text.find("Expressions (56)"), std::string::npos);
    EXPECT_NE(text.find("A121  Copy image %0 from image %2 of Kanvo %1"), std::string::npos);
    EXPECT_NE(text.find("E14   ImgRGBAt(Image, X, Y)  -> integer"), std::string::npos);
    EXPECT_NE(text.find("E40   FillData$(Index)  -> string"), std::string::npos);
    EXPECT_NE(text.find("%2 comparison \"Red value\""), std::string::npos);
    // Entries the plug-in's table marks pending carry the mark, one each, and
    // built ones none.
    size_t pending = 0;
    for (const ace_table::EntryKey& key : ace_table::kConditionKeys) {
        pending += key.state == ace_table::EntryState::pending;
    }
    for (const ace_table::EntryKey& key : ace_table::kActionKeys) {
        pending += key.state == ace_table::EntryState::pending;
    }
    for (const ace_table::EntryKey& key : ace_table::kExpressionKeys) {
        pending += key.state == ace_table::EntryState::pending;
    }
    const std::string mark = "  [not built yet]\n";
    size_t marks = 0;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        ++marks;
    }
    EXPECT_EQ(marks, pending);
    const size_t copyLine = text.find("A121  Copy image %0 from image %2 of Kanvo %1");
    ASSERT_NE(copyLine, std::string::npos);
    EXPECT_EQ(text.compare(copyLine, text.find('\n', copyLine) - copyLine,
                           "A121  Copy image %0 from image %2 of Kanvo %1"),
              0);
}

TEST(Command, RendersTheDemo) {
    const fs::path demo = fs::path(KANVO_EXAMPLES_DIR) / "demo.kvs";
    const fs::path png =
        fs::temp_directory_path() / ("kvs_demo_" + test_support::ProcessTag() + ".png");
    Result result = RunCommand(demo, {"--out", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    HostImage frame;
    ASSERT_TRUE(host::ReadPng(png.string(), frame));
    EXPECT_EQ(frame.GetWidth(), 400);
    EXPECT_EQ(frame.GetHeight(), 300);
    EXPECT_EQ(Lines(result.out), std::vector<std::string>{"stars: 20, dots: 48, ball at 342, 204"});
    EXPECT_EQ(frame.GetPixel(5, 5), 0x3D1410u);  // the sky's gradient at row 5, RGB(16, 20, 61)
    EXPECT_EQ(frame.GetPixel(302, 18),
              0x401613u);  // the badge's corner, keyed out: the sky at row 18
    EXPECT_EQ(frame.GetPixel(342, 204), 0x28C8FAu);            // the ball at its hot spot
    EXPECT_NE(frame.GetPixel(342 - 16, 204 - 16), 0xFF00FFu);  // its magenta corner keyed out
    int32_t caption = 0;  // the caption's pale pixels over the dark hills
    for (int32_t y = 268; y < 292; ++y)
        for (int32_t x = 14; x < 150; ++x) caption += (frame.GetPixel(x, y) & 0xFF) > 120;
    EXPECT_GT(caption, 100);
    fs::remove(png);
}

TEST(Command, RendersTheFillsExample) {
    const fs::path script = fs::path(KANVO_EXAMPLES_DIR) / "fills.kvs";
    const fs::path png =
        fs::temp_directory_path() / ("kvs_fills_" + test_support::ProcessTag() + ".png");
    Result result = RunCommand(script, {"--out", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out), std::vector<std::string>{"fill data: 5, first Checks"});
    HostImage frame;
    ASSERT_TRUE(host::ReadPng(png.string(), frame));
    // The vertical sky: colour A in row 0, colour B in the last row.
    EXPECT_EQ(frame.GetPixel(0, 0), 0x5A1E14u);
    EXPECT_EQ(frame.GetPixel(479, 319), 0xF0BE96u);
    // The rectangle's outline of 6 tiled from its corner (the tile's light
    // check), its inside the horizontal gradient 6 columns in: t = 6 / 139.
    EXPECT_EQ(frame.GetPixel(20, 20), 0xF0E0A0u);
    EXPECT_EQ(frame.GetPixel(26, 70), 0x2A56FEu);
    fs::remove(png);
}

TEST(Command, RendersTheTextExample) {
    const fs::path script = fs::path(KANVO_EXAMPLES_DIR) / "text.kvs";
    const fs::path png =
        fs::temp_directory_path() / ("kvs_text_" + test_support::ProcessTag() + ".png");
    Result result = RunCommand(script, {"--out", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    HostImage frame;
    ASSERT_TRUE(host::ReadPng(png.string(), frame));
    // Ink where each piece of text stands, paper around it.
    auto inked = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t count = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) count += (frame.GetPixel(x, y) & 0xFF) < 128;
        return count;
    };
    EXPECT_GT(inked(16, 12, 220, 40), 200);        // the title
    EXPECT_GT(inked(60, 70, 180, 95), 100);        // centred in its box
    EXPECT_EQ(inked(17, 57, 50, 70), 0);           // and not at the box's corner
    EXPECT_GT(inked(247, 57, 465, 155), 500);      // the broken lines, inside their box
    EXPECT_EQ(inked(247, 157, 465, 175), 0);       // nothing below it: clipped
    EXPECT_EQ(frame.GetPixel(5, 300), 0xF0F8FAu);  // the paper, RGB(250, 248, 240)
    fs::remove(png);
}

TEST(Command, RendersTheProcessingExample) {
    const fs::path script = fs::path(KANVO_EXAMPLES_DIR) / "process.kvs";
    const fs::path png =
        fs::temp_directory_path() / ("kvs_process_" + test_support::ProcessTag() + ".png");
    Result result = RunCommand(script, {"--out", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    HostImage frame;
    ASSERT_TRUE(host::ReadPng(png.string(), frame));
    // The red ellipse's middle in the source, inverted, grey and tinted.
    EXPECT_EQ(frame.GetPixel(41, 42), 0x1E1EDCu);    // RGB(220, 30, 30)
    EXPECT_EQ(frame.GetPixel(481, 182), 0xE1E123u);  // inverted
    EXPECT_EQ(frame.GetPixel(41, 322), 0x5D5D5Du);   // (220 + 30 + 30) / 3
    EXPECT_EQ(frame.GetPixel(161, 322), 0x000FDCu);  // green halved, blue gone
    // A turned copy's uncovered corner takes the transparent colour, keyed out.
    EXPECT_EQ(frame.GetPixel(131, 1), 0x969696u);
    EXPECT_EQ(frame.GetPixel(251, 1), 0x969696u);
    // The trimmed copy lost its magenta border, the re-canvased one grew one.
    EXPECT_NE(frame.GetPixel(500, 10), 0xFF00FFu);
    EXPECT_EQ(frame.GetPixel(301, 141), 0xFF00FFu);
    fs::remove(png);
}

TEST(Command, RendersThePlasmaExample) {
    const fs::path script = fs::path(KANVO_EXAMPLES_DIR) / "plasma.kvs";
    const fs::path png =
        fs::temp_directory_path() / ("kvs_plasma_" + std::to_string(getpid()) + ".png");
    Result result = RunCommand(script, {"--out", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    HostImage frame;
    ASSERT_TRUE(host::ReadPng(png.string(), frame));
    auto brightness = [&](int32_t x, int32_t y) {
        const uint32_t c = frame.GetPixel(x, y);
        return int32_t(c & 0xFF) + int32_t(c >> 8 & 0xFF) + int32_t(c >> 16 & 0xFF);
    };
    // Every pixel was computed: the plasma's colours are bright at the
    // centre (no channel of 128 + 127 sin(...) falls below 1 together), the
    // vignette darkens the corners to a few percent.
    int32_t dark = 0;
    for (int32_t y = 100; y < 140; ++y)
        for (int32_t x = 140; x < 180; ++x) dark += brightness(x, y) < 100;
    EXPECT_EQ(dark, 0);
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {319, 239}}) {
        EXPECT_LT(brightness(x, y), 120) << x << "," << y;
    }
    // The plasma varies: many colours across a row.
    std::set<uint32_t> colours;
    for (int32_t x = 0; x < 320; ++x) colours.insert(frame.GetPixel(x, 120));
    EXPECT_GT(colours.size(), 100u);
    fs::remove(png);
}

TEST(Command, RendersTheMemoryExample) {
    const fs::path script = fs::path(KANVO_EXAMPLES_DIR) / "memory.kvs";
    const fs::path png =
        fs::temp_directory_path() / ("kvs_memory_" + std::to_string(getpid()) + ".png");
    Result result = RunCommand(script, {"--out", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    // The reference is the picture itself: the two addresses are one.
    const std::regex same(R"(Painter's picture is at (-?\d+); Viewer's image 1 is at (-?\d+))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, same)) << lines[0];
    EXPECT_EQ(match[1].str(), match[2].str());
    EXPECT_NE(match[1].str(), "0");
    EXPECT_EQ(lines[1], "buffers of 300 bytes a row, 300 in Raw");
    EXPECT_EQ(lines[2], "after the delete: Viewer holds 2 images, image 1 is 0 wide");
    HostImage frame;
    ASSERT_TRUE(host::ReadPng(png.string(), frame));
    EXPECT_EQ(frame.GetPixel(60, 40), 0x2832D2u);    // Painter's disc, RGB(210, 50, 40)
    EXPECT_EQ(frame.GetPixel(170, 55), 0x2832D2u);   // shrunk into Viewer by reference
    EXPECT_EQ(frame.GetPixel(215, 105), 0x504840u);  // Viewer: Multiply, RGB(64, 72, 80)
    EXPECT_EQ(frame.GetPixel(240, 95), 0x952C1Du);   // Raw's raw copy: Blend, RGB(29, 44, 149)
    EXPECT_EQ(frame.GetPixel(280, 60), 0xD7CD2Du);   // Raw's line: the disc inverted
    EXPECT_EQ(frame.GetPixel(125, 15), 0xD7CD2Du);   // Raw's corner, from its Overlay block
    fs::remove(png);
}

// The preview and the smallest file hold the same pixels; the smallest is
// smaller, the preview is what a run writes unless told.
TEST(Command, SmallestPngHoldsTheSamePixelsInFewerBytes) {
    const fs::path demo = fs::path(KANVO_EXAMPLES_DIR) / "demo.kvs";
    const std::string stem = "kvs_png_" + test_support::ProcessTag();
    const fs::path preview = fs::temp_directory_path() / (stem + "_preview.png");
    const fs::path smallest = fs::temp_directory_path() / (stem + "_smallest.png");
    ASSERT_EQ(RunCommand(demo, {"--out", preview.string()}).exitCode, 0);
    ASSERT_EQ(RunCommand(demo, {"--smallest-png", "--out", smallest.string()}).exitCode, 0);
    HostImage a, b;
    ASSERT_TRUE(host::ReadPng(preview.string(), a));
    ASSERT_TRUE(host::ReadPng(smallest.string(), b));
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << x << ", " << y;
        }
    }
    EXPECT_LT(fs::file_size(smallest), fs::file_size(preview));
    fs::remove(preview);
    fs::remove(smallest);
}

}  // namespace

namespace {

// ---- Pictures of every format ---------------------------------------------------------------

fs::path OutFile(const std::string& name) {
    return fs::temp_directory_path() / ("kvs_out_" + test_support::ProcessTag() + "_" + name);
}

TEST(Command, WritesTheFrameInTheFormatItsNameSays) {
    const fs::path script = fs::path(KANVO_SCRIPTS_DIR) / "cases" / "objects.kvs";
    struct Format {
        const char* extension;
        bool exact;
    };
    for (const Format& f :
         {Format{"png", true}, Format{"bmp", true}, Format{"qoi", true}, Format{"webp", true},
          Format{"gif", true}, Format{"jpg", false}, Format{"JPEG", false}}) {
        SCOPED_TRACE(f.extension);
        const fs::path out = OutFile(std::string("frame.") + f.extension);
        Result result = RunCommand(script, {"--out", out.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        HostImage frame;
        ASSERT_TRUE(host::ReadImageFile(out.string(), frame));
        EXPECT_EQ(frame.GetWidth(), 140);
        EXPECT_EQ(frame.GetHeight(), 90);
        const uint32_t green = frame.GetPixel(45, 45);  // RGB(0, 200, 0)
        if (f.exact) {
            EXPECT_EQ(green, 0x00C800u);
        } else {
            EXPECT_NEAR(int32_t((green >> 8) & 255), 200, 4);
            EXPECT_LE(int32_t(green & 255), 4);
        }
        fs::remove(out);
    }
}

// Frames in a GIF (graphics control blocks) and in a WebP (ANMF chunks).
int32_t FramesIn(const std::string& file, const std::string& marker) {
    int32_t frames = 0;
    for (size_t at = file.find(marker); at != std::string::npos; at = file.find(marker, at + 1)) {
        ++frames;
    }
    return frames;
}

TEST(Command, AGifOrWebpOfSeveralFramesHoldsEveryFrame) {
    // A bar that moves one pixel a frame: every frame differs.
    const fs::path script = OutFile("moving.kvs");
    std::ofstream(script) << "frame\n    size 40, 20\n\nkanvo Canvas\n    size 40, 20\n\n"
                             "when always\n    Canvas: Clear with color RGB(0, 0, 0)\n"
                             "    Canvas: Draw rectangle (FrameCount(), 0, FrameCount() + 4, 10) "
                             "with color RGB(255, 0, 0), outline 0 color 0\n";
    const std::string gifFrame("\x21\xF9\x04", 3);
    for (const char* extension : {"gif", "webp"}) {
        SCOPED_TRACE(extension);
        const std::string marker = extension == std::string("gif") ? gifFrame : "ANMF";
        const fs::path animated = OutFile(std::string("animated.") + extension);
        Result result = RunCommand(script, {"--frames", "7", "--out", animated.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(FramesIn(Slurp(animated), marker), 7);
        // Its first frame is the first frame drawn.
        HostImage first;
        ASSERT_TRUE(host::ReadImageFile(animated.string(), first));
        EXPECT_EQ(first.GetPixel(1, 1), 0x0000FFu);
        EXPECT_EQ(first.GetPixel(6, 1), 0u);
        const fs::path still = OutFile(std::string("still.") + extension);
        ASSERT_EQ(RunCommand(script, {"--frames", "1", "--out", still.string()}).exitCode, 0);
        EXPECT_EQ(FramesIn(Slurp(still), "ANMF"), 0);
        EXPECT_EQ(Slurp(still).find("NETSCAPE2.0"), std::string::npos);
        fs::remove(animated);
        fs::remove(still);
    }
    fs::remove(script);
}

TEST(Command, RefusesAnOutputNoFilterWritesAndAQualityOutOfRange) {
    const fs::path script = fs::path(KANVO_SCRIPTS_DIR) / "cases" / "objects.kvs";
    for (const std::string& args :
         {std::string("--out x.tga"), std::string("--out x"), std::string("--out x.unknown"),
          std::string("--quality 0 --out x.jpg"), std::string("--quality 101"),
          std::string("--quality high")}) {
        Result result = RunCommand(script, test_support::Words(args));
        EXPECT_EQ(result.exitCode, 2) << args;
        EXPECT_NE(result.err.find("kanvo: --"), std::string::npos) << result.err;
    }
    const fs::path low = OutFile("low.jpg"), high = OutFile("high.jpg");
    ASSERT_EQ(RunCommand(script, {"--quality", "10", "--out", low.string()}).exitCode, 0);
    ASSERT_EQ(RunCommand(script, {"--quality", "100", "--out", high.string()}).exitCode, 0);
    EXPECT_LT(fs::file_size(low), fs::file_size(high));
    fs::remove(low);
    fs::remove(high);
}

}  // namespace

namespace {

// The files example, run in a folder of its own (it saves beside itself).
TEST(Examples, TheFilesExampleLoadsSavesAndPastes) {
    const fs::path dir =
        fs::temp_directory_path() / ("kvs_files_example_" + test_support::ProcessTag());
    fs::create_directories(dir);
    for (const char* name : {"files.kvs", "ball.png"}) {
        fs::copy_file(fs::path(KANVO_EXAMPLES_DIR) / name, dir / name,
                      fs::copy_options::overwrite_existing);
    }
    Result result = RunCommand(dir / "files.kvs", {"--out", (dir / "files.png").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "filters: 7\nPNG files: *.png\nloading ball.png on a worker thread\n"
              "loaded 32 x 32\nsaved 2 times, pasted 32 x 32\n");
    HostImage saved, frame;
    ASSERT_TRUE(host::ReadImageFile((dir / "saved.bmp").string(), saved));
    EXPECT_EQ(saved.GetWidth(), 32);
    EXPECT_EQ(saved.GetPixel(0, 0), 0xFFC878u);  // the outline drawn before saving
    ASSERT_TRUE(host::ReadImageFile((dir / "files.png").string(), frame));
    // Both objects show the ball, its magenta ground keyed out.
    EXPECT_EQ(frame.GetPixel(20, 20), frame.GetPixel(120, 20));
    EXPECT_EQ(frame.GetPixel(36, 36), frame.GetPixel(136, 36));
    EXPECT_EQ(frame.GetPixel(21, 21), 0x462828u);  // background RGB(40, 40, 70) where magenta was
    fs::remove_all(dir);
}

}  // namespace
