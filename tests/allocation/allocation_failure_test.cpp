// Memory running out inside the plug-in, at every allocation it makes in
// turn: operator new counted down to failure during creation and each family
// of routine (image list, point list, drawing, alpha and pixels, every entry
// with plain parameters), during a whole script run, and in the frame
// editor's calls of the editor plug-in. The host survives
// each failure, the object stays consistent (roles within the list, every
// slot with an image, its expressions answering), no protocol fault appears,
// and nothing the failing run allocated outlives the frame.
//
// Each scenario runs once to fill whatever caches a first run fills, once
// to count its allocations, then once per allocation with that one failing
// (and, in the second mode, every one after it too).
#include <functional>
#include <string>

#include "allocation_hooks.h"
#include "host/editor.h"
#include "host_test_support.h"
#include "kvs/script.h"
#include "vocabulary_numbers.h"

namespace {

using allocation_test::Injection;
using allocation_test::Source;
using host::Expr;
using host::ObjectId;
using host::Param;
using namespace vocabulary_numbers;

Param N(int32_t value) {
    return Param::Number(value);
}
Param F(double value) {
    return Param::Number(Expr::Float(value));
}
Param C(uint32_t colour) {
    return Param::Colour(Expr::Int(int32_t(colour)));
}
Param S(const char* text) {
    return Param::String(text);
}

class AllocationFailure : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(host_test::Loaded().runtime && host_test::Loaded().editor);
        ASSERT_TRUE(allocation_test::LocatePlugins());
    }

    // A frame with the object "Canvas" (`edit` as placed) and a second Kanvo
    // object "Other" with a 6 × 6 image.
    struct Scene {
        std::unique_ptr<host::Frame> frame;
        ObjectId canvas = host::kNoObject, other = host::kNoObject;

        void Act(int32_t number, std::vector<Param> params = {}) {
            frame->CallAction(canvas, number, params);
        }
        int32_t Exp(int32_t number, std::vector<Expr> args = {}) {
            return frame->CallExpression(canvas, number, args).AsInt();
        }
    };

    static Scene MakeScene(const EditData& edit, const std::vector<uint32_t>& bank = {}) {
        Scene scene;
        scene.frame = host_test::RuntimeFrame({64, 48, 0x808080});
        for (size_t i = 0; i < bank.size(); ++i) {
            scene.frame->AddBankImage(*host_test::SolidImage(8 + int32_t(i), 6, bank[i]));
        }
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit = edit;
        placement.transparent = true;
        scene.canvas = scene.frame->AddKanvo(placement);
        placement.name = "Other";
        placement.edit = DefaultEditData();
        placement.edit.blankWidth = placement.edit.objectWidth = 6;
        placement.edit.blankHeight = placement.edit.objectHeight = 6;
        scene.other = scene.frame->AddKanvo(placement);
        return scene;
    }

    static EditData Blank(int32_t width, int32_t height) {
        EditData edit = DefaultEditData();
        edit.blankWidth = edit.objectWidth = int16_t(width);
        edit.blankHeight = edit.objectHeight = int16_t(height);
        return edit;
    }

    // What must hold of the object whatever failed: the roles name images of
    // the list or none, every slot holds an image, outside code sees the same
    // count, the host's display calls answer, and no service was misused.
    static void ExpectConsistent(Scene& scene) {
        void* rd = scene.frame->Record(scene.canvas);
        const int32_t count = scene.Exp(exp::kImageCount);
        EXPECT_EQ(count, host_test::ImageCountOf(rd));
        // The last index may name a position a deletion left behind; the
        // roles never do.
        for (int32_t number : {exp::kEditImage, exp::kCurrentImage}) {
            const int32_t index = scene.Exp(number);
            EXPECT_GE(index, -1) << "expression " << number;
            EXPECT_LT(index, std::max(count, 1)) << "expression " << number;
        }
        for (int32_t i = 0; i < count; ++i) EXPECT_NE(host_test::ImageOf(rd, i), nullptr) << i;
        scene.frame->plugin().HandleRunObject(rd);
        scene.frame->plugin().GetRunObjectKanvo(rd);
        scene.frame->plugin().GetRunObjectCollisionMask(rd, 0);
        scene.frame->RunFrame();
        EXPECT_EQ(scene.frame->ProtocolFaults(), 0);
    }

    // Runs `scenario` failing each of its plug-in allocations in turn.
    static void FailEachAllocation(const std::function<void()>& scenario) {
        scenario();  // fills the caches a first run fills
        allocation_test::ForgetOutstanding();
        allocation_test::Arm({Source::Plugins});
        scenario();
        allocation_test::Disarm();
        const int64_t total = allocation_test::Counted();
        ASSERT_GT(total, 0) << "the scenario allocates nothing in the plug-in";
        ASSERT_EQ(allocation_test::Outstanding(), 0u) << "leaks without any failure";
        for (bool failAfter : {false, true}) {
            for (int64_t k = 0; k < total; ++k) {
                SCOPED_TRACE(testing::Message()
                             << "allocation " << k << " of " << total
                             << (failAfter ? " and every later one" : "") << " fails");
                allocation_test::Arm({Source::Plugins, k, failAfter});
                scenario();
                allocation_test::Disarm();
                // Each run may take another path once an allocation failed;
                // whatever it allocated must be gone with its frame.
                EXPECT_EQ(allocation_test::Outstanding(), 0u);
                allocation_test::ForgetOutstanding();
                if (HasFailure()) return;  // one report is enough
            }
        }
    }
};

