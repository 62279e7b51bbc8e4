// Loading and saving the editing image through the host's filters, inside
// the action (threaded file input/output off), called by number as event
// lines call them: the extension lookup, the load and save transfers, their
// outcome events, and bad input of every kind.
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <csignal>

#include "files_support.h"

namespace {

using namespace files_test;

class FilesInsideTheAction : public FilesTest {
protected:
    // A 320 × 240 editing image, displayed, white, transparent colour magenta.
    void SetUp() override {
        FilesTest::SetUp();
        AddImage(320, 240);
        Act(vn::act::kSetEditingImage, {N(0)});
        Act(vn::act::kSetCurrentImage, {N(0)});
        Act(vn::act::kClearWithColor, {C(images_test::kWhite)});
        Act(vn::act::kSetTransparentColor, {C(images_test::kMagenta), N(0)});
        ClearRedraw();
        picture = MakeImage(100, 50, 7);
        ASSERT_TRUE(WriteImageFile(folder.File("picture.png"), *picture));
    }
    std::unique_ptr<HostImage> picture;
};

TEST_F(FilesInsideTheAction, LoadReplacesTheEditingImageWithTheFilesPicture) {
    Load(folder.File("picture.png"));
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_EQ(Raised(kFailedLoads), 0);
    HostImage* image = Image(0);
    ASSERT_TRUE(image->IsValid());
    EXPECT_TRUE(SameImage(*image, *picture));
    EXPECT_EQ(image->GetDepth(), 24);
    EXPECT_EQ(image->GetTransparentColor(), images_test::kMagenta);  // the old one kept
    // Displayed: the object takes the new size and asks to be drawn again.
    EXPECT_EQ(host_test::HeaderOf(rd).objectWidth, 100);
    EXPECT_EQ(host_test::HeaderOf(rd).objectHeight, 50);
    EXPECT_TRUE(Redraw());
    EXPECT_EQ(Exp(vn::exp::kWidth), 100);
}

TEST_F(FilesInsideTheAction, TheOutcomesLinesRunInsideTheActionWithNoOperationInProgress) {
    // The lines of "On loading succeeded" set host value 30 to the image's
    // width: before the action returns, C17 false in them.
    Add({{Condition::OfObject(canvas, kLoads)},
         {Action::SetGlobal(30, Expr::ObjectExpression(canvas, vn::exp::kWidth, {}))}});
    Load(folder.File("picture.png"));
    EXPECT_EQ(Raised(30), 100);
    EXPECT_EQ(Raised(kInProgressWhileRaised), 0);
    EXPECT_FALSE(InProgress());
}

TEST_F(FilesInsideTheAction, AnImageNotDisplayedKeepsTheObjectsSize) {
    AddImage(8, 8);
    Act(vn::act::kSetCurrentImage, {N(1)});
    ClearRedraw();
    Load(folder.File("picture.png"));
    EXPECT_EQ(Image(0)->GetWidth(), 100);
    EXPECT_EQ(host_test::HeaderOf(rd).objectWidth, 8);
    EXPECT_FALSE(Redraw());
}

TEST_F(FilesInsideTheAction, AlphaComesWithTheFileAndGoesWithTheSave) {
    auto translucent = MakeImage(20, 10, 8, true);
    ASSERT_TRUE(WriteImageFile(folder.File("translucent.png"), *translucent));
    Load(folder.File("translucent.png"));
    ASSERT_TRUE(Image(0)->HasAlpha());
    EXPECT_TRUE(SameImage(*Image(0), *translucent));
    for (const char* name : {"back.png", "back.webp", "back.qoi", "back.bmp"}) {
        Save(folder.File(name));
        auto saved = ReadImageFile(folder.File(name));
        ASSERT_TRUE(saved) << name;
        EXPECT_TRUE(SameImage(*saved, *translucent)) << name;
    }
    EXPECT_EQ(Raised(kSaves), 4);
    // An opaque file makes an opaque image again.
    Load(folder.File("picture.png"));
    EXPECT_FALSE(Image(0)->HasAlpha());
}

TEST_F(FilesInsideTheAction, SaveWritesTheEditingImageAndChangesNothing) {
    Act(vn::act::kSetPixel, {N(3), N(4), C(0x123456)});
    ClearRedraw();
    const std::vector<uint32_t> before = EditingFingerprint();
    Save(folder.File("saved.bmp"));
    EXPECT_EQ(Raised(kSaves), 1);
    EXPECT_EQ(EditingFingerprint(), before);
    EXPECT_FALSE(Redraw());
    auto saved = ReadImageFile(folder.File("saved.bmp"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(SameImage(*saved, *Image(0)));
}

// ---- The extension lookup ---------------------------------------------------------------

struct LookupCase {
    const char* name;      // of the file, in the test's folder
    const char* override;  // the override extension
    bool loads;
};

TEST_F(FilesInsideTheAction, FiltersAreFoundByExtensionWithoutCaseOrByTheOverride) {
    const LookupCase cases[] = {
        {"picture.PNG", "", true},       // letter case folded
        {"archive.tar.png", "", true},   // behind the last dot
        {".png", "", true},              // a name that is just the extension
        {"picture.jpg", "PNG", true},    // the override wins, without case
        {"picture.png", ".png", false},  // the override is used with its dot
        {"picture.png", "gif", true},    // a PNG read by the GIF filter's turn
        {"nodot", "", false},            // no extension at all
        {"picture.unknown", "", false},  // no filter for it
        {"picture.", "", false},         // an empty extension
    };
    int32_t loads = 0, failures = 0;
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.override);
        const std::string path = folder.File(c.name);
        // (On Windows "picture.PNG" names the same file as "picture.png".)
        std::error_code notThere;
        if (!std::filesystem::equivalent(folder.File("picture.png"), path, notThere)) {
            std::filesystem::copy_file(folder.File("picture.png"), path,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        Load(path, c.override);
        (c.loads ? loads : failures) += 1;
        EXPECT_EQ(Raised(kLoads), loads);
        EXPECT_EQ(Raised(kFailedLoads), failures);
    }
}

// A filter that counts what it reads, over the PNG codec; tables of them test
// which filter the lookup picks.
struct Counted {
    static inline int32_t reads[3] = {};
    template <int K>
    static bool Decode(const uint8_t* data, size_t size, host::RasterTarget& target) {
        ++reads[K];
        return host::StandardFilters()[0].codec->decode(data, size, target);
    }
};
const host::ImageCodec kFirst = {nullptr, Counted::Decode<0>, nullptr};
const host::ImageCodec kSecond = {nullptr, Counted::Decode<1>, nullptr};
const host::ImageCodec kThird = {nullptr, Counted::Decode<2>, nullptr};
const char* const kPng[] = {"png", nullptr};
const char* const kBoth[] = {"bmp", "PNG", nullptr};

class FilesWithFilters : public FilesTest {
protected:
    // The frame goes before the manager its services record names.
    void TearDown() override { frame.reset(); }
    void Use(std::vector<host::ImageFilter> filters) {
        manager = std::make_unique<host::FilterManager>(std::move(filters));
        host::FrameSettings settings{200, 150, images_test::kGrey};
        settings.filters = manager->record();
        frame.reset();
        frame = host_test::RuntimeFrame(settings);
        canvas = AddCanvas("Canvas", 0, 0);
        rd = frame->Record(canvas);
        CountOutcomes(canvas);
        AddImage(4, 4);
        Act(vn::act::kSetEditingImage, {N(0)});
        auto image = MakeImage(6, 5, 3);
        ASSERT_TRUE(WriteImageFile(folder.File("x.png"), *image));
        Counted::reads[0] = Counted::reads[1] = Counted::reads[2] = 0;
    }
    std::unique_ptr<host::FilterManager> manager;
};

TEST_F(FilesWithFilters, TheLowestIndexedFilterListingTheExtensionReads) {
    Use({{"A", 1, kPng, &kFirst}, {"B", 2, kBoth, &kSecond}});
    Load(folder.File("x.png"));
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_EQ(Counted::reads[0], 1);
    EXPECT_EQ(Counted::reads[1], 0);
}

TEST_F(FilesWithFilters, AFilterWhoseIdentifierIsZeroLetsTheSearchGoOn) {
    Use({{"None", 0, kPng, &kFirst}, {"B", 2, kBoth, &kSecond}, {"C", 3, kPng, &kThird}});
    Load(folder.File("x.png"));
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_EQ(Counted::reads[0], 0);
    EXPECT_EQ(Counted::reads[1], 1);
    EXPECT_EQ(Counted::reads[2], 0);
}

TEST_F(FilesWithFilters, AManagerWithoutFiltersFindsNone) {
    Use({});
    Load(folder.File("x.png"));
    EXPECT_EQ(Raised(kFailedLoads), 1);
    AddImage(4, 4);
    Save(folder.File("y.png"));
    EXPECT_EQ(Raised(kFailedSaves), 1);
    EXPECT_EQ(Exp(vn::exp::kFilterCount), 0);
}

// The game locked the editing image's buffer; a load gives the image new
// pixels, so the lock goes with the old ones (a picture of the same size may
// get the very block back, which a lock left standing would silently write
// into). A load that fails leaves the image, and the lock, as they were.
TEST_F(FilesInsideTheAction, ALoadIntoTheLockedImageDropsTheLock) {
    auto same = MakeImage(320, 240, 9);
    ASSERT_TRUE(WriteImageFile(folder.File("same.png"), *same));
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "inside the action");
        SetThreaded(threaded);
        Act(vn::act::kLockBuffer);
        const int32_t address = Exp(vn::exp::kBufferAddr);
        ASSERT_NE(address, 0);
        Load(folder.File("missing.png"));
        if (threaded) {
            ASSERT_GT(RunUntilRaised(), 0);
        }
        EXPECT_TRUE(Cnd(vn::cnd::kBufferIsLocked).truth) << "a failed load keeps it";
        EXPECT_EQ(Exp(vn::exp::kBufferAddr), address);
        Load(folder.File("same.png"));
        if (threaded) {
            ASSERT_GT(RunUntilRaised(), 0);
        }
        ASSERT_TRUE(SameImage(*Image(0), *same));
        EXPECT_FALSE(Cnd(vn::cnd::kBufferIsLocked).truth);
        EXPECT_EQ(Exp(vn::exp::kBufferAddr), 0);
        EXPECT_EQ(Exp(vn::exp::kBufferPitch), 0);
        const std::vector<uint8_t> zeros(64, 0);
        Act(vn::act::kWriteBytes,
            {N(int32_t(uint32_t(uintptr_t(zeros.data())))), N(0), N(int32_t(zeros.size()))});
        EXPECT_TRUE(SameImage(*Image(0), *same)) << "a write after it lands nowhere";
        Act(vn::act::kUnlockBuffer);
    }
    EXPECT_EQ(Raised(kLoads), 2);
    EXPECT_EQ(Raised(kFailedLoads), 2);
}

// ---- Refusals ---------------------------------------------------------------------------

TEST_F(FilesInsideTheAction, AFailedLoadLeavesTheEditingImageExactlyAsItWas) {
    std::ofstream(folder.File("empty.png")).close();
    std::ofstream(folder.File("text.png")) << "not an image";
    std::filesystem::create_directories(folder.File("folder.png"));
    std::vector<uint8_t> truncated(300);
    {
        std::ifstream in(folder.File("picture.png"), std::ios::binary);
        in.read(reinterpret_cast<char*>(truncated.data()), 300);
    }
    std::ofstream(folder.File("cut.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(truncated.data()), 300);
    Act(vn::act::kCreateAlpha, {N(1)});
    ClearRedraw();
    const std::vector<uint32_t> before = EditingFingerprint();
    const std::string names[] = {
        folder.File("missing.png"),      folder.File("empty.png"), folder.File("text.png"),
        folder.File("folder.png"),       folder.File("cut.png"),   "",
        std::string(5000, 'x') + ".png",
    };
    int32_t failures = 0;
    for (const std::string& name : names) {
        Load(name);
        EXPECT_EQ(Raised(kFailedLoads), ++failures) << name;
        EXPECT_EQ(EditingFingerprint(), before) << name;
    }
    EXPECT_EQ(Raised(kLoads), 0);
    EXPECT_FALSE(Redraw());
}

TEST_F(FilesInsideTheAction, OverrideExtensionsOfAnyBytesNeverCrash) {
    std::mt19937 random(5);
    std::vector<std::string> overrides = {std::string(70000, 'p'), "\xff\xfe", "png\n", ".",
                                          std::string("p\0ng", 4)};
    for (int i = 0; i < 30; ++i) {
        std::string text(1 + random() % 64, ' ');
        for (char& c : text) c = char(1 + random() % 255);
        overrides.push_back(text);
    }
    const std::vector<uint32_t> before = EditingFingerprint();
    for (const std::string& override : overrides) {
        Load(folder.File("picture.png"), override);
        Save(folder.File("out"), override);
    }
    // None of them names a filter (the one with a zero byte is "p"): each
    // load and save failed at once, the image untouched.
    EXPECT_EQ(Raised(kLoads), 0);
    EXPECT_EQ(Raised(kFailedLoads), int32_t(overrides.size()));
    EXPECT_EQ(Raised(kFailedSaves), int32_t(overrides.size()));
    EXPECT_EQ(EditingFingerprint(), before);
}

TEST_F(FilesInsideTheAction, HeadersClaimingHugePicturesFailTheLoad) {
    // A PNG whose header says 100000 × 100000 (its CRC mended).
    std::vector<uint8_t> file;
    {
        std::ifstream in(folder.File("picture.png"), std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (size_t at : {16u, 20u}) {
        file[at] = 0, file[at + 1] = 0x01, file[at + 2] = 0x86, file[at + 3] = 0xA0;
    }
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= file[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    for (int i = 0; i < 4; ++i) file[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    std::ofstream(folder.File("huge.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const std::vector<uint32_t> before = EditingFingerprint();
    Load(folder.File("huge.png"));
    EXPECT_EQ(Raised(kFailedLoads), 1);
    EXPECT_EQ(EditingFingerprint(), before);
}

TEST_F(FilesInsideTheAction, SavesThatCannotBeWrittenFailWithTheImageUnchanged) {
    const std::vector<uint32_t> before = EditingFingerprint();
    Save("/dev/full", "png");                 // a disk that is always full
    Save(folder.File("no/such/folder.png"));  // nowhere to write
    Save(folder.File("read-only.tga"));       // a filter that only reads
    Save(folder.File("nothing.unknown"));     // no filter
    Save(folder.File("nodot"));               // no extension
    EXPECT_EQ(Raised(kFailedSaves), 5);
    EXPECT_EQ(Raised(kSaves), 0);
    EXPECT_EQ(EditingFingerprint(), before);
    EXPECT_FALSE(std::filesystem::exists(folder.File("read-only.tga")));
#if !defined(_WIN32)  // Windows has no limit on a file's size to set
    // A file that may not grow past 4 KiB: the save stops midway, fails, and
    // leaves no part of the file (in a child process, whose limit is its own).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        Save(folder.File("limited.bmp"));
        _exit(Raised(kFailedSaves) == 6 && !std::filesystem::exists(folder.File("limited.bmp"))
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

TEST_F(FilesInsideTheAction, LoadNeedsAnEditingSlotAndSaveAnImageWithPixels) {
    // A slot without pixels: loading fills it, saving it does nothing.
    AddImage(0, 0);
    Act(vn::act::kSetEditingImage, {N(1)});
    ASSERT_FALSE(host_test::EditReadyOf(rd));
    Save(folder.File("never.png"));
    EXPECT_EQ(Outcomes(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.png")));
    Load(folder.File("picture.png"));
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_TRUE(host_test::EditReadyOf(rd));
    EXPECT_EQ(Image(1)->GetWidth(), 100);
    // No editing image: nothing, no event, no parameter read.
    Act(vn::act::kDeleteAllImages);
    frame->ClearTrace();
    frame->SetTracing(true);
    Load(folder.File("picture.png"));
    Save(folder.File("never.png"));
    frame->SetTracing(false);
    EXPECT_EQ(Raised(kLoads) + Raised(kFailedLoads) + Raised(kSaves) + Raised(kFailedSaves), 1);
    for (const host::ServiceCall& call : frame->Trace()) {
        EXPECT_NE(call.service, host::Service::GetParameter);
    }
}

TEST_F(FilesInsideTheAction, BothParametersAreReadUnconvertedInOrder) {
    frame->ClearTrace();
    frame->SetTracing(true);
    Load(folder.File("picture.png"), "png");
    frame->SetTracing(false);
    std::vector<int32_t> modes;
    for (const host::ServiceCall& call : frame->Trace()) {
        if (call.service == host::Service::GetParameter) modes.push_back(call.a);
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// ---- The PngSuite through A15 -------------------------------------------------------------

TEST_F(FilesInsideTheAction, EveryPngSuiteImageLoadsOrIsRefusedWithTheImageUnchanged) {
    const std::filesystem::path suite =
        std::filesystem::path(KANVO_TESTDATA_DIR) / "pngsuite" / "png";
    int32_t loaded = 0, refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().stem().string();
        const std::vector<uint32_t> before = EditingFingerprint();
        const int32_t loadsBefore = Raised(kLoads);
        Load(entry.path().string());
        if (name[0] == 'x') {
            ++refused;
            EXPECT_EQ(Raised(kLoads), loadsBefore) << name;
            EXPECT_EQ(EditingFingerprint(), before) << name;
            continue;
        }
        ++loaded;
        ASSERT_EQ(Raised(kLoads), loadsBefore + 1) << name;
        // The same pixels, alpha included, as the filter gives the host
        // image library (the filter tests hold them against the suite's
        // reference decodes).
        auto reference = ReadImageFile(entry.path().string());
        ASSERT_TRUE(reference) << name;
        EXPECT_TRUE(SameImage(*Image(0), *reference)) << name;
        EXPECT_EQ(Image(0)->GetTransparentColor(), images_test::kMagenta) << name;
    }
    EXPECT_EQ(loaded, 161);
    EXPECT_EQ(refused, 14);
    EXPECT_EQ(Raised(kFailedLoads), 14);
}

}  // namespace
