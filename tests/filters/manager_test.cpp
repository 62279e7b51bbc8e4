// The filter manager as the plug-in and the host image library call it: its
// record's routines, the choice of a codec by identifier and by content, and
// bad input of every kind (missing, odd or huge files, full disks, names of
// any bytes), each refused without a crash.
#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <csignal>
#include <cstring>

#include "filter_test_support.h"

namespace {

using namespace filters_test;

// Tests that need the plain C routines start here. The routines take the record itself as their
// first argument.
ImageFilterManager* Record() {
    return host::FilterManager::Standard().record();
}

// The host addresses filters by position, so row i of the table must agree with index i in name,
// identifier, extensions and ability to save. Adding, removing or moving a filter means changing
// the rows, the count of 7 and the indexes tried outside the range.
TEST(FilterRecord, ListsTheHostsFiltersInOrder) {
    ImageFilterManager* record = Record();
    const ImageFilterManagerRoutines& r = *record->routines;
    struct Row {
        const char* name;
        uint32_t id;
        std::vector<std::string> extensions;
        bool canSave;
    };
    const Row want[] = {
        {"PNG", host::kPngFilter, {"png"}, true},
        {"JPEG", host::kJpegFilter, {"jpg", "jpeg", "jpe", "jfif"}, true},
        {"BMP", host::kBmpFilter, {"bmp", "dib"}, true},
        {"GIF", host::kGifFilter, {"gif"}, true},
        {"Targa", host::kTgaFilter, {"tga", "targa"}, false},
        {"WebP", host::kWebpFilter, {"webp"}, true},
        {"QOI", host::kQoiFilter, {"qoi"}, true},
    };
    ASSERT_EQ(r.filterCount(record), 7);
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_STREQ(r.filterName(record, i), want[i].name);
        EXPECT_EQ(r.filterIdentifier(record, i), want[i].id);
        // Zero is the answer for an index outside the list, and callers pass it when they have no
        // filter in mind, so no real filter may use it.
        EXPECT_NE(r.filterIdentifier(record, i), 0u);
        std::vector<std::string> extensions;
        // The extension list carries no count: it ends at a null pointer.
        for (const char* const* e = r.filterExtensions(record, i); *e; ++e)
            extensions.push_back(*e);
        EXPECT_EQ(extensions, want[i].extensions);
        EXPECT_EQ(r.filterCanSave(record, i) != 0, want[i].canSave);
    }
    // The nearest index on either side of 0 to 6, then the extremes of the type. Each routine must
    // answer with null or zero instead of indexing its list.
    for (int32_t outside : {-1, 7, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(r.filterName(record, outside), nullptr);
        EXPECT_EQ(r.filterIdentifier(record, outside), 0u);
        EXPECT_EQ(r.filterExtensions(record, outside), nullptr);
        EXPECT_EQ(r.filterCanSave(record, outside), 0);
    }
}

TEST(FilterLookup, ExtensionsMatchWithoutCaseAndTheFirstFilterWins) {
    host::FilterManager& standard = host::FilterManager::Standard();
    EXPECT_EQ(standard.FilterForExtension("PNG")->identifier, host::kPngFilter);
    EXPECT_EQ(standard.FilterForExtension("Jpeg")->identifier, host::kJpegFilter);
    EXPECT_EQ(standard.FilterForExtension("TARGA")->identifier, host::kTgaFilter);
    // The whole extension must match, without its dot: "pn" is only a beginning of "png", and
    // "pngx" runs past it.
    EXPECT_EQ(standard.FilterForExtension(".png"), nullptr);
    EXPECT_EQ(standard.FilterForExtension(""), nullptr);
    EXPECT_EQ(standard.FilterForExtension("pn"), nullptr);
    EXPECT_EQ(standard.FilterForExtension("pngx"), nullptr);
    const char* const both[] = {"png", nullptr};
    const host::ImageCodec* png = host::StandardFilters()[0].codec;
    // Both entries share the extension and the codec and differ only in name and identifier, so
    // nothing but their order can decide which one is found.
    host::FilterManager twice({{"First", 11, both, png}, {"Second", 12, both, png}});
    EXPECT_STREQ(twice.FilterForExtension("png")->name, "First");
}

// GoogleTest builds a new fixture for each test, so each has its own folder. The manager is the
// standard one, so a test that needs other settings builds a manager of its own instead of
// changing this one.
class FilterFiles : public testing::Test {
protected:
    TempFolder folder;
    host::FilterManager& manager = host::FilterManager::Standard();

