// Threaded loads and saves: the worker runs while the host's frames go on,
// every image routine refuses meanwhile, the outcome arrives in a later
// frame, a load replaces the editing image only on the host's thread (never
// while the host reads it), and destroying the object while a worker runs
// waits for it and leaks nothing: the handle closed once, a save's file
// whole.
#include <chrono>
#include <thread>

#include "files_support.h"

namespace {

using namespace files_test;

// Large enough that a worker is still decoding when the next lines run, on
// most machines; nothing below depends on it being so.
constexpr int32_t kBigSide = 768;

class FilesThreaded : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        WINAPI_TEST_NEEDS_STAND_IN();
        AddImage(32, 32);
        Act(vn::act::kSetEditingImage, {N(0)});
        Act(vn::act::kSetCurrentImage, {N(0)});
        Act(vn::act::kClearWithColor, {C(images_test::kRed)});
        SetThreaded(true);
        ClearRedraw();
        handlesBefore = WinapiTestOpenThreadHandles();
    }
    void WriteBig(const char* name, uint32_t colour) {
        auto big = MakeImage(kBigSide, kBigSide, 0, false, colour);
        // A little noise so the file takes its time to decode.
        for (int32_t i = 0; i < kBigSide; ++i) big->SetPixel(i, i, 0x010203 * uint32_t(i & 63));
        ASSERT_TRUE(WriteImageFile(folder.File(name), *big));
    }
    DWORD handlesBefore = 0;
};

TEST_F(FilesThreaded, TheLoadRunsOnAWorkerAndItsOutcomeArrivesInALaterFrame) {
    WINAPI_TEST_NEEDS_STAND_IN();
    WriteBig("big.png", images_test::kBlue);
    Load(folder.File("big.png"));
    // In progress until a frame finishes it, however fast the worker is.
    EXPECT_TRUE(InProgress());
    EXPECT_EQ(Raised(kLoads), 0);
    EXPECT_EQ(Image(0)->GetWidth(), 32);  // not replaced on this thread's watch
    const int32_t frames = RunUntilRaised();
    ASSERT_GT(frames, 1);  // finished in one frame, raised at the start of the next
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(Raised(kInProgressWhileRaised), 0);
    EXPECT_EQ(Image(0)->GetWidth(), kBigSide);
    EXPECT_EQ(Image(0)->GetPixel(kBigSide - 1, 0), images_test::kBlue);
    EXPECT_EQ(host_test::HeaderOf(rd).objectWidth, kBigSide);
    EXPECT_EQ(WinapiTestOpenThreadHandles(), handlesBefore);
}

