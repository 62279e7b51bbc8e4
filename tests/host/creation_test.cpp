// Objects created the way the host creates them, from EditData and the image
// bank: the three ways the image list is filled, the stored records that are
// outside input, and EnumElts.
#include <vector>

#include "host_test_support.h"

namespace {

using namespace host_test;
using host::Frame;
using host::KanvoPlacement;

// Colour values hold red in the lowest byte and green in the next, so 0x0000FF is pure red.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// Each test starts with a new frame and two bank images that differ in both size and colour, so a
// slot filled from the wrong handle fails on its dimensions as well as on its centre pixel.
class Creation : public ::testing::Test {
protected:
    void SetUp() override {
        // The grey passed here is the frame's background; tests that run a frame look for 0x808080
        // where nothing should have been drawn. If an ASSERT in SetUp fails, the test body is
        // skipped.
        frame = RuntimeFrame({160, 120, 0x808080});
        ASSERT_TRUE(frame);
        h1 = frame->AddBankImage(*SolidImage(40, 30, kRed));
        h2 = frame->AddBankImage(*SolidImage(20, 10, kGreen));
        // A zero handle in a record means an empty position, so the tests need real handles that
        // differ from 0.
        ASSERT_NE(h1, 0);
        ASSERT_NE(h2, 0);
    }

    // A record of a new object with a small blank size.
    static EditData Record() {
        // Fields not set here keep their defaults, and some tests rely on that: a plain Record()
        // is expected to give a ready blank image, while tests that want load-first off set it to
        // 0 themselves.
        EditData edit = DefaultEditData();
        edit.blankWidth = edit.objectWidth = 50;
        edit.blankHeight = edit.objectHeight = 40;
        return edit;
    }

    // Adds one more object to the same frame on each call and returns its run data. `object` then
    // names the newest one. The check is an EXPECT because ASSERT macros can only be used in
    // functions that return void.
    void* Create(const EditData& edit, int32_t x = 0, int32_t y = 0, bool transparent = false) {
        KanvoPlacement placement;
        placement.name = "Canvas";
        placement.x = x;
        placement.y = y;
        placement.edit = edit;
        placement.transparent = transparent;
        std::string error;
        object = frame->AddKanvo(placement, &error);
        EXPECT_NE(object, host::kNoObject) << error;
        return frame->Record(object);
    }

    // The null and validity checks come first because the later lines read through the pointer. A
    // failed ASSERT leaves only this helper, so the calling test carries on. One pixel is
    // compared, the centre: (20, 15) for a 40 × 30 image.
    static void ExpectImage(void* rd, int32_t index, int32_t width, int32_t height,
                            uint32_t colour) {
        HostImage* image = ImageOf(rd, index);
        ASSERT_NE(image, nullptr) << "image " << index;
        ASSERT_TRUE(image->IsValid()) << "image " << index;
        EXPECT_EQ(image->GetWidth(), width) << "image " << index;
        EXPECT_EQ(image->GetHeight(), height) << "image " << index;
        EXPECT_EQ(PixelAt(*image, width / 2, height / 2), colour) << "image " << index;
    }