    // Saves a 6 x 4 noise picture with a fixed seed and returns its path. The format comes from
    // the filter, not from the name, which lets a test give a file a misleading extension. A
    // failed save is reported, but the path is still returned.
    std::string Saved(const char* name, uint32_t filter, bool alpha = false) {
        Picture picture = NoisePicture(6, 4, alpha, 1);
        const std::string path = folder.File(name);
        EXPECT_TRUE(WritePicture(manager, path, filter, picture));
        return path;
    }
};

// The identifier goes in as the filter asked for and comes out as the one that read the file, so
// it is set afresh on each pass. A wrong filter, none (0) and an unknown identifier must all end
// at PNG, because the content decides, not the .jpg name.
TEST_F(FilterFiles, AFileOfAnotherFormatIsReadByItsOwnFilterWhoseIdentifierComesBack) {
    const std::string path = Saved("really-a-png.jpg", host::kPngFilter);
    for (uint32_t asked : {host::kJpegFilter, host::kGifFilter, 0u, 0x12345678u}) {
        uint32_t filter = asked;
        Picture picture;
        ASSERT_TRUE(ReadPicture(manager, path, filter, picture)) << asked;
        EXPECT_EQ(filter, host::kPngFilter);
        EXPECT_EQ(picture.width, 6);
    }
    // Asked for its own filter, the identifier stays.
    uint32_t filter = host::kPngFilter;
    Picture picture;
    ASSERT_TRUE(ReadPicture(manager, path, filter, picture));
    EXPECT_EQ(filter, host::kPngFilter);
}

TEST_F(FilterFiles, AFileOfItsFiltersFormatThatFailsIsNotTriedElsewhere) {
    // A PNG signature in front of a BMP file: the PNG filter refuses it and
    // no other filter is asked.
    std::vector<uint8_t> file = ReadBytes(Saved("bmp", host::kBmpFilter));
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.insert(file.begin(), signature, signature + 8);
    WriteBytes(folder.File("mixed"), file);
    // Asked for BMP, the file no longer begins with "BM", though a whole BMP file still follows
    // from byte 8. After a failed read the identifier must still be the one asked for.
    for (uint32_t asked : {host::kPngFilter, host::kBmpFilter}) {
        uint32_t filter = asked;
        Picture picture;
        EXPECT_FALSE(ReadPicture(manager, folder.File("mixed"), filter, picture));
        EXPECT_EQ(filter, asked);
    }
}

TEST_F(FilterFiles, WritingNeedsAFilterThatSavesAndAPicture) {
    Picture picture = NoisePicture(3, 3, false, 2);
    // Three ways to have no filter that saves: Targa, which only reads, no identifier at all, and
    // one that belongs to no filter. The checks further down make sure that a refused save leaves
    // no file behind.
    EXPECT_FALSE(WritePicture(manager, folder.File("a.tga"), host::kTgaFilter, picture));
    EXPECT_FALSE(WritePicture(manager, folder.File("a.x"), 0, picture));
    EXPECT_FALSE(WritePicture(manager, folder.File("a.x"), 0x12345678, picture));
    Picture empty;
    EXPECT_FALSE(WritePicture(manager, folder.File("a.png"), host::kPngFilter, empty));
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.tga")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.x")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.png")));
    ImageFilterManager* record = Record();
    // WritePicture is given a picture, so a null raster or a null path can only be passed through
    // the record's own routine.
    EXPECT_EQ(record->routines->writeFile(record, folder.File("n.png").c_str(), host::kPngFilter,
                                          nullptr),
              0);
    EXPECT_EQ(record->routines->writeFile(record, nullptr, host::kPngFilter, nullptr), 0);
}

// ---- Files that are not image files ---------------------------------------------------