// ---- Creation ------------------------------------------------------------------------

TEST_F(AllocationFailure, CreationFromEveryStoredHandle) {
    FailEachAllocation([] {
        EditData edit = Blank(12, 10);
        edit.useMultipleImages = 1;
        edit.imageCount = 4;
        edit.imageHandles[0] = 1;
        edit.imageHandles[1] = 0;
        edit.imageHandles[2] = 2;
        edit.imageHandles[3] = 3;
        Scene scene = MakeScene(edit, {0x0000FF, 0x00FF00, 0xFF0000});
        ExpectConsistent(scene);
        scene.Act(act::kAddImage, {N(4), N(4)});
        scene.Act(act::kDrawRectangle, {N(0), N(0), N(5), N(5), C(0xFF), N(1), C(0)});
        ExpectConsistent(scene);
    });
}

TEST_F(AllocationFailure, CreationFromTheFirstHandleAndFromTheBlankSize) {
    FailEachAllocation([] {
        EditData edit = Blank(12, 10);
        edit.imageHandles[0] = 1;
        edit.imageCount = 1;
        Scene stored = MakeScene(edit, {0x00FF00});
        ExpectConsistent(stored);
        Scene blank = MakeScene(Blank(20, 14));
        ExpectConsistent(blank);
        blank.Act(act::kSetPixel, {N(1), N(1), C(0xFF)});
        EXPECT_GE(blank.Exp(exp::kWidth), 0);
    });
}

// ---- Families of routine ----------------------------------------------------------------

TEST_F(AllocationFailure, ImageListActions) {
    FailEachAllocation([] {
        Scene scene = MakeScene(Blank(10, 8));
        scene.Act(act::kSetSelectNewImages, {N(1)});
        scene.Act(act::kSetTransparentColor, {C(0x00FF00), N(0)});
        for (int32_t i = 0; i < 6; ++i) scene.Act(act::kAddImage, {N(6 + i), N(5)});
        scene.Act(act::kInsertImage, {N(1), N(7), N(7)});
        scene.Act(act::kInsertImage, {N(0), N(0), N(0)});
        scene.Act(act::kCopyImage, {N(2), N(3)});
        scene.Act(act::kCopyImageFromKanvo, {N(1), Param::Object(scene.other), N(0)});
        scene.Act(act::kSwapImages, {N(1), N(4)});
        scene.Act(act::kSetEditingImage, {N(3)});
        scene.Act(act::kSetCurrentImage, {N(3)});
        scene.frame->CallCondition(scene.canvas, cnd::kSelectImage, {N(2)});
        scene.Act(act::kDeleteImage, {N(3)});
        scene.Act(act::kDeleteImage, {N(0)});
        EXPECT_GE(scene.Exp(exp::kImgWidth, {Expr::Int(1)}), 0);
        ExpectConsistent(scene);
        scene.Act(act::kDeleteAllImages);
        scene.Act(act::kAddImage, {N(3), N(3)});
        ExpectConsistent(scene);
    });
}

TEST_F(AllocationFailure, PointListActions) {
    FailEachAllocation([] {
        Scene scene = MakeScene(Blank(40, 30));
        scene.Act(act::kSetKeepPoints, {N(1)});
        scene.Act(act::kAddPointsFromString, {S("1,1 30,2 28,25 3,20 15,10 8,8 20,20 2,28")});
        for (int32_t i = 0; i < 5; ++i) scene.Act(act::kInsertPoint, {N(-1), F(i), F(2 * i)});
        scene.Act(act::kInsertPoint, {N(0), F(5), F(5)});
        scene.Act(act::kAddStarPoints, {F(3), F(9), N(7)});
        scene.Act(act::kAddRegularPolygonPoints, {F(6), N(9)});
        scene.Act(act::kMovePoints, {F(2), F(1)});
        scene.Act(act::kRotatePoints, {F(20), F(15), F(30)});
        scene.Act(act::kScalePoints, {F(20), F(15), F(0.5), F(0.8)});
        scene.Act(act::kRemovePoint, {N(2)});
        scene.Act(act::kDrawPolygon, {N(0), N(0), C(0xFF), N(2), C(0xFF00)});
        scene.Act(act::kSetKeepPoints, {N(0)});
        scene.Act(act::kDrawPolygon, {N(3), N(3), C(0xFF0000), N(1), C(0)});
        scene.Act(act::kRemoveAllPoints);
        ExpectConsistent(scene);
    });
}

