// What the blit routines and the image-list routines read through the host's
// get-parameter service, on every path: how many parameters, in which order
// and mode. A host that gives each routine exactly what its event line holds
// breaks on one read too many or too few, so each refusal is checked too.
// And which of them ask for a redraw, with the editing image displayed and
// with another one displayed.
#include <gtest/gtest.h>

#include "images_support.h"
#include "mmfs2/mmfs2.h"

namespace {

using namespace images_test;

constexpr int32_t I = kParamInteger, U = kParamUnconverted;

class BlitReads : public ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        // Image 0 (editing, current) and image 1, both with alpha planes;
        // image 2 without pixels.
        AddImage(20, 20);
        AddImage(10, 10);
        AddImage(0, 0);
        for (int32_t i : {1, 0}) {
            Act(act::kSetEditingImage, {N(i)});
            Act(act::kCreateAlpha, {N(0)});
        }
        Act(act::kSetCurrentImage, {N(0)});
        other = AddCanvas("Other", 40, 40);
        frame->CallAction(other, act::kAddImage, {N(8), N(8)});
        HostImage ball;
        ball.Create(4, 4, HostImage::GetPrototype(24));
        host::ActivePlacement placement;
        placement.name = "Ball";
        placement.image = frame->AddBankImage(ball);
        active = frame->AddActive(placement);
        ASSERT_NE(active, host::kNoObject);
    }
    void TearDown() override { host_test::SetFileWorker(rd, false); }

    // The get-parameter modes one call of action `number` read, in order.
    std::vector<int32_t> ModesRead(int32_t number, const std::vector<Param>& params) {
        frame->ClearTrace();
        frame->SetTracing(true);
        Act(number, params);
        frame->SetTracing(false);
        std::vector<int32_t> modes;
        for (const host::ServiceCall& call : frame->Trace()) {
            if (call.service == host::Service::GetParameter) modes.push_back(call.a);
        }
        frame->ClearTrace();
        return modes;
    }

    ObjectId other = host::kNoObject, active = host::kNoObject;
};

struct ReadCase {
    const char* name;
    int32_t number;
    std::vector<Param> params;
    std::vector<int32_t> ready;    // with an editing image that can be drawn on
    std::vector<int32_t> refused;  // editing image without pixels, or a file operation
};