TEST_F(FilterFiles, NothingButARegularFileWithBytesIsRead) {
    const std::string empty = folder.File("empty.png");
    WriteBytes(empty, {});
#if defined(_WIN32)
    // Windows' devices have names of their own: the null device.
    const std::string paths[] = {
        folder.File("missing.png"),        folder.path().string(), empty, "NUL", "",
        folder.File("missing/deeper.png"),
    };
#else
    // Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
    // here, so a reader that opened it that way before looking at the file's type would hang the
    // test.
    const std::string fifo = folder.File("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string paths[] = {
        folder.File("missing.png"),
        folder.path().string(),
        empty,
        fifo,
        "/dev/zero",
        "/dev/null",
        "/proc/self/mem",
        "",
        folder.File("missing/deeper.png"),
    };
#endif
    for (const std::string& path : paths) {
        // Targa matters here because it has no signature by which to turn a file away. With 0 the
        // choice is left to the content.
        for (uint32_t asked : {host::kPngFilter, host::kTgaFilter, 0u}) {
            uint32_t filter = asked;
            Picture picture;
            PictureStorage storage;
            ImageFilterManager* record = Record();
            EXPECT_EQ(record->routines->readFile(record, path.c_str(), &filter, &storage.storage()),
                      0)
                << path;
            // The refusal must come before the caller is asked for any pixel storage, and must
            // leave the identifier as it was.
            EXPECT_EQ(storage.allocations(), 0) << path;
            EXPECT_EQ(filter, asked);
        }
    }
    ImageFilterManager* record = Record();
    PictureStorage storage;
    uint32_t filter = 0;
    EXPECT_EQ(record->routines->readFile(record, nullptr, &filter, &storage.storage()), 0);
    EXPECT_EQ(record->routines->readFile(record, empty.c_str(), &filter, nullptr), 0);
}

TEST_F(FilterFiles, AFileThatCannotBeOpenedForReadingIsRefused) {
#if defined(_WIN32)
    GTEST_SKIP() << "a file's mode bits do not stop reading on Windows";
#else
    const std::string path = Saved("locked.png", host::kPngFilter);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // Shared by both ways of running the check: directly for an ordinary user, and in the child
    // process for root.
    auto refused = [&] {
        uint32_t filter = host::kPngFilter;
        Picture picture;
        return !ReadPicture(manager, path, filter, picture);
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(refused());
        return;
    }
    // Permissions do not stop root: the read is tried as another user, in a
    // child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change before the user: once the process has given up root, it may no
        // longer set its group freely. The && keeps that order and stops at the first failure.
        const bool dropped =
            setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0;
        // 0 means the read was refused, 1 that it succeeded and 2 that the user could not be
        // changed. _exit ends the child at once, so it neither returns into the test runner nor
        // runs the exit handlers inherited from the parent.
        _exit(!dropped ? 2 : refused() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read as another user; 2: could not change user";
#endif
}

TEST_F(FilterFiles, FilesLargerThanTheLimitAreNotReadAtAll) {
    // A separate manager keeps the 64-byte limit away from the standard one. Reading the same file
    // with both shows that the file itself is good and that only its size made the first read
    // fail.
    host::FilterManager small(host::StandardFilters());
    host::FilterSettings settings;
    settings.maxFileBytes = 64;
    small.SetSettings(settings);
    const std::string path = Saved("noise.png", host::kPngFilter);
    ASSERT_GT(ReadBytes(path).size(), 64u);
    uint32_t filter = host::kPngFilter;
    Picture picture;
    EXPECT_FALSE(ReadPicture(small, path, filter, picture));
    EXPECT_TRUE(ReadPicture(manager, path, filter, picture));
}

// ---- Headers that claim huge pictures -------------------------------------------------------

void Be32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    // The shifts run 24, 16, 8, 0, so 100000 (0x000186A0) is stored as 00 01 86 A0. Like the
    // helpers below, it uses at(), which throws if a patch falls outside the file instead of
    // writing past its end.
    for (int i = 0; i < 4; ++i) f.at(at + size_t(i)) = uint8_t(v >> (24 - 8 * i));
}
void Le16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f.at(at) = uint8_t(v);
    f.at(at + 1) = uint8_t(v >> 8);
}
// Lowest byte first: 100000 is stored as A0 86 01 00.
void Le32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}
// Three bytes, lowest first, as WebP stores its canvas: 99999 (0x01869F) becomes 9F 86 01.
void Le24(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 3; ++i) f.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

// Returns the index of the first match, or f.size() when there is none, so a caller must compare
// the result with the size before using it.
size_t Find(const std::vector<uint8_t>& f, const std::vector<uint8_t>& what) {
    return size_t(std::search(f.begin(), f.end(), what.begin(), what.end()) - f.begin());
}

