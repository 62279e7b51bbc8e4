// Values of the wrong kind are refused when the script compiles, where they
// stand, as the host's event editor never lets such a line exist: a number
// where a string parameter belongs, a string where a number or colour does,
// strings in arithmetic, comparisons of a string with a number, a variable
// given two kinds of value.
#include <gtest/gtest.h>

#include "host/frame.h"
#include "script_runner.h"

namespace {

TEST(ValueKinds, WrongKindsAreRefusedAtTheirPlace) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"kanvo C\nwhen always\n C: Add points from string 12\n",
         "3:28: error: expected a string for \"List of points X1,Y1,X2,Y2...\", not a number"},
        {"kanvo C\nwhen always\n set v = 5\n C: Add points from string v\n",
         "4:28: error: expected a string for \"List of points X1,Y1,X2,Y2...\", not a number"},
        {"kanvo C\nwhen always\n C: #33(1.5)\n", "3:9: error: expected a string"},
        {"kanvo C\nwhen always\n set name = \"red\"\n C: Clear with color name\n",
         "4:22: error: expected a colour for \"Color\", not a string"},
        // The kind of a variable set from another one that is set later.
        {"kanvo C\nwhen always\n set a = b + \"x\"\n set b = 1\n C: Clear with color a\n",
         "5:22: error: expected a colour for \"Color\", not a string"},
        {"kanvo C\nwhen always\n C: Load image from file 5, override extension = \"\"\n",
         "3:26: error: expected a file name (a string) for \"File\", not a number"},
        {"kanvo C\nwhen C: Current image >= \"2\"\n", "2:26: error: expected a number"},
        {"kanvo C\nwhen always\n print C.RGBAt(\"a\", 1)\n",
         "3:16: error: RGBAt takes a number for \"X\", not a string"},
        {"kanvo C\nwhen always\n print C.FillDataColor(5)\n",
         "3:24: error: FillDataColor takes a string for \"Fill data\", not a number"},
        {"frame\n size \"a\", 3\n", "2:7: error: expected a width and a height, not a string"},
        {"kanvo C\n position 1, \"b\"\n", "2:14: error: expected x and y, not a string"},
        {"kanvo C\n font \"Arial\", \"12\"\n", "2:16: error: expected a size in points"},
        {"frame\n background \"red\"\n", "2:13: error: expected a colour, not a string"},
        {"when every \"a\" frames\n", "1:12: error: expected a number of frames, not a string"},
        {"when frame = \"3\"\n", "1:14: error: expected a frame number, not a string"},
        {"when \"abc\"\n", "1:6: error: expected a condition"},
        {"when \"a\" = 1\n", "1:12: error: '=' compares a string with a number"},
        {"when always\n print \"7\" * 2\n", "2:8: error: a string where a number is expected"},
        {"kanvo C\nwhen always\n move C to 1, \"b\"\n",
         "3:15: error: expected a number for y, not a string"},
        {"when always\n scroll to \"a\", 0\n",
         "2:12: error: expected a number for x, not a string"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> printed = script_test::PrintedBy(c.script);
        ASSERT_EQ(printed.size(), 1u) << c.script;
        const std::string expected = std::string("input.kvs:") + c.error;
        EXPECT_EQ(printed[0].rfind(expected, 0), 0u) << c.script << "\n" << printed[0];
    }
}

TEST(ValueKinds, KindsThatFitCompileAndRun) {
    EXPECT_EQ(script_test::PrintedBy("kanvo C\n"
                                     "when always\n"
                                     " set points = \"0,0, 4,0, 4,4\"\n"
                                     " C: Add points from string points + \", 0,4\"\n"
                                     " C: Clear with color RGB(1, 2, 3) + 0\n"
                                     " print Str(C.RGBAt(0, 0)) + \"/\" + Val(\"12\") * 2\n"),
              std::vector<std::string>{"197121/24"});
}

// Where a value's kind is known only while the script runs (a host value
// that code other than the script's changed, say), the run stops with a
// reason instead of handing the plug-in a value of the wrong kind.
TEST(ValueKinds, AWrongKindWhileRunningStopsTheRun) {
    kvs::Diagnostic error;
    std::unique_ptr<kvs::Script> script = script_test::Compile(
        "kanvo C\n"
        "when start of frame\n"
        " set colour = 255\n"
        "when always\n"
        " C: Clear with color colour\n"
        " print \"cleared\"\n",
        error);
    ASSERT_TRUE(script) << error.Format();
    host::Frame& frame = script->frame();
    std::vector<std::string> printed;
    frame.SetOutput([&](std::string_view line) { printed.emplace_back(line); });
    frame.RunFrame();
    EXPECT_FALSE(frame.Stopped());
    host::OwnedValue text;
    text.kind = host::ValueKind::String;
    text.s = "red";
    frame.SetGlobal(0, text);  // the slot of `colour`, the first variable
    frame.RunFrame();
    EXPECT_TRUE(frame.Stopped());
    EXPECT_EQ(frame.StopReason(),
              "action 3 \"Clear with color %0\": parameter 1 takes a colour (a number), not a "
              "string");
    EXPECT_EQ(printed, std::vector<std::string>{"cleared"});
}

}  // namespace
