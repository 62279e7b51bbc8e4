// What the drawing tests through the host share: one Kanvo object with a
// small blank image cleared to a known colour, the parameter modes its last
// routine read, its redraw request, and a twin image on which the expected
// host-library call is made directly, to compare pixel for pixel.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "host_test_support.h"
#include "vocabulary_numbers.h"

namespace draw_test {

using host::Expr;
using host::Param;
using namespace host_test;
using namespace vocabulary_numbers;

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
constexpr uint32_t kBackground = 0x604020;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kNoFill = 0xFFFFFFFF;

inline Param Num(int32_t value) {
    return Param::Number(value);
}
inline Param Flt(double value) {
    return Param::Number(Expr::Float(value));
}
inline Param Col(uint32_t colour) {
    return Param::Colour(Expr::Int(int32_t(colour)));
}
inline Param Str(std::string text) {
    return Param::String(Expr::String(std::move(text)));
}

inline std::unique_ptr<HostImage> Blank() {
    return SolidImage(kWidth, kHeight, kBackground);
}

// Pixels of `image` that differ from `expected`; -1 when the sizes differ.
inline int32_t DifferingPixels(const HostImage& image, const HostImage& expected) {
    if (image.GetWidth() != expected.GetWidth() || image.GetHeight() != expected.GetHeight()) {
        return -1;
    }
    int32_t count = 0;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            count += PixelAt(image, x, y) != PixelAt(expected, x, y);
        }
    }
    return count;
}

inline int32_t PixelsNotOf(const HostImage& image, uint32_t colour) {
    int32_t count = 0;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) count += PixelAt(image, x, y) != colour;
    }
    return count;
}

// Whether the host library rasterises shapes and fills regions: until it
// does, a comparison of pixels shows nothing and the tests that need one skip.
class DrawTest : public ::testing::Test {
protected:
    static EditData Record() {
        EditData edit = DefaultEditData();
        edit.blankWidth = edit.objectWidth = kWidth;
        edit.blankHeight = edit.objectHeight = kHeight;
        return edit;
    }

    void SetUp() override { Create(Record()); }

    // A new frame holding one object made from `edit` at (x, y), its image
    // cleared to the background colour and its redraw request cancelled.
    void Create(const EditData& edit, int32_t x = 0, int32_t y = 0, bool antiAliasing = false) {
        frame = RuntimeFrame({200, 150, 0xFFFFFF});
        ASSERT_TRUE(frame);
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.x = x;
        placement.y = y;
        placement.edit = edit;
        placement.antiAliasing = antiAliasing;
        std::string error;
        object = frame->AddKanvo(placement, &error);
        ASSERT_NE(object, host::kNoObject) << error;
        rd = frame->Record(object);
        frame->CallAction(object, act::kClearWithColor, {Col(kBackground)});
        frame->SetTracing(true);
        CancelRedraw();
    }

    // Calls an action by number, as an event line does, tracing what it reads.
    void Act(int32_t number, std::vector<Param> params = {}) {
        frame->ClearTrace();
        frame->CallAction(object, number, params);
    }
    int32_t Expression(int32_t number) { return frame->CallExpression(object, number).AsInt(); }

    // The get-parameter modes of the last action, in the order it read them.
    std::vector<int32_t> ModesRead() const {
        std::vector<int32_t> modes;
        for (const host::ServiceCall& call : frame->Trace()) {
            if (call.service == host::Service::GetParameter) modes.push_back(call.a);
        }
        return modes;
    }

    HostImage& Editing() {
        HostImage* image = ImageOf(rd, EditIndexOf(rd));
        EXPECT_NE(image, nullptr);
        static HostImage none;
        return image ? *image : none;
    }

    // The host's own header field, read and written as one word.
    bool RedrawRequested() const {
        int32_t value;
        memcpy(&value, static_cast<uint8_t*>(rd) + offsetof(HostObjectHeader, redrawRequest),
               sizeof value);
        return value != 0;
    }
    void CancelRedraw() {
        const int32_t zero = 0;
        memcpy(static_cast<uint8_t*>(rd) + offsetof(HostObjectHeader, redrawRequest), &zero,
               sizeof zero);
    }

    std::unique_ptr<host::Frame> frame;
    host::ObjectId object = host::kNoObject;
    void* rd = nullptr;
};

}  // namespace draw_test
