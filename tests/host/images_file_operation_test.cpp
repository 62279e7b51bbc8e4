// While a threaded load or save runs, the file worker owns the editing image:
// every image and drawing routine refuses, having read no more parameters
// than its event line must give up, and the record's count and role
// expressions still answer. No routine starts a worker yet, so the tests put
// a worker handle into the record where the object keeps it.
#include <cstring>

#include "images_support.h"

namespace {

using namespace images_test;

class ImagesFileOperation : public ImagesTest {
protected:
    // Images 0 (24 × 16, white, with an alpha plane all 255) and 1 (8 × 8,
    // black); image 0 is the editing and the current image.
    void SetUp() override {
        ImagesTest::SetUp();
        AddImage(24, 16);
        AddImage(8, 8);
        Act(act::kSetEditingImage, {N(0)});
        Act(act::kSetCurrentImage, {N(0)});
        Act(act::kClearWithColor, {C(kWhite)});
        Act(act::kCreateAlpha, {N(0)});
        Act(act::kClearAlpha, {N(255)});
        ClearRedraw();
    }
    void TearDown() override { SetWorker(false); }

    void SetWorker(bool running) { host_test::SetFileWorker(rd, running); }

    // The parameters `call` reads through the host, by either service.
    template <typename F>
    int32_t Reads(F call) {
        frame->ClearTrace();
        frame->SetTracing(true);
        call();
        frame->SetTracing(false);
        int32_t reads = 0;
        for (const host::ServiceCall& c : frame->Trace()) {
            reads += c.service == host::Service::GetParameter ||
                     c.service == host::Service::FirstExpressionParameter ||
                     c.service == host::Service::NextExpressionParameter;
        }
        frame->ClearTrace();
        return reads;
    }