    std::unique_ptr<Frame> frame;
    // Id of the object made by the latest Create; a test that creates several in a loop can reach
    // only the last one through it.
    host::ObjectId object = host::kNoObject;
    uint16_t h1 = 0, h2 = 0;
};

// The right and bottom edges are exclusive sums of position and size: 12 + 50 = 62 and 7 + 40 =
// 47.
TEST_F(Creation, HostHeaderIsLaidOutBeforeCreation) {
    EditData edit = Record();
    void* rd = Create(edit, 12, 7, true);
    const HostObjectHeader& header = HeaderOf(rd);
    EXPECT_EQ(header.runHeader, &frame->runHeader());
    EXPECT_EQ(header.identifier, kKanvoIdentifier);
    EXPECT_EQ(header.objectWidth, 50);
    EXPECT_EQ(header.objectHeight, 40);
    EXPECT_EQ(header.objectLeft, 12);
    EXPECT_EQ(header.objectTop, 7);
    EXPECT_EQ(header.objectRight, 62);
    EXPECT_EQ(header.objectBottom, 47);
    // EXPECT_EQ takes its arguments by reference, and a reference can't be bound to a packed
    // field, which may be misaligned.
    const uint32_t displayFlags = header.displayFlags;  // a packed field: copied out
    EXPECT_EQ(displayFlags, kDisplayTransparent);
    // The host keeps the stored record, as long as the plug-in says it is.
    EXPECT_EQ(memcmp(frame->EditDataOf(object), &edit, sizeof edit), 0);
}

// The header holds screen positions, frame position minus scroll: 30 - 10 = 20 and 20 - 5 = 15.
// SetScroll has to update it at once, since no frame is run before the checks.
TEST_F(Creation, ScrollMovesTheScreenRectangle) {
    void* rd = Create(Record(), 30, 20);
    frame->SetScroll(10, 5);
    EXPECT_EQ(HeaderOf(rd).objectLeft, 20);
    EXPECT_EQ(HeaderOf(rd).objectTop, 15);
    EXPECT_EQ(frame->runHeader().scrollX, 10);
    EXPECT_EQ(frame->runHeader().scrollY, 5);
}

// With load-first off, an empty position 0 takes no slot, so the handles behind it move down by
// one: h1 goes from position 1 to index 0 and h2 from 2 to 1.
TEST_F(Creation, MultipleImagesWithoutFirstHandleSkipPositionZero) {
    EditData edit = Record();
    edit.useMultipleImages = 1;
    edit.loadFirstImageOnStart = 0;
    edit.imageHandles[0] = 0;
    edit.imageHandles[1] = h1;
    edit.imageHandles[2] = h2;
    // The count covers stored positions, the empty one included, so 3 is needed to reach h2 at
    // position 2.
    edit.imageCount = 3;
    void* rd = Create(edit);
    ASSERT_EQ(ImageCountOf(rd), 2);
    ExpectImage(rd, 0, 40, 30, kRed);
    ExpectImage(rd, 1, 20, 10, kGreen);
    // Images are loaded, yet none is chosen for editing or display; both indexes stay at -1.
    EXPECT_EQ(EditIndexOf(rd), -1);
    EXPECT_EQ(CurrentIndexOf(rd), -1);
}

// Load-first fills position 0 with a black image of the blank size, so the stored handles keep
// their positions as indexes: h1 stays at 1 and h2 at 2. The blank one is selected and ready for
// editing.
TEST_F(Creation, MultipleImagesWithLoadFirstPutTheBlankImageFirst) {
    EditData edit = Record();
    edit.useMultipleImages = 1;
    edit.loadFirstImageOnStart = 1;
    edit.imageHandles[1] = h1;
    edit.imageHandles[2] = h2;
    edit.imageCount = 3;
    void* rd = Create(edit);
    ASSERT_EQ(ImageCountOf(rd), 3);
    ExpectImage(rd, 0, 50, 40, 0x000000);
    ExpectImage(rd, 1, 40, 30, kRed);
    ExpectImage(rd, 2, 20, 10, kGreen);
    EXPECT_EQ(EditIndexOf(rd), 0);
    EXPECT_EQ(CurrentIndexOf(rd), 0);
    EXPECT_EQ(EditReadyOf(rd), 1);
}

TEST_F(Creation, SingleImageFromHandleZeroLoadsAndDisplaysWithoutLoadFirst) {
    EditData edit = Record();
    edit.imageHandles[0] = h1;
    edit.imageCount = 1;
    edit.loadFirstImageOnStart = 0;
    // The object gets the image's size here while the blank size stays 50 × 40, so an image of 40
    // × 30 can only have come from the bank.
    edit.objectWidth = 40;
    edit.objectHeight = 30;
    void* rd = Create(edit, 10, 20);
    ASSERT_EQ(ImageCountOf(rd), 1);
    ExpectImage(rd, 0, 40, 30, kRed);
    EXPECT_EQ(EditIndexOf(rd), 0);
    EXPECT_EQ(CurrentIndexOf(rd), 0);
    EXPECT_EQ(LastIndexOf(rd), 0);
    // Displayed: the frame shows it at the object's place.
    frame->RunFrame();
    const HostImage& display = frame->Display();
    // At (10, 20) with size 40 × 30 the object covers columns 10 to 49 and rows 20 to 49. The
    // first two checks are its opposite corners, the next two lie one pixel outside on the right
    // and on the left.
    EXPECT_EQ(PixelAt(display, 10, 20), kRed);
    EXPECT_EQ(PixelAt(display, 49, 49), kRed);
    EXPECT_EQ(PixelAt(display, 50, 20), 0x808080u);
    EXPECT_EQ(PixelAt(display, 9, 20), 0x808080u);
}

TEST_F(Creation, StoredCountIsIgnoredWithoutMultipleImages) {
    EditData edit = Record();
    edit.imageHandles[0] = h2;
    edit.imageCount = 0;  // only handle 0 counts
    void* rd = Create(edit);
    ASSERT_EQ(ImageCountOf(rd), 1);
    ExpectImage(rd, 0, 20, 10, kGreen);
}

// Position 2 holds a valid handle, but a count of 2 stops before it, so index 2 has no slot and
// ImageOf gives null.
TEST_F(Creation, MultipleImagesUseOnlyTheStoredCount) {
    EditData edit = Record();
    edit.useMultipleImages = 1;
    edit.imageHandles[0] = h1;
    edit.imageHandles[1] = h2;
    edit.imageHandles[2] = h1;
    edit.imageCount = 2;
    void* rd = Create(edit);
    ASSERT_EQ(ImageCountOf(rd), 2);
    ExpectImage(rd, 0, 40, 30, kRed);
    ExpectImage(rd, 1, 20, 10, kGreen);
    EXPECT_EQ(ImageOf(rd, 2), nullptr);
}

// A slot without pixels differs from no slot: ImageOf returns an image object, but it isn't valid.
// Index 0 is selected all the same, and only the ready flag, at 0, tells that it can't be edited.
TEST_F(Creation, NoStoredImageWithoutLoadFirstGivesOneSlotWithoutPixels) {
    EditData edit = Record();
    edit.loadFirstImageOnStart = 0;
    void* rd = Create(edit);
    ASSERT_EQ(ImageCountOf(rd), 1);
    ASSERT_NE(ImageOf(rd, 0), nullptr);
    EXPECT_FALSE(ImageOf(rd, 0)->IsValid());
    EXPECT_EQ(EditIndexOf(rd), 0);
    EXPECT_EQ(CurrentIndexOf(rd), 0);
    EXPECT_EQ(EditReadyOf(rd), 0);
    // Nothing to show: the frame keeps its background.
    frame->RunFrame();
    EXPECT_EQ(PixelAt(frame->Display(), 5, 5), 0x808080u);
}

TEST_F(Creation, NoStoredImageWithLoadFirstGivesAReadyBlankImage) {
    void* rd = Create(Record());
    ASSERT_EQ(ImageCountOf(rd), 1);
    ExpectImage(rd, 0, 50, 40, 0x000000);
    EXPECT_EQ(EditIndexOf(rd), 0);
    EXPECT_EQ(CurrentIndexOf(rd), 0);
    EXPECT_EQ(LastIndexOf(rd), 0);
    EXPECT_EQ(EditReadyOf(rd), 1);
}

// ---- Stored records as outside input -------------------------------------------------

TEST_F(Creation, ImageCountAboveSixteenReadsOnlyTheRecordsHandles) {
    // 17 is the first count past the sixteen handles, and 32767 is the largest the 16-bit field
    // can hold.
    for (int16_t count : {int16_t(17), int16_t(100), int16_t(32767)}) {
        EditData edit = Record();
        edit.useMultipleImages = 1;
        // Every position gets a real handle, because an empty first one could be skipped and the
        // expected total would no longer be 16.
        for (uint16_t& handle : edit.imageHandles) handle = h2;
        edit.imageCount = count;
        // The host's copy is exactly 140 bytes: a read past it is caught.
        void* rd = Create(edit);
        EXPECT_EQ(ImageCountOf(rd), 16) << "count " << count;
        ExpectImage(rd, 15, 20, 10, kGreen);
    }
}

// The sign has to survive: -1 read as an unsigned 16-bit number would be 65535, and h1 at position
// 1 would then be loaded. Instead the list stays empty and nothing is selected.
TEST_F(Creation, NegativeImageCountReadsNoHandle) {
    for (int16_t count : {int16_t(-1), int16_t(-32768)}) {
        EditData edit = Record();
        edit.useMultipleImages = 1;
        edit.loadFirstImageOnStart = 0;
        edit.imageHandles[0] = 0;
        edit.imageHandles[1] = h1;
        edit.imageCount = count;
        void* rd = Create(edit);
        EXPECT_EQ(ImageCountOf(rd), 0) << "count " << count;
        EXPECT_EQ(EditIndexOf(rd), -1);
    }
}

TEST_F(Creation, BlankSizeTooLargeLeavesASlotWithoutPixels) {
    for (uint8_t multiple : {uint8_t(0), uint8_t(1)}) {
        EditData edit = Record();
        edit.useMultipleImages = multiple;
        // 30000 still fits the record's 16-bit fields, so the size arrives intact, but it asks for
        // 900 million pixels.
        edit.blankWidth = edit.objectWidth = 30000;
        edit.blankHeight = edit.objectHeight = 30000;
        void* rd = Create(edit);
        // Both ways of filling the list end alike: the slot exists, its image is invalid and the
        // object isn't ready for editing.
        ASSERT_EQ(ImageCountOf(rd), 1) << "multiple " << int(multiple);
        ASSERT_NE(ImageOf(rd, 0), nullptr);
        EXPECT_FALSE(ImageOf(rd, 0)->IsValid());
        EXPECT_EQ(EditReadyOf(rd), 0);
    }
    // The frame still runs and draws what it can.
    frame->RunFrame();
    EXPECT_EQ(PixelAt(frame->Display(), 0, 0), 0x808080u);
}

// Unlike handle 0, a non-zero handle the bank doesn't have keeps its position: slot 0 exists
// without pixels and h1 stays at index 1.
TEST_F(Creation, UnknownBankHandleLoadsNothing) {
    EditData edit = Record();
    edit.useMultipleImages = 1;
    edit.loadFirstImageOnStart = 0;
    edit.imageHandles[0] = 999;
    edit.imageHandles[1] = h1;
    edit.imageCount = 2;
    void* rd = Create(edit);
    ASSERT_EQ(ImageCountOf(rd), 2);
    EXPECT_FALSE(ImageOf(rd, 0)->IsValid());
    ExpectImage(rd, 1, 40, 30, kRed);
    EXPECT_EQ(EditIndexOf(rd), -1);
}

// ---- EnumElts ---------------------------------------------------------------------------

struct EnumCall {
    // One call to either callback, in the order made. The address of the handle is kept, not just
    // its value, so a test can tell which field of the record was passed.
    bool undo;
    uint16_t* handle;
    int32_t zero, value1, value2;
};
// The callbacks are plain functions without a context argument, so they report through these
// globals, which SetUp resets before each test.
std::vector<EnumCall> enumCalls;
int32_t failOnCall = -1;  // 0-based enumeration call that fails

int32_t KANVO_STDCALL Enumerate(uint16_t* handle, int32_t zero, int32_t value1, int32_t value2) {
    // Taken before the push, so the first call has index 0. A failing call is recorded too, but
    // returns before it changes the handle.
    const int32_t index = int32_t(enumCalls.size());
    enumCalls.push_back({false, handle, zero, value1, value2});
    if (index == failOnCall) return 42;
    *handle = uint16_t(*handle + 100);  // the host renumbers in place
    return 0;
}

// Only records the call and leaves the handle as it is, so tests can check the order of undoing
// but not restored values.
int32_t KANVO_STDCALL Undo(uint16_t* handle, int32_t zero, int32_t value1, int32_t value2) {
    enumCalls.push_back({true, handle, zero, value1, value2});
    return 0;
}

// The parameter chooses the plug-in: true for the editor's, false for the runtime's. Both have to
// pass the same tests.
class EnumElts : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        enumCalls.clear();
        failOnCall = -1;
        // Exactly the record's size, so a handle read past it is caught.
        stored.reset(new EditData(DefaultEditData()));
    }
    // 11 and 22 differ so that swapped or dropped pass-through values show up in the recorded
    // calls.
    int32_t Run() {
        const host::Plugin& p = GetParam() ? *Loaded().editor : *Loaded().runtime;
        return p.EnumElts(stored.get(), Enumerate, Undo, 11, 22);
    }
    std::unique_ptr<EditData> stored;
};