TEST_F(FilesThreaded, EveryImageRoutineRefusesWhileTheWorkerRuns) {
    WriteBig("big.png", images_test::kBlue);
    Load(folder.File("big.png"));
    ASSERT_TRUE(InProgress());
    // These would change the image, the list or start another operation.
    Act(vn::act::kClearWithColor, {C(images_test::kGreen)});
    Act(vn::act::kAddImage, {N(4), N(4)});
    Act(vn::act::kDeleteImage, {N(0)});
    Load(folder.File("big.png"));
    Save(folder.File("never.png"));
    Act(vn::act::kLoadFromClipboard);
    Act(vn::act::kSaveToClipboard);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Image(0)->GetPixel(0, 0), images_test::kRed);
    ASSERT_GT(RunUntilRaised(), 0);
    EXPECT_EQ(Outcomes(), 1);
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.png")));
    // Once idle, the next operation runs.
    Save(folder.File("after.png"));
    ASSERT_GT(RunUntilRaised(), 0);
    EXPECT_EQ(Raised(kSaves), 1);
    auto saved = ReadImageFile(folder.File("after.png"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(SameImage(*saved, *Image(0)));
}

TEST_F(FilesThreaded, AFailedThreadedLoadLeavesTheImageAndArrivesLater) {
    WINAPI_TEST_NEEDS_STAND_IN();
    const std::vector<uint32_t> before = EditingFingerprint();
    Load(folder.File("missing.png"));
    EXPECT_TRUE(InProgress());
    ASSERT_GT(RunUntilRaised(), 0);
    EXPECT_EQ(Raised(kFailedLoads), 1);
    EXPECT_EQ(EditingFingerprint(), before);
    // No filter at all fails at once, on the calling thread, with no worker.
    Load(folder.File("nothing.unknown"));
    EXPECT_EQ(Raised(kFailedLoads), 2);
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(WinapiTestOpenThreadHandles(), handlesBefore);
}

TEST_F(FilesThreaded, TheSettingTakesEffectForTheNextOperation) {
    WriteBig("big.png", images_test::kBlue);
    Load(folder.File("big.png"));
    SetThreaded(false);  // the running one goes on on its worker
    EXPECT_TRUE(InProgress());
    ASSERT_GT(RunUntilRaised(), 0);
    Save(folder.File("inside.png"));  // inside the action now
    EXPECT_EQ(Raised(kSaves), 1);
    EXPECT_FALSE(InProgress());
}

// The display of a frame never reads an image a worker is replacing: each
// frame shows either the old picture or the whole new one.
TEST_F(FilesThreaded, FramesDrawnWhileALoadRunsShowTheOldOrTheNewPicture) {
    WriteBig("big.png", images_test::kBlue);
    // Redraw asked for every frame: the host fetches the image each time.
    Add({{Condition::Always()}, {Action::OfObject(canvas, vn::act::kForceRedraw)}});
    Load(folder.File("big.png"));
    int32_t oldFrames = 0, newFrames = 0;
    for (int32_t i = 0; i < 20000 && Raised(kLoads) == 0; ++i) {
        frame->RunFrame();
        const uint32_t shown = frame->Display().GetPixel(10, 20);  // off the noisy diagonal
        const uint32_t corner = frame->Display().GetPixel(31, 2);
        ASSERT_EQ(shown, corner) << "a torn picture in frame " << i;
        ASSERT_TRUE(shown == images_test::kRed || shown == images_test::kBlue) << std::hex << shown;
        (shown == images_test::kRed ? oldFrames : newFrames) += 1;
        usleep(200);
    }
    EXPECT_EQ(Raised(kLoads), 1);
    EXPECT_GE(newFrames, 1);  // shown from the frame that finished the load on
    RecordProperty("frames with the old picture", oldFrames);
}

// Collision masks asked for while a load runs are those of the picture shown:
// the old one until a frame finishes the load, the new one after.
TEST_F(FilesThreaded, CollisionMasksWhileALoadRunsAreOfThePictureShown) {
    WriteBig("big.png", images_test::kBlue);
    Act(vn::act::kSetTransparentDisplay, {N(1)});
    Load(folder.File("big.png"));
    auto maskWidth = [&] {
        const uint8_t* mask = frame->plugin().GetRunObjectCollisionMask(rd, 0);
        if (!mask) return -1;
        CollisionMaskHeader header;
        memcpy(&header, mask, sizeof header);
        return header.width;
    };
    int32_t frames = 0;
    while (Raised(kLoads) == 0 && frames < 20000) {
        frame->RunFrame();
        ++frames;
        const int32_t width = maskWidth();
        // The old picture's while the load runs, the new one's from the frame
        // that finishes it.
        ASSERT_EQ(width, InProgress() ? 32 : kBigSide);
        usleep(200);
    }
    ASSERT_EQ(Raised(kLoads), 1);
    frame->RunFrame();
    EXPECT_EQ(maskWidth(), kBigSide);
}

TEST_F(FilesThreaded, AnotherObjectCopiesFromTheImageWhileTheWorkerRuns) {
    const host::ObjectId other = AddCanvas("Other", 0, 0);
    void* otherRd = frame->Record(other);
    frame->CallAction(other, vn::act::kAddImage, {N(1), N(1)});
    WriteBig("big.png", images_test::kBlue);
    for (bool load : {true, false}) {
        SCOPED_TRACE(load ? "load" : "save");
        if (load) {
            Load(folder.File("big.png"));
        } else {
            Save(folder.File("saved.png"));
        }
        ASSERT_TRUE(InProgress());
        // A save only reads the image, and a load writes an image of its own
        // until a frame finishes it: either way the copy is of the image as
        // it stands.
        const int32_t width = Image(0)->GetWidth();
        frame->CallAction(other, vn::act::kCopyImageFromKanvo, {N(0), Param::Object(canvas), N(0)});
        EXPECT_EQ(host_test::ImageOf(otherRd, 0)->GetWidth(), width);
        ASSERT_GT(RunUntilRaised(), 0);
    }
}

// Another object blits from the image whatever the worker does, and onto it
// unless a save is reading it: the file the save writes is whole.
TEST_F(FilesThreaded, AnotherObjectBlitsFromAndOntoTheImageWhileTheWorkerRuns) {
    AddImage(4, 4);  // image 1, black, which no worker touches
    const host::ObjectId other = AddCanvas("Other", 0, 0);
    void* otherRd = frame->Record(other);
    frame->CallAction(other, vn::act::kAddImage, {N(4), N(4)});
    frame->CallAction(other, vn::act::kSetEditingImage, {N(0)});
    const auto otherPixel = [&] {
        return host_test::PixelAt(*host_test::ImageOf(otherRd, 0), 1, 1);
    };
    const auto blitOnto = [&](int32_t index, uint32_t colour) {
        frame->CallAction(other, vn::act::kClearWithColor, {C(colour)});
        frame->CallAction(other, vn::act::kBlitOntoKanvoImage, {Param::Object(canvas), N(index)});
    };
    WriteBig("big.png", images_test::kBlue);

    Save(folder.File("saved.png"));
    ASSERT_TRUE(InProgress());
    frame->CallAction(other, vn::act::kBlitKanvoImage, {Param::Object(canvas), N(0)});
    EXPECT_EQ(otherPixel(), images_test::kRed);
    blitOnto(0, images_test::kGreen);  // the image the save reads: refused
    EXPECT_EQ(host_test::PixelAt(*Image(0), 1, 1), images_test::kRed);
    blitOnto(1, images_test::kGreen);
    EXPECT_EQ(host_test::PixelAt(*Image(1), 1, 1), images_test::kGreen);
    ASSERT_GT(RunUntilRaised(), 0);
    auto saved = ReadImageFile(folder.File("saved.png"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(SameImage(*saved, *Image(0)));

    // A load writes an image of its own: the editing image takes the blit
    // until the loaded picture replaces it.
    Load(folder.File("big.png"));
    ASSERT_TRUE(InProgress());
    blitOnto(0, images_test::kGreen);
    EXPECT_EQ(host_test::PixelAt(*Image(0), 1, 1), images_test::kGreen);
    frame->CallAction(other, vn::act::kClearWithColor, {C(images_test::kBlack)});
    frame->CallAction(other, vn::act::kBlitKanvoImage, {Param::Object(canvas), N(0)});
    EXPECT_EQ(otherPixel(), images_test::kGreen);
    ASSERT_GT(RunUntilRaised(), 0);
    EXPECT_EQ(host_test::PixelAt(*Image(0), 2, 1), images_test::kBlue);
}

// A save started from a callback blit's event: the blit goes on writing
// its destination after the event, so a save on a worker would read an
// image being written. It runs inside the action instead, and the file
// holds the image as the event found it: the pixels before that one.
TEST_F(FilesThreaded, ASaveFromACallbackBlitsEventRunsInsideTheAction) {
    using images_test::kGreen, images_test::kRed;
    constexpr int32_t kPixels = 30;
    const std::string saved = folder.File("saved.png");
    const host::ObjectId other = AddCanvas("Other", 0, 0);
    frame->CallAction(other, vn::act::kAddImage, {N(32), N(32)});
    frame->CallAction(other, vn::act::kSetEditingImage, {N(0)});
    AddImage(32, 32);  // image 1, the source
    for (host::ObjectId blitter : {canvas, other}) {
        SCOPED_TRACE(blitter == canvas ? "its own blit" : "another object's blit onto it");
        const char* name = blitter == canvas ? "own" : "theirs";
        // Each pixel counted and made green; at the fifth, the save.
        const auto onCallback =
            Condition::OfObject(blitter, vn::cnd::kOnCallback, {Param::String(name)});
        Add({{onCallback},
             {CountUp(kPixels),
              Action::OfObject(blitter, vn::act::kReturnToCallback, {C(kGreen)})}});
        Add({{onCallback, Condition::CompareValues(Expr::Global(kPixels), host::CompareOp::Equal,
                                                   Expr::Int(5))},
             {Action::OfObject(canvas, vn::act::kSaveImage,
                               {Param::FileName(Expr::String(saved)), Param::String("")})}});
        frame->SetGlobal(kPixels, host::OwnedValue{});
        frame->SetGlobal(kSaves, host::OwnedValue{});
        Act(vn::act::kClearWithColor, {C(kRed)});
        frame->CallAction(blitter, vn::act::kSetBlitTransparent, {N(0)});
        frame->CallAction(blitter, vn::act::kSetBlitCallback, {Param::String(name)});
        if (blitter == canvas) {
            Act(vn::act::kBlitImage, {N(1)});
        } else {
            frame->CallAction(other, vn::act::kBlitOntoKanvoImage, {Param::Object(canvas), N(0)});
        }
        EXPECT_FALSE(InProgress());
        EXPECT_EQ(Raised(kSaves), 1);
        EXPECT_EQ(Raised(kPixels), 32 * 32);
        EXPECT_EQ(host_test::PixelAt(*Image(0), 31, 31), kGreen) << "the blit went on";
        const auto file = ReadImageFile(saved);
        ASSERT_TRUE(file);
        int32_t wrong = 0;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                wrong += file->GetPixel(x, y) != (y == 0 && x < 4 ? kGreen : kRed);
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the file that are not the image the event found";
        frame->CallAction(blitter, vn::act::kSetBlitCallback, {Param::String("")});
    }
    // Outside a callback blit the save runs on its worker again.
    Save(saved);
    EXPECT_TRUE(InProgress());
    ASSERT_GT(RunUntilRaised(), 0);
}

// ---- Destroying the object while a worker runs ------------------------------------------------

class FilesDestroyedWhileRunning : public FilesThreaded {};

TEST_F(FilesDestroyedWhileRunning, DestroyWaitsForALoadAndLeaksNothing) {
    WINAPI_TEST_NEEDS_STAND_IN();
    WriteBig("big.png", images_test::kBlue);
    // Destroyed at once, after some frames, and in between: under the
    // sanitizers every one must end clean.
    for (int32_t i = 0; i < 24; ++i) {
        auto lone = host_test::RuntimeFrame({64, 64, 0});
        host::KanvoPlacement placement;
        placement.name = "Lone";
        placement.edit.threadedFileIo = 1;
        const host::ObjectId object = lone->AddKanvo(placement);
        lone->CallAction(
            object, vn::act::kLoadImage,
            {Param::FileName(Expr::String(folder.File("big.png"))), Param::String("")});
        ASSERT_TRUE(lone->CallCondition(object, vn::cnd::kFileIoInProgress).truth);
        if (i % 3 == 1) lone->RunFrame();
        if (i % 3 == 2) std::this_thread::sleep_for(std::chrono::microseconds(500 * (i % 7)));
        lone.reset();  // DestroyRunObject: waits, then releases
        EXPECT_EQ(WinapiTestOpenThreadHandles(), handlesBefore);
    }
}

TEST_F(FilesDestroyedWhileRunning, DestroyWaitsForASaveWhoseFileIsThenWhole) {
    WINAPI_TEST_NEEDS_STAND_IN();
    for (int32_t i = 0; i < 12; ++i) {
        const std::string path = folder.File("saved" + std::to_string(i) + ".png");
        {
            auto lone = host_test::RuntimeFrame({64, 64, 0});
            host::KanvoPlacement placement;
            placement.name = "Lone";
            placement.edit.threadedFileIo = 1;
            placement.edit.blankWidth = placement.edit.objectWidth = kBigSide;
            placement.edit.blankHeight = placement.edit.objectHeight = 300;
            const host::ObjectId object = lone->AddKanvo(placement);
            lone->CallAction(object, vn::act::kClearWithColor, {C(0x00ABCDEF)});
            lone->CallAction(object, vn::act::kSaveImage,
                             {Param::FileName(Expr::String(path)), Param::String("")});
            ASSERT_TRUE(lone->CallCondition(object, vn::cnd::kFileIoInProgress).truth);
            if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(i % 5));
        }
        auto saved = ReadImageFile(path);
        ASSERT_TRUE(saved) << path;
        EXPECT_EQ(saved->GetWidth(), kBigSide);
        EXPECT_EQ(saved->GetPixel(kBigSide - 1, 299), 0x00ABCDEFu);
        EXPECT_EQ(WinapiTestOpenThreadHandles(), handlesBefore);
    }
}

}  // namespace