    // A fingerprint of image `index`: its size, colours and alpha values.
    std::vector<uint32_t> Contents(int32_t index) {
        std::vector<uint32_t> values;
        HostImage* image = Image(index);
        if (!image) return values;
        values.push_back(uint32_t(image->GetWidth()));
        values.push_back(uint32_t(image->GetHeight()));
        values.push_back(image->GetTransparentColor());
        values.push_back(image->HasAlpha() ? 1 : 0);
        HostImage* plane = image->GetAlphaImage();
        for (int32_t y = 0; y < image->GetHeight(); ++y) {
            for (int32_t x = 0; x < image->GetWidth(); ++x) {
                values.push_back(image->GetPixel(x, y));
                if (plane) values.push_back(plane->GetPixelValue(x, y));
            }
        }
        if (plane) image->ReleaseAlphaImage(plane);
        return values;
    }
};

struct RefusedAction {
    const char* name;
    int32_t number;
    std::vector<Param> params;
    int32_t reads;  // what the line gives up before the refusal
};

TEST_F(ImagesFileOperation, ImageAndDrawingActionsRefuse) {
    const uint32_t red = kRed;
    const RefusedAction cases[] = {
        {"set current image", act::kSetCurrentImage, {N(1)}, 0},
        {"set pixel", act::kSetPixel, {N(1), N(1), C(red)}, 0},
        {"clear", act::kClearWithColor, {C(red)}, 0},
        {"create alpha with keep", act::kCreateAlpha, {N(1)}, 0},
        {"set alpha", act::kSetAlpha, {N(1), N(1), N(7)}, 0},
        {"clear alpha", act::kClearAlpha, {N(9)}, 0},
        {"alpha rectangle", act::kAlphaRectangle, {N(0), N(0), N(9), N(9), N(3)}, 0},
        {"alpha line", act::kAlphaLine, {N(0), N(0), N(9), N(9), N(3)}, 0},
        {"remove alpha", act::kRemoveAlpha, {}, 0},
        {"delete image", act::kDeleteImage, {N(1)}, 0},
        {"delete all", act::kDeleteAllImages, {}, 0},
        {"add image", act::kAddImage, {N(4), N(4)}, 0},
        // Its position is read first, the size only for an insert that happens.
        {"insert image", act::kInsertImage, {N(1), N(4), N(4)}, 1},
        {"copy image", act::kCopyImage, {N(0), N(1)}, 0},
        // Its destination is read first, the object and source only after.
        {"copy from Kanvo", act::kCopyImageFromKanvo, {N(0), Param::Object(canvas), N(1)}, 1},
        {"swap", act::kSwapImages, {N(0), N(1)}, 0},
        {"set editing image", act::kSetEditingImage, {N(1)}, 0},
        {"set clipping rectangle", act::kSetClipRect, {N(0), N(0), N(1), N(1)}, 0},
        {"ellipse", act::kDrawEllipse, {N(0), N(0), N(20), N(12), C(red), N(1), C(red)}, 0},
        {"rectangle", act::kDrawRectangle, {N(0), N(0), N(20), N(12), C(red), N(1), C(red)}, 0},
        {"line", act::kDrawLine, {N(0), N(0), N(20), N(12), C(red), N(3)}, 0},
        {"ellipse at size",
         act::kDrawEllipseAtSize,
         {N(10), N(8), N(9), N(5), C(red), N(1), C(red)},
         0},
        {"rectangle at size",
         act::kDrawRectangleAtSize,
         {N(1), N(1), N(9), N(5), C(red), N(1), C(red)},
         0},
        {"polygon", act::kDrawPolygon, {N(0), N(0), C(red), N(1), C(red)}, 0},
        {"flood fill", act::kFloodFill, {N(3), N(3), C(red), N(0)}, 0},
        {"replace colour", act::kReplaceColor, {C(kWhite), C(red)}, 0},
        {"resize", act::kResizeImage, {N(8), N(8)}, 0},
        {"resize canvas", act::kResizeCanvas, {N(-1), N(-1), N(9), N(9)}, 0},
        {"scroll", act::kScroll, {N(3), N(2), N(1)}, 0},
        {"reverse x", act::kReverseX, {}, 0},
        {"reverse y", act::kReverseY, {}, 0},
        {"minimize", act::kMinimize, {}, 0},
        {"rotate", act::kRotateImage, {N(30)}, 0},
        {"perform with colour", act::kPerformWithColor, {Param::String("+"), C(red)}, 0},
        {"perform with operand",
         act::kPerformWithOperand,
         {Param::String("+"), N(9), Param::String("rgba")},
         0},
        {"move channels",
         act::kMoveChannels,
         {Param::String("g"), Param::String("r"), Param::String("b"), Param::String("a")},
         0},
        {"invert", act::kInvertImage, {}, 0},
        {"grey", act::kConvertToGrayscale, {}, 0},
        {"convolution",
         act::kApplyConvolution,
         {N(1), N(0), N(1), N(1), N(1), N(1), N(1), N(1), N(1), N(1), N(1), N(1)},
         0},
    };
    // A triangle to draw, so that a refused polygon is told from an empty list.
    Act(act::kAddPointsFromString, {Param::String("0,0 20,0 10,12")});

    const std::vector<uint32_t> image0 = Contents(0), image1 = Contents(1);
    SetWorker(true);
    for (const RefusedAction& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reads([&] { Act(c.number, c.params); }), c.reads);
        EXPECT_EQ(Count(), 2);
        EXPECT_EQ(Edit(), 0);
        EXPECT_EQ(Current(), 0);
        EXPECT_EQ(Last(), 1);
        EXPECT_TRUE(Contents(0) == image0);
        EXPECT_TRUE(Contents(1) == image1);
        EXPECT_FALSE(Redraw());
    }
    SetWorker(false);
    // The same line, the worker gone, does its work: the refusals came from
    // the worker alone.
    Act(act::kClearWithColor, {C(kRed)});
    EXPECT_FALSE(Contents(0) == image0);
    EXPECT_TRUE(Redraw());
}

