// What the image tests share: one Kanvo object in a frame of the run-time
// plug-in, its routines called by number as event lines call them.
#pragma once

#include <climits>
#include <vector>

#include "host_test_support.h"
#include "vocabulary_numbers.h"

namespace images_test {

using host::CompareOp;
using host::Expr;
using host::ObjectId;
using host::Param;

using namespace vocabulary_numbers;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00,
                   kBlue = 0xFF0000, kGrey = 0x808080, kMagenta = 0xFF00FF;

// Index and coordinate values no routine may trip over.
inline const std::vector<int32_t>& HostileInts() {
    static const std::vector<int32_t> values = {INT32_MIN, INT32_MIN + 1, -100000,  -2,
                                                -1,        32767,         32768,    65535,
                                                100000,    INT32_MAX - 1, INT32_MAX};
    return values;
}

// -v without overflow: INT32_MIN stays itself.
inline int32_t Flip(int32_t value) {
    return int32_t(0u - uint32_t(value));
}

inline Param N(int32_t value) {
    return Param::Number(value);
}
inline Param C(uint32_t colour) {
    return Param::Colour(Expr::Int(int32_t(colour)));
}
inline Param Is(int32_t value) {
    return Param::Comparison(CompareOp::Equal, Expr::Int(value));
}
inline std::vector<Expr> Ints(std::initializer_list<int32_t> values) {
    std::vector<Expr> args;
    for (int32_t v : values) args.push_back(Expr::Int(v));
    return args;
}

// One Kanvo object "Canvas" whose list starts empty ("Use multiple images"
// with nothing stored), in a 200 × 150 frame.
class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = host_test::RuntimeFrame({200, 150, kGrey});
        ASSERT_TRUE(frame);
        canvas = AddCanvas("Canvas", 0, 0);
        ASSERT_NE(canvas, host::kNoObject);
        rd = frame->Record(canvas);
    }

    // An object with an empty list at frame position (x, y).
    ObjectId AddCanvas(const char* name, int32_t x, int32_t y, bool transparent = false) {
        host::KanvoPlacement placement;
        placement.name = name;
        placement.x = x;
        placement.y = y;
        placement.transparent = transparent;
        placement.edit.useMultipleImages = 1;
        placement.edit.loadFirstImageOnStart = 0;
        placement.edit.blankWidth = placement.edit.objectWidth = 16;
        placement.edit.blankHeight = placement.edit.objectHeight = 16;
        return frame->AddKanvo(placement);
    }

    void Act(int32_t number, std::vector<Param> params = {}) {
        frame->CallAction(canvas, number, params);
    }
    int32_t Exp(int32_t number, std::vector<Expr> args = {}) {
        return frame->CallExpression(canvas, number, args).AsInt();
    }
    host::ConditionResult Cnd(int32_t number, std::vector<Param> params = {}) {
        return frame->CallCondition(canvas, number, params);
    }

    int32_t Count() { return Exp(exp::kImageCount); }
    int32_t Edit() { return Exp(exp::kEditImage); }
    int32_t Current() { return Exp(exp::kCurrentImage); }
    int32_t Last() { return Exp(exp::kLastImage); }

    // Appends an image of that size (no pixels when a side is not positive).
    void AddImage(int32_t width, int32_t height) { Act(act::kAddImage, {N(width), N(height)}); }
    // Appends images 0..n-1, image i being (10 + i) × 5 and black, and makes
    // image `edit` the editing image and image `current` the current one
    // (-1: leave the role empty). The redraw request is then cleared.
    void AddNumberedImages(int32_t n, int32_t edit, int32_t current) {
        for (int32_t i = 0; i < n; ++i) AddImage(10 + i, 5);
        if (edit >= 0) Act(act::kSetEditingImage, {N(edit)});
        if (current >= 0) Act(act::kSetCurrentImage, {N(current)});
        ClearRedraw();
    }
    HostImage* Image(int32_t index) { return host_test::ImageOf(rd, index); }

    bool Redraw() { return frame->plugin().HandleRunObject(rd) == 2; }
    void ClearRedraw() { Act(act::kSkipRedraw); }
    // What the host gets when it asks for the image to display.
    HostImage* Displayed() { return frame->plugin().GetRunObjectKanvo(rd); }

    std::unique_ptr<host::Frame> frame;
    ObjectId canvas = host::kNoObject;
    void* rd = nullptr;
};

}  // namespace images_test