TEST_F(AllocationFailure, DrawingAlphaAndPixels) {
    FailEachAllocation([] {
        Scene scene = MakeScene(Blank(32, 24));
        scene.Act(act::kClearWithColor, {C(0x102030)});
        scene.Act(act::kSetClipRect, {N(1), N(1), N(30), N(22)});
        scene.Act(act::kDrawEllipse, {N(2), N(2), N(20), N(16), C(0xFF), N(2), C(0xFF00)});
        scene.Act(act::kDrawLine, {N(0), N(0), N(31), N(23), C(0xFFFFFF), N(3)});
        scene.Act(act::kDrawRectangleAtSize, {N(4), N(4), N(9), N(7), C(0xFFFFFFFF), N(1), C(5)});
        scene.Act(act::kFloodFill, {N(25), N(3), C(0x00FF00), N(10)});
        scene.Act(act::kReplaceColor, {C(0x00FF00), C(0x0000FF)});
        scene.Act(act::kClearClipRect);
        scene.Act(act::kSetTransparentColor, {C(0x102030), N(1)});
        scene.Act(act::kCreateAlpha, {N(1)});
        scene.Act(act::kSetAlpha, {N(3), N(3), N(9)});
        scene.Act(act::kAlphaRectangle, {N(1), N(1), N(8), N(8), N(77)});
        scene.Act(act::kAlphaLine, {N(0), N(10), N(31), N(10), N(200)});
        EXPECT_GE(scene.Exp(exp::kAlphaAt, {Expr::Int(3), Expr::Int(3)}), 0);
        scene.Act(act::kRemoveAlpha);
        scene.frame->CallCondition(scene.canvas, cnd::kRgbAtEquals, {N(1), N(1), C(0)});
        EXPECT_GE(scene.Exp(exp::kFloodX2), 0);
        ExpectConsistent(scene);
    });
}

// Every entry once, with plain parameters, on one object.
// The transforms that draw a copy back into the recreated image (the
// resampled stretch of Resize, Rotate) with every allocation of the host's
// thread failing in turn, the host library's work memory included: the
// editing image ends either transformed or exactly as it was, never as the
// blank image of the new size.
TEST_F(AllocationFailure, TransformsEndDoneOrAsTheyWere) {
    struct Transform {
        const char* name;
        int32_t number;
        std::vector<Param> params;
    };
    const Transform transforms[] = {{"resize", act::kResizeImage, {N(37), N(23)}},
                                    {"rotate", act::kRotateImage, {N(30)}}};
    for (const Transform& t : transforms) {
        SCOPED_TRACE(t.name);
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(alpha ? "with a plane" : "without a plane");
            // Noise, so that neither outcome looks like the other.
            const auto scene = [&] {
                Scene made = MakeScene(Blank(16, 12));
                void* rd = made.frame->Record(made.canvas);
                HostImage* image = host_test::ImageOf(rd, 0);
                for (int32_t y = 0; y < 12; ++y) {
                    for (int32_t x = 0; x < 16; ++x) image->SetPixel(x, y, 0x10203 * (x + 16 * y));
                }
                if (alpha) made.Act(act::kCreateAlpha, {N(0)});
                made.Act(act::kSetAntiAliasing, {N(1)});
                return made;
            };
            const auto shot = [](Scene& s) {
                HostImage* image = host_test::ImageOf(s.frame->Record(s.canvas), 0);
                std::vector<uint32_t> pixels{uint32_t(image->GetWidth()),
                                             uint32_t(image->GetHeight())};
                for (int32_t y = 0; y < image->GetHeight(); ++y) {
                    for (int32_t x = 0; x < image->GetWidth(); ++x) {
                        pixels.push_back(host_test::PixelAt(*image, x, y));
                    }
                }
                return pixels;
            };
            Scene reference = scene();
            const std::vector<uint32_t> before = shot(reference);
            reference.Act(t.number, t.params);
            const std::vector<uint32_t> done = shot(reference);
            ASSERT_NE(done, before);
            {
                Scene counted = scene();
                allocation_test::Arm({Source::Everything});
                counted.Act(t.number, t.params);
                allocation_test::Disarm();
            }
            const int64_t total = allocation_test::Counted();
            allocation_test::ForgetOutstanding();
            for (int64_t k = 0; k < total; ++k) {
                SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << total);
                {
                    Scene s = scene();
                    allocation_test::Arm({Source::Everything, k, false});
                    try {
                        s.Act(t.number, t.params);
                    } catch (const std::bad_alloc&) {
                        // The host's own allocation: the action may not have run.
                    }
                    allocation_test::Disarm();
                    const std::vector<uint32_t> after = shot(s);
                    EXPECT_TRUE(after == done || after == before);
                }
                EXPECT_EQ(allocation_test::Outstanding(), 0u);
                allocation_test::ForgetOutstanding();
                if (HasFailure()) return;
            }
        }
    }
}

