// The fuzz target's stored corpus, read again through the same entry
// (import_once.h): none may crash, hang or leak (the sanitizer build checks).
// The corpus holds files of every format, and any input that once failed
// is kept in it, in a folder of its own under a name that says what it was.
#include <filesystem>

#include "filter_test_support.h"
#include "import_once.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FilterCorpus, EveryStoredInputComesBack) {
    const std::vector<fs::path> files = FilesIn(fs::path(KANVO_FILTER_CORPUS_DIR) / "corpus");
    ASSERT_GT(files.size(), 100u);
    size_t read = 0;
    for (const fs::path& file : files) {
        const std::vector<uint8_t> bytes = filters_test::ReadBytes(file.string());
        read += filters_test::ImportOnce(bytes.data(), bytes.size());
    }
    // Most of the corpus is pictures, some of it is not: both paths run.
    EXPECT_GT(read, files.size() / 4);
    EXPECT_LT(read, files.size());
}

}  // namespace