TEST_P(EnumElts, RenumbersEveryStoredHandleInPlace) {
    stored->imageCount = 3;
    stored->imageHandles[0] = 5;
    stored->imageHandles[1] = 6;
    stored->imageHandles[2] = 7;
    stored->imageHandles[3] = 8;  // beyond the count
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(enumCalls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(enumCalls[i].undo);
        // Comparing addresses proves that the callback got the record's own field, not a copy;
        // otherwise the renumbering, 5 to 105, would be lost.
        EXPECT_EQ(enumCalls[i].handle, &stored->imageHandles[i]);
        EXPECT_EQ(enumCalls[i].zero, 0);
        EXPECT_EQ(enumCalls[i].value1, 11);
        EXPECT_EQ(enumCalls[i].value2, 22);
    }
    EXPECT_EQ(stored->imageHandles[0], 105);
    EXPECT_EQ(stored->imageHandles[2], 107);
    EXPECT_EQ(stored->imageHandles[3], 8);
}

// Calls 0 and 1 succeed and call 2 fails, then calls 3 and 4 undo positions 1 and 0: five in all.
// The failed handle isn't undone, the fourth is never tried, and the callback's 42 comes back as
// the result.
TEST_P(EnumElts, FailureOnTheThirdHandleUndoesTheSecondThenTheFirst) {
    stored->imageCount = 4;
    failOnCall = 2;
    EXPECT_EQ(Run(), 42);
    ASSERT_EQ(enumCalls.size(), 5u);
    EXPECT_FALSE(enumCalls[2].undo);
    EXPECT_EQ(enumCalls[2].handle, &stored->imageHandles[2]);
    EXPECT_TRUE(enumCalls[3].undo);
    EXPECT_EQ(enumCalls[3].handle, &stored->imageHandles[1]);
    EXPECT_TRUE(enumCalls[4].undo);
    EXPECT_EQ(enumCalls[4].handle, &stored->imageHandles[0]);
    EXPECT_EQ(enumCalls[4].value1, 11);
    EXPECT_EQ(enumCalls[4].value2, 22);
}

TEST_P(EnumElts, EmptyOrNegativeCountEnumeratesNothing) {
    for (int16_t count : {int16_t(0), int16_t(-3)}) {
        // Without this, calls from an earlier round would count against the next one.
        enumCalls.clear();
        stored->imageCount = count;
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(enumCalls.empty()) << "count " << count;
    }
}

TEST_P(EnumElts, CountAboveSixteenStopsAtTheRecordsEnd) {
    stored->imageCount = 17;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(enumCalls.size(), 16u);
    EXPECT_EQ(enumCalls.back().handle, &stored->imageHandles[15]);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, EnumElts, ::testing::Values(false, true),
                         [](const auto& info) {
                             // Gives the instances readable names; by default they would be
                             // numbered 0 and 1.
                             return std::string(info.param ? "Editor" : "Runtime");
                         });

}  // namespace