TEST_F(AllocationFailure, EveryEntryWithPlainParameters) {
    FailEachAllocation([] {
        Scene scene = MakeScene(Blank(16, 12));
        const host::Vocabulary& vocabulary = host_test::Loaded().vocabulary;
        for (host::AceKind kind :
             {host::AceKind::Condition, host::AceKind::Action, host::AceKind::Expression}) {
            for (const host::AceInfo& info : vocabulary.Of(kind)) {
                if (kind == host::AceKind::Expression) {
                    std::vector<Expr> args;
                    for (uint16_t type : info.paramTypes) {
                        args.push_back(type == host::kExpTypeString ? Expr::String("a")
                                                                    : Expr::Int(1));
                    }
                    scene.frame->CallExpression(scene.canvas, info.number, args);
                    continue;
                }
                std::vector<Param> params;
                for (size_t k = 0; k < info.paramTypes.size(); ++k) {
                    switch (info.paramTypes[k]) {
                        case host::kTypeObject:
                            params.push_back(Param::Object(scene.other));
                            break;
                        case host::kTypeOptions:
                            params.push_back(Param::Options(0));
                            break;
                        case host::kTypeString:
                        case host::kTypeFileName:
                            params.push_back(S("a"));
                            break;
                        case host::kTypeComparison:
                            params.push_back(
                                Param::Comparison(host::CompareOp::Equal, Expr::Int(1)));
                            break;
                        default:
                            // Addresses and window handles stay 0.
                            const std::string& title = info.paramTitles[k];
                            const bool address = title.find("address") != std::string::npos ||
                                                 title.find("handle") != std::string::npos;
                            params.push_back(N(address ? 0 : 1));
                    }
                }
                if (kind == host::AceKind::Condition) {
                    scene.frame->CallCondition(scene.canvas, info.number, params);
                } else {
                    scene.frame->CallAction(scene.canvas, info.number, params);
                }
            }
        }
        ExpectConsistent(scene);
    });
}

// ---- A whole script run ------------------------------------------------------------------

constexpr const char kScript[] = R"(frame
    size 48, 32

kanvo Canvas
    position 2, 2
    size 24, 16
    Select new images: yes

kanvo Other
    position 30, 2
    size 8, 8

when always
    Canvas: Add image with dimensions (6, 5)
    Canvas: Insert image at 0 with dimensions (4, 4)
    Canvas: Copy image 1 from image 0 of Kanvo Other
    Canvas: Add points from string "0,0 10,0 10,8 0,8"
    Canvas: Add star to points, inner radius = 2, outer radius = 5, spikes = 6
    Canvas: Draw polygon at (1, 1) with color RGB(255, 0, 0), outline 1 color 0
    Canvas: Draw ellipse (0, 0, 5, 4) with color RGB(0, 255, 0), outline 1 color 0
    Canvas: Flood fill at (2, 2) with color RGB(0, 0, 255) and tolerance 0
    Canvas: Create alpha channel, keep transparency = 1
    Canvas: Delete image 0
    print Canvas.ImageCount() + " " + Canvas.Width()
)";