TEST_F(BlitReads, EveryPathReadsWhatThePartsSay) {
    const Param kanvo = Param::Object(other), ball = Param::Object(active);
    const ReadCase cases[] = {
        // Blits between the object's images: the index, once the preamble passed.
        {"onto image", act::kBlitOntoImage, {N(1)}, {I}, {}},
        {"onto image, bad index", act::kBlitOntoImage, {N(9)}, {I}, {}},
        {"onto image without pixels", act::kBlitOntoImage, {N(2)}, {I}, {}},
        {"image", act::kBlitImage, {N(1)}, {I}, {}},
        {"onto alpha", act::kBlitOntoImageAlpha, {N(1)}, {I}, {}},
        {"alpha", act::kBlitImageAlpha, {N(-1)}, {I}, {}},
        {"alpha onto alpha", act::kBlitAlphaOntoImageAlpha, {N(1)}, {I}, {}},
        {"alpha of image onto alpha", act::kBlitImageAlphaOntoAlpha, {N(1)}, {I}, {}},
        // No parameters; A64's options come as the routine's first argument.
        {"background", act::kBlitBackground, {}, {}, {}},
        {"onto background", act::kBlitOntoBackground, {}, {}, {}},
        {"add backdrop", act::kAddBackdrop, {Param::Options(3)}, {}, {}},
        {"export to OpenGL", act::kExportToOpenGL, {}, {}, {}},
        // Active objects: the object.
        {"Active", act::kBlitActiveObject, {ball}, {U}, {}},
        {"Active at its place", act::kBlitActiveObjectAtPosition, {ball}, {U}, {}},
        {"Kanvo as Active", act::kBlitActiveObject, {kanvo}, {U}, {}},
        // Windows: the handle.
        {"window", act::kBlitWindow, {N(0)}, {I}, {}},
        {"onto window", act::kBlitOntoWindow, {N(12345)}, {I}, {}},
        // Another Kanvo object: the object, and the index only after a Kanvo object.
        {"onto Kanvo", act::kBlitOntoKanvoImage, {kanvo, N(0)}, {U, I}, {}},
        {"onto Kanvo, bad index", act::kBlitOntoKanvoImage, {kanvo, N(5)}, {U, I}, {}},
        {"onto an Active as Kanvo", act::kBlitOntoKanvoImage, {ball, N(0)}, {U}, {}},
        {"from Kanvo", act::kBlitKanvoImage, {kanvo, N(0)}, {U, I}, {}},
        {"from an Active as Kanvo", act::kBlitKanvoImage, {ball, N(0)}, {U}, {}},
        // The settings look at nothing: they read the same on every path.
        {"transparent", act::kSetBlitTransparent, {N(1)}, {}, {}},
        {"copy alpha", act::kSetBlitCopyAlpha, {N(0)}, {}, {}},
        {"semi-transparency", act::kSetBlitSemiTransparency, {N(64)}, {}, {}},
        {"mode", act::kSetBlitMode, {N(0)}, {}, {}},
        {"destination", act::kSetBlitDestPosition, {N(0), N(0)}, {I, I}, {I, I}},
        {"destination size", act::kSetBlitDestSize, {N(0), N(0)}, {I, I}, {I, I}},
        {"source", act::kSetBlitSourcePosition, {N(0), N(0)}, {I, I}, {I, I}},
        {"source size", act::kSetBlitSourceSize, {N(0), N(0)}, {I, I}, {I, I}},
        {"stretch mode", act::kSetBlitStretchMode, {N(0)}, {}, {}},
        {"region flag", act::kSetBlitRegionFlag, {N(0)}, {}, {}},
        {"mode by effect name", act::kSetBlitModeByEffectName, {Param::String("or")}, {U}, {U}},
        {"mode by other name", act::kSetBlitModeByName, {Param::String("add")}, {}, {}},
        {"callback", act::kSetBlitCallback, {Param::String("")}, {U}, {U}},
        {"return", act::kReturnToCallback, {C(kRed)}, {}, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModesRead(c.number, c.params), c.ready);
        host_test::SetFileWorker(rd, true);
        EXPECT_EQ(ModesRead(c.number, c.params), c.refused) << "during a file operation";
        host_test::SetFileWorker(rd, false);
        Act(act::kSetEditingImage, {N(2)});
        EXPECT_EQ(ModesRead(c.number, c.params), c.refused) << "editing image without pixels";
        Act(act::kSetEditingImage, {N(0)});
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// The list actions that read through the service: A17 reads its size only
// when no file operation runs, A12 its size only for a position it inserts
// at, A121 the object only for a valid destination and the source index only
// after a Kanvo object.
TEST_F(BlitReads, ImageListActionsReadOnlyWhatTheirPathNeeds) {
    const Param kanvo = Param::Object(other), ball = Param::Object(active);
    const ReadCase cases[] = {
        {"add", act::kAddImage, {N(4), N(4)}, {I, I}, {}},
        {"insert", act::kInsertImage, {N(1), N(4), N(4)}, {I, I, I}, {I}},
        {"insert past the end", act::kInsertImage, {N(99), N(4), N(4)}, {I}, {I}},
        {"copy from Kanvo", act::kCopyImageFromKanvo, {N(1), kanvo, N(0)}, {I, U, I}, {I}},
        {"copy from Kanvo, bad destination",
         act::kCopyImageFromKanvo,
         {N(99), kanvo, N(0)},
         {I},
         {I}},
        {"copy from an Active", act::kCopyImageFromKanvo, {N(1), ball, N(0)}, {I, U}, {I}},
        {"copy from itself",
         act::kCopyImageFromKanvo,
         {N(1), Param::Object(canvas), N(1)},
         {I, U, I},
         {I}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModesRead(c.number, c.params), c.ready);
        host_test::SetFileWorker(rd, true);
        EXPECT_EQ(ModesRead(c.number, c.params), c.refused);
        host_test::SetFileWorker(rd, false);
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

struct RedrawCase {
    const char* name;
    int32_t number;
    std::vector<Param> params;
    bool editingShown, otherShown;  // the redraw request with image 0 or 1 displayed
};

TEST_F(BlitReads, RedrawOnlyWhenTheImageChangedIsDisplayed) {
    const Param kanvo = Param::Object(other), ball = Param::Object(active);
    const RedrawCase cases[] = {
        {"onto image 1", act::kBlitOntoImage, {N(1)}, false, true},
        {"onto itself", act::kBlitOntoImage, {N(0)}, true, false},
        {"image 1", act::kBlitImage, {N(1)}, true, false},
        {"onto image 1's alpha", act::kBlitOntoImageAlpha, {N(1)}, false, true},
        {"image 1's alpha", act::kBlitImageAlpha, {N(1)}, true, false},
        {"alpha onto image 1's alpha", act::kBlitAlphaOntoImageAlpha, {N(1)}, false, true},
        {"image 1's alpha onto alpha", act::kBlitImageAlphaOntoAlpha, {N(1)}, true, false},
        {"background", act::kBlitBackground, {}, true, false},
        {"onto background", act::kBlitOntoBackground, {}, false, false},
        {"add backdrop", act::kAddBackdrop, {Param::Options(0)}, false, false},
        {"Active", act::kBlitActiveObject, {ball}, true, false},
        {"Active at its place", act::kBlitActiveObjectAtPosition, {ball}, true, false},
#if !defined(_WIN32)  // no virtual desktop on Windows: headless Wine's screen copies nothing
        {"window", act::kBlitWindow, {N(0)}, true, false},
#endif
        {"onto window", act::kBlitOntoWindow, {N(0)}, false, false},
        {"onto Kanvo", act::kBlitOntoKanvoImage, {kanvo, N(0)}, false, false},
        {"from Kanvo", act::kBlitKanvoImage, {kanvo, N(0)}, true, false},
        {"export to OpenGL", act::kExportToOpenGL, {}, false, false},
        {"destination", act::kSetBlitDestPosition, {N(1), N(1)}, false, false},
    };
    frame->RunFrame();  // the background exists from the first frame on
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t shown : {0, 1}) {
            Act(act::kSetCurrentImage, {N(shown)});
            ClearRedraw();
            Act(c.number, c.params);
            EXPECT_EQ(Redraw(), shown == 0 ? c.editingShown : c.otherShown)
                << "image " << shown << " shown";
        }
    }
    // The other object's request is set whichever of its images changed.
    frame->CallAction(other, act::kSkipRedraw);
    Act(act::kBlitOntoKanvoImage, {Param::Object(other), N(0)});
    EXPECT_EQ(frame->plugin().HandleRunObject(frame->Record(other)), 2);
    // The blit's result plays no part: a blit that copies nothing asks too.
    Act(act::kSetCurrentImage, {N(0)});
    Act(act::kSetBlitRegionFlag, {N(1)});  // with a region of width 0
    ClearRedraw();
    Act(act::kBlitImage, {N(1)});
    EXPECT_TRUE(Redraw());
}

}  // namespace