TEST_F(ImagesFileOperation, ConditionsAreFalseAndComparedValuesZero) {
    SetWorker(true);
    EXPECT_FALSE(Cnd(cnd::kHasAlpha).truth);
    EXPECT_EQ(Cnd(cnd::kHasAlpha).routineResult, 0);
    EXPECT_EQ(Cnd(cnd::kRgbAtEquals, {N(1), N(1), C(kWhite)}).routineResult, 0);
    EXPECT_EQ(Cnd(cnd::kSelectImage, {N(1)}).routineResult, 0);
    EXPECT_EQ(Edit(), 0);
    for (int32_t channel : {cnd::kRedAt, cnd::kGreenAt, cnd::kBlueAt}) {
        EXPECT_EQ(Cnd(channel, {N(1), N(1), Is(255)}).routineResult, 0) << channel;
    }
    // The inside test reads its position before it tests anything.
    int32_t inside = -1;
    EXPECT_EQ(Reads([&] { inside = Cnd(cnd::kIsInsideImage, {N(1), N(1)}).routineResult; }), 2);
    EXPECT_EQ(inside, 0);
    // The role conditions only read the record.
    EXPECT_EQ(Cnd(cnd::kCurrentImage, {Is(0)}).routineResult, 0);
    EXPECT_EQ(Cnd(cnd::kEditingImage, {Is(0)}).routineResult, 0);
    SetWorker(false);
    EXPECT_EQ(Cnd(cnd::kHasAlpha).routineResult, 1);
    EXPECT_EQ(Cnd(cnd::kRedAt, {N(1), N(1), Is(255)}).routineResult, 255);
}

struct RefusedExpression {
    const char* name;
    int32_t number;
    std::vector<int32_t> args;
    int32_t answerWithoutWorker;
};

TEST_F(ImagesFileOperation, PixelAndSizeExpressionsReadEverythingAndGiveZero) {
    const RefusedExpression cases[] = {
        {"RGBAt", exp::kRGBAt, {1, 1}, int32_t(kWhite)},
        {"RedAt", exp::kRedAt, {1, 1}, 255},
        {"GreenAt", exp::kGreenAt, {1, 1}, 255},
        {"BlueAt", exp::kBlueAt, {1, 1}, 255},
        {"AlphaAt", exp::kAlphaAt, {1, 1}, 255},
        {"ImgRGBAt", exp::kImgRGBAt, {0, 1, 1}, int32_t(kWhite)},
        {"ImgRedAt", exp::kImgRedAt, {0, 1, 1}, 255},
        {"ImgGreenAt", exp::kImgGreenAt, {0, 1, 1}, 255},
        {"ImgBlueAt", exp::kImgBlueAt, {0, 1, 1}, 255},
        {"ImgAlphaAt", exp::kImgAlphaAt, {0, 1, 1}, 255},
        {"Width", exp::kWidth, {}, 24},
        {"Height", exp::kHeight, {}, 16},
        {"ImgWidth", exp::kImgWidth, {1}, 8},
        {"ImgHeight", exp::kImgHeight, {1}, 8},
    };
    for (const RefusedExpression& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Expr> args;
        for (int32_t v : c.args) args.push_back(Expr::Int(v));
        SetWorker(true);
        int32_t value = -1;
        EXPECT_EQ(Reads([&] { value = Exp(c.number, args); }), int32_t(c.args.size()));
        EXPECT_EQ(value, 0);
        SetWorker(false);
        EXPECT_EQ(Exp(c.number, args), c.answerWithoutWorker);
    }
}

// The transparent colour meets no usable editing image: it waits for the next
// image made with a size, and the editing image keeps its own.
TEST_F(ImagesFileOperation, TransparentColourWaitsForTheNextImage) {
    const std::vector<uint32_t> image0 = Contents(0);
    SetWorker(true);
    Act(act::kSetTransparentColor, {C(kMagenta), N(1)});
    EXPECT_TRUE(Contents(0) == image0);
    EXPECT_FALSE(Redraw());
    SetWorker(false);
    AddImage(3, 3);
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Image(2)->GetTransparentColor(), kMagenta);
    EXPECT_EQ(Image(2)->GetPixel(1, 1), kMagenta);
}

// The point list belongs to no image: it is built while a worker runs, and
// drawn once the worker is gone.
TEST_F(ImagesFileOperation, PointListIsBuiltWhateverTheWorkerDoes) {
    SetWorker(true);
    EXPECT_EQ(Reads([&] { Act(act::kAddPointsFromString, {Param::String("2,2 20,2 11,12")}); }), 1);
    SetWorker(false);
    Act(act::kDrawPolygon, {N(0), N(0), C(kRed), N(0), C(kRed)});
    EXPECT_EQ(Image(0)->GetPixel(11, 5), kRed);
}

TEST_F(ImagesFileOperation, CountAndRoleExpressionsStillAnswer) {
    SetWorker(true);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Last(), 1);
    EXPECT_EQ(Exp(exp::kCurrentWidth), 24);
    EXPECT_EQ(Exp(exp::kCurrentHeight), 16);
}

}  // namespace