// Each case is a file whose header claims a huge picture while the file itself stays tiny. The
// claim has to be refused from the header alone, before the caller is asked for storage.
TEST_F(FilterFiles, HeadersClaimingHugePicturesAreRefusedBeforeAnyStorage) {
    struct Case {
        const char* name;
        uint32_t filter;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    auto saved = [&](uint32_t filter) { return ReadBytes(Saved("source", filter)); };

    std::vector<uint8_t> png = saved(host::kPngFilter);
    // The signature takes 8 bytes and the chunk's length and type 4 each, so IHDR's width is at 16
    // and its height at 20. The CRC at 29 covers the type and 13 bytes of data, 17 bytes from
    // offset 12, and must be computed after both sizes are patched.
    Be32(png, 16, 100000);
    Be32(png, 20, 100000);
    Be32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));  // IHDR's CRC, so it reads on
    cases.push_back({"Png", host::kPngFilter, png});

    std::vector<uint8_t> jpeg = saved(host::kJpegFilter);
    // FF C0 starts the baseline frame header. Two marker bytes, two of length and one of precision
    // come first, so the height is at +5 and +6 and the width at +7 and +8.
    const size_t sof = Find(jpeg, {0xFF, 0xC0});
    ASSERT_LT(sof, jpeg.size());
    jpeg.at(sof + 5) = jpeg.at(sof + 6) = jpeg.at(sof + 7) = jpeg.at(sof + 8) = 0xFF;  // 65535²
    cases.push_back({"Jpeg", host::kJpegFilter, jpeg});

    std::vector<uint8_t> rle = {'B', 'M'};
    // File header, info header, one palette entry and two bytes of pixel data: 60 bytes in all,
    // with the pixel data starting at 58. The Targa filter aside, this is the one file built by
    // hand, because it needs run-length compression.
    rle.resize(14 + 40 + 4 + 2);
    Le32(rle, 10, 14 + 40 + 4);
    Le32(rle, 14, 40);
    Le32(rle, 18, 100000);
    Le32(rle, 22, 100000);
    Le16(rle, 26, 1);
    Le16(rle, 28, 8);
    Le32(rle, 30, 1);  // RLE8: no size to check against the file
    Le32(rle, 46, 1);
    cases.push_back({"BmpRle", host::kBmpFilter, rle});

    std::vector<uint8_t> gif = saved(host::kGifFilter);
    // The logical screen's width and height follow the 6-byte signature. The frame's own size,
    // further on, is left alone.
    Le16(gif, 6, 65535);
    Le16(gif, 8, 65535);
    cases.push_back({"Gif", host::kGifFilter, gif});

    // The Targa filter cannot save, so an 18-byte header is made by hand: image type at 2, width
    // at 12, height at 14 and bits per pixel at 16.
    std::vector<uint8_t> tga(18 + 2, 0);
    tga[2] = 10;  // RLE true colour
    Le16(tga, 12, 65535);
    Le16(tga, 14, 65535);
    tga[16] = 24;
    cases.push_back({"Tga", host::kTgaFilter, tga});

    // An extended WebP header's canvas, in front of a real lossless image.
    std::vector<uint8_t> lossless = saved(host::kWebpFilter);
    std::vector<uint8_t> webp = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'E',
                                 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0,   0};
    webp.resize(webp.size() + 10, 0);
    // The RIFF header takes 12 bytes, the VP8X chunk's header 8, and flags with reserved bytes 4,
    // which puts the canvas width at 24 and the height at 27. Both are stored less one.
    Le24(webp, 24, 100000 - 1);
    Le24(webp, 27, 100000 - 1);
    // The saved file's own 12-byte RIFF header is dropped and its chunks are appended. The RIFF
    // size, which leaves out its first 8 bytes, can only be set after this.
    webp.insert(webp.end(), lossless.begin() + 12, lossless.end());
    Le32(webp, 4, uint32_t(webp.size() - 8));
    cases.push_back({"Webp", host::kWebpFilter, webp});

    std::vector<uint8_t> qoi = saved(host::kQoiFilter);
    // Width and height follow the 4-byte signature, highest byte first.
    Be32(qoi, 4, 100000);
    Be32(qoi, 8, 100000);
    cases.push_back({"Qoi", host::kQoiFilter, qoi});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureStorage storage;
        uint32_t filter = c.filter;
        // Decoding from memory with counted storage tells a refusal before the allocation from one
        // after it: both return false, but only the first leaves the count at 0.
        EXPECT_FALSE(manager.Decode(c.file.data(), c.file.size(), &filter, storage.storage()));
        EXPECT_EQ(storage.allocations(), 0);
    }
}

