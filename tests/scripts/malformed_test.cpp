// Malformed scripts: the stored corpus and seeded mutations of the example
// scripts are compiled and run; none may crash, hang or leak (the sanitizer
// build checks), and a malformed one is refused with a diagnostic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "kvs/script.h"
#include "script_runner.h"

namespace {

namespace fs = std::filesystem;

// Binary mode hands over the bytes unchanged, line ends included. A file that cannot be opened
// yields an empty string, not a failure.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> FilesIn(const std::string& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".kvs") files.push_back(entry.path());
    }
    // A directory is listed in no particular order. Sorting ties each mutation round to the same
    // seed script, so a failing round can be repeated.
    std::sort(files.begin(), files.end());
    return files;
}

bool CompileAndRun(const std::string& text) {
    return script_test::CompileAndRunOnce(reinterpret_cast<const uint8_t*>(text.data()),
                                          text.size());
}

TEST(MalformedScripts, StoredCorpusIsRefusedWithoutCrashing) {
    const std::vector<fs::path> files = FilesIn(std::string(KANVO_SCRIPTS_DIR) + "/malformed");
    // With an empty folder the loop below would check nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        EXPECT_FALSE(CompileAndRun(ReadFile(file))) << file << " compiled";
    }
}

// Byte-level damage of a good script: flips, drops, repeats, splices.
std::string Mutate(const std::string& text, std::mt19937& random) {
    std::string out = text;
    const int edits = 1 + int(random() % 4);
    static const char kAlphabet[] = "()\",:#%=<>+-*/0123456789.xeE \t\nabcwhenandnot$";
    // The empty check protects `random() % out.size()`, which would divide by zero once an erase
    // or a cut has removed everything.
    for (int e = 0; e < edits && !out.empty(); ++e) {
        const size_t at = random() % out.size();
        switch (random() % 5) {
            case 0:
                // sizeof counts the closing NUL of the literal, and the - 1 keeps it from being
                // drawn.
                out[at] = kAlphabet[random() % (sizeof kAlphabet - 1)];
                break;
            case 1:
                // `at` is inside the text, and erase stops at the end when fewer bytes are left
                // than asked for.
                out.erase(at, 1 + random() % 8);
                break;
            case 2:
                // Doubles a piece of 1 to 16 bytes: "abcd" at 1 with length 2 becomes "abcbcd".
                // substr makes a copy first, so the string is not inserted from itself while it
                // moves.
                out.insert(at, out.substr(at, 1 + random() % 16));
                break;
            case 3:
                // Only the first 12 characters are drawn, from '(' to '-', so this makes runs of
                // up to 64 equal signs such as deeply nested brackets.
                out.insert(at, std::string(1 + random() % 64, kAlphabet[random() % 12]));
                break;
            case 4:
                out.resize(at);
                break;
        }
    }
    return out;
}

TEST(MalformedScripts, MutationsOfTheExamplesNeverCrash) {
    std::vector<std::string> seeds;
    for (const fs::path& file : FilesIn(std::string(KANVO_SCRIPTS_DIR) + "/cases")) {
        seeds.push_back(ReadFile(file));
    }
    ASSERT_FALSE(seeds.empty());
    std::mt19937 random(20261222);
    int compiled = 0;
    constexpr int kRounds = 400;
    for (int round = 0; round < kRounds; ++round) {
        // The rounds take the seed scripts in turn, while one generator runs through all of them,
        // so a script used again gets different damage.
        compiled += CompileAndRun(Mutate(seeds[size_t(round) % seeds.size()], random)) ? 1 : 0;
    }
    // Some damage leaves a valid script; most does not.
    EXPECT_LT(compiled, kRounds);
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// What the documented limits allow compiles and computes as it reads.
TEST(MalformedScripts, InputsAtTheLimitsCompileAndCompute) {
    // The results follow from the text: 1000 ones and a last one make 1001, an even count of 32
    // minus signs leaves 1, and 1 to any power stays 1. Starting from "x", 999 additions join
    // digits and do not sum them.
    const struct {
        std::string expression;
        std::string prints;
    } cases[] = {
        {Repeated("1+", 1000) + "1", "1001"},  // a thousand operators in a chain
        {"\"x\"" + Repeated("+1", 999), "x" + std::string(999, '1')},
        {Repeated("(", 64) + "2" + Repeated(")", 64), "2"},  // as deep as brackets go
        {Repeated("-(", 32) + "1" + Repeated(")", 32), "1"},
        {Repeated("1**", 60) + "5", "1"},
        {Repeated("Abs(", 64) + "0-7" + Repeated(")", 64), "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(script_test::PrintedBy("when always\n print " + c.expression + "\n"),
                  std::vector<std::string>{c.prints})
            << c.expression.substr(0, 40);
    }
}

TEST(MalformedScripts, HugeAndDeepInputsAreRefused) {
    // Sixty-five brackets are one more than the 64 accepted above, and 3000 additions go well
    // beyond the chain of 1000.
    const struct {
        std::string text;
    } cases[] = {
        {"when always\n print " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\n"},
        {"when always\n print " + std::string(65, '(') + "1" + std::string(65, ')') + "\n"},
        {"when always\n print 1" +
         [] {
             std::string s;
             for (int i = 0; i < 3000; ++i) s += "+1";
             return s;
         }() +
         "\n"},
        {std::string(kvs::kMaxLineBytes + 10, 'x')},
        {"frame\n size 100000, 100000\n"},
        {[] {
            // The size is passed along because a string built from the pointer alone would end at
            // the inner NUL. The - 1 drops only the literal's own terminator.
            const char text[] = "when always\n print \"a\0b\"\n";  // a NUL inside
            return std::string(text, sizeof text - 1);
        }()},
        {"kanvo A\n size -1, 5\n"},
    };
    for (const auto& c : cases) EXPECT_FALSE(CompileAndRun(c.text)) << c.text.substr(0, 40);
}

}  // namespace