// The plug-in's allocations fail while the script compiles (creating its
// objects) and runs; then every allocation of the run itself, the host's own
// too. A failure of the host's may end the run with bad_alloc, which `kanvo
// run` reports with its exit code 3, but never worse; and the script's frame,
// torn down, takes everything with it.
TEST_F(AllocationFailure, ScriptRun) {
    const auto run = [](Source source, int64_t failAt, bool failAfter, bool& outOfMemory) {
        outOfMemory = false;
        kvs::ScriptSource text;
        text.text = kScript;
        text.fileName = "allocation.kvs";
        kvs::Diagnostic error;
        const Injection injection{source, failAt, failAfter};
        // The compiler's own allocations are its matter: only the plug-in's
        // fail while it runs.
        if (source == Source::Plugins) allocation_test::Arm(injection);
        try {
            std::unique_ptr<kvs::Script> script = kvs::Script::Compile(
                text, *host_test::Loaded().runtime, host_test::Loaded().vocabulary, error);
            if (script) {
                script->frame().SetOutput([](std::string_view) {});
                allocation_test::Arm(injection);
                for (int32_t i = 0; i < 3; ++i) script->frame().RunFrame();
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        allocation_test::Disarm();
    };
    bool outOfMemory = false;
    run(Source::Everything, -1, false, outOfMemory);  // fills the caches a first run fills
    ASSERT_FALSE(outOfMemory);
    for (Source source : {Source::Plugins, Source::Everything}) {
        allocation_test::ForgetOutstanding();
        run(source, -1, false, outOfMemory);
        const int64_t total = allocation_test::Counted();
        ASSERT_GT(total, 0);
        ASSERT_EQ(allocation_test::Outstanding(), 0u);
        for (bool failAfter : {false, true}) {
            for (int64_t k = 0; k < total; ++k) {
                run(source, k, failAfter, outOfMemory);
                // The plug-in refuses quietly: only the host's own failures end a run.
                if (source == Source::Plugins) {
                    EXPECT_FALSE(outOfMemory) << "allocation " << k;
                }
                EXPECT_EQ(allocation_test::Outstanding(), 0u)
                    << (source == Source::Plugins ? "plug-in" : "any") << " allocation " << k
                    << " of " << total << (failAfter ? " and every later one" : "") << " failed";
                allocation_test::ForgetOutstanding();
                if (HasFailure()) return;
            }
        }
    }
}

// ---- The frame editor ------------------------------------------------------------------

// Every allocation of the host's thread fails in turn while the frame editor
// has the editor plug-in draw, hit-test, resize and iconify objects and hand
// out an image list value: nothing escapes an entry point, every value made
// is released, and the editor's state goes with the editor.
TEST_F(AllocationFailure, FrameEditorCalls) {
    const auto run = [](int64_t failAt, bool failAfter, bool& escaped) {
        escaped = false;
        host::ImageBank bank;
        host::EditorSettings settings;
        settings.frameWidth = 64, settings.frameHeight = 48;
        host::EditorHost editor(*host_test::Loaded().editor, bank, settings);
        auto picture = host_test::SolidImage(20, 12, 0x336699);
        picture->FillRect(0, 0, 20, 2, 0);  // a border the icon trims
        EditData blank = DefaultEditData();
        EditData shown = DefaultEditData();
        shown.imageHandles[0] = bank.Add(*picture);
        shown.imageCount = 1;
        shown.objectWidth = 20, shown.objectHeight = 12;
        editor.PlanImageListEdit({shown.imageHandles[0]}, 1);
        auto icon = host_test::SolidImage(32, 32, 0);
        allocation_test::Arm({Source::Everything, failAt, failAfter});
        try {
            for (EditData* edit : {&blank, &shown}) {
                editor.EditorDisplay(edit, editor.GetObjectRect(edit, 2, 3));
                editor.MakeIconEx(*icon, edit);
                editor.IsTransparent(edit, 1, 1);
                if (CPropValue* value = editor.GetPropValue(edit, 0x80002)) {
                    if (CPropValue* copy = value->CreateCopy()) copy->Delete();
                    value->Delete();
                }
            }
            editor.EditProp(&blank, 0x80002);
            editor.SetEditSize(&shown, 30, 18);
            editor.CreateObject(&blank);
        } catch (...) {
            escaped = true;
        }
        allocation_test::Disarm();
    };
    bool escaped = false;
    run(-1, false, escaped);  // fills the caches a first run fills
    allocation_test::ForgetOutstanding();
    run(-1, false, escaped);
    const int64_t total = allocation_test::Counted();
    ASSERT_GT(total, 0);
    ASSERT_EQ(allocation_test::Outstanding(), 0u);
    for (bool failAfter : {false, true}) {
        for (int64_t k = 0; k < total; ++k) {
            run(k, failAfter, escaped);
            EXPECT_FALSE(escaped) << "allocation " << k << " of " << total
                                  << (failAfter ? " and every later one" : "");
            EXPECT_EQ(allocation_test::Outstanding(), 0u) << "allocation " << k;
            allocation_test::ForgetOutstanding();
            if (HasFailure()) return;
        }
    }
}

}  // namespace