TEST_F(FilterFiles, StorageRefusedByTheCallerFailsTheRead) {
    struct Refusing {
        // Returns 0 and leaves the raster unfilled. A filter that carried on regardless would have
        // no valid place to write its pixels.
        static int32_t KANVO_STDCALL Allocate(void*, int32_t, int32_t, int32_t, FilterRaster*) {
            return 0;
        }
    };
    // Every filter that can save, since Saved() has to make the file first. Targa is therefore
    // left out.
    for (uint32_t id : {host::kPngFilter, host::kJpegFilter, host::kBmpFilter, host::kGifFilter,
                        host::kWebpFilter, host::kQoiFilter}) {
        const std::string path = Saved("refused", id, true);
        FilterRasterStorage storage{nullptr, Refusing::Allocate};
        uint32_t filter = id;
        ImageFilterManager* record = Record();
        EXPECT_EQ(record->routines->readFile(record, path.c_str(), &filter, &storage), 0) << id;
    }
}

// ---- Writing where the disk is full --------------------------------------------------------

TEST_F(FilterFiles, AFullDiskFailsTheSaveAndLeavesNoPartialFile) {
    // Noise hardly compresses, and as a BMP 200 x 100 pixels need at least 60000 bytes, far beyond
    // the 1000-byte limit used below.
    Picture picture = NoisePicture(200, 100, true, 3);
#if !defined(_WIN32)  // Windows has no device that is always full, nor file size limits
    // A device that is always full.
    EXPECT_FALSE(WritePicture(manager, "/dev/full", host::kPngFilter, picture));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // not a file of ours to remove
    // A regular file that may not grow past 1000 bytes: the write stops
    // midway and the part written is removed.
    const std::string path = folder.File("limited.bmp");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Growing a file past the limit raises SIGXFSZ, which would kill the process. With the
        // signal ignored, the write fails with an error that the filter can handle. Signal and
        // limit are changed only in the child, so the parent can go on writing files.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Here 0 means that the save failed, as it should, and 1 that it reported success.
        _exit(WritePicture(manager, path, host::kBmpFilter, picture) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
#endif
    // Into a folder that is not there, or onto a folder.
    EXPECT_FALSE(WritePicture(manager, folder.File("none/x.png"), host::kPngFilter, picture));
    EXPECT_FALSE(WritePicture(manager, folder.path().string(), host::kPngFilter, picture));
    // Clean-up after a failed save must not remove a folder that stood at the path.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

// ---- Names of any bytes and length ---------------------------------------------------------

TEST_F(FilterFiles, NamesOfAnyBytesAndLengthNeverCrash) {
    // The long names exceed usual limits for a file name or a whole path, the one with \xff is not
    // valid UTF-8, and the last would do harm if it were ever used as a printf format.
    std::vector<std::string> names = {
        std::string(300, 'a') + ".png",
        std::string(5000, 'b'),
        std::string(70000, '/'),
        "\xff\xfe\x80.png",
        "trailing/",
        "./.",
        "..",
        "\n\t\r",
        "%s%n%x.png",
    };
    std::string everyByte;
    // Starts at 1 because a zero byte would end the name when it is passed as a C string. The
    // slash is included, so this name also points into a folder that does not exist.
    for (int c = 1; c < 256; ++c) everyByte.push_back(char(c));
    names.push_back(everyByte);
    // The fixed seed gives the same 20 names on every run, each 1 to 400 bytes long and again
    // without a zero byte.
    std::mt19937 random(4);
    for (int i = 0; i < 20; ++i) {
        std::string name(1 + random() % 400, ' ');
        for (char& c : name) c = char(1 + random() % 255);
        names.push_back(name);
    }
    Picture picture = NoisePicture(3, 2, false, 5);
    for (const std::string& name : names) {
        // Inside the test's folder: a name that is a valid file name makes a
        // file there, which is then read back.
        const std::string path = folder.File("") + name;
        // Which names are valid depends on the file system, so no fixed answer is expected: the
        // read must succeed exactly when the save did.
        const bool written = WritePicture(manager, path, host::kBmpFilter, picture);
        uint32_t filter = host::kBmpFilter;
        Picture read;
        EXPECT_EQ(ReadPicture(manager, path, filter, read), written);
        if (written) {
            EXPECT_EQ(read.bgr, picture.bgr);
        }
        // And as given, relative to wherever the test runs: only reads.
        filter = 0;
        // The result is ignored, since what such a name refers to depends on where the test runs.
        // Only coming back without a crash counts.
        ReadPicture(manager, name, filter, read);
    }
}

}  // namespace
