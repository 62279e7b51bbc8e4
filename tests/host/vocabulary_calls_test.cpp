// Every one of the 212 entries called through the host by number, with plain
// parameters built from what the editor plug-in describes, on an object with
// an image and on one without: no protocol fault, every parameter read in the
// mode its type says (numbers as integers or floats, everything else
// unconverted, comparisons never), every expression parameter read once and
// in its read type, string results marked and integer results not, and the
// host's display calls still answered afterwards.
#include <string>

#include "host_test_support.h"

namespace {

using host::AceKind;
using host::Expr;
using host::Param;
using host::Service;

// The plain values of one pass.
struct Plain {
    const char* name;
    bool withImage;  // the object starts with one 16 × 16 image, or with none
    int32_t number;
    uint32_t colour;
    const char* text;
};

const Plain kPlains[] = {
    {"zeros", true, 0, 0x000000, ""},
    {"ones", true, 1, 0xFFFFFF, "a"},
    {"no image", false, 1, 0x00FF00, "a"},
};

// A number whose title says it is an address or a window handle stays 0 in
// every pass: a plain 1 there would name memory the test does not own.
bool TitleNamesAnAddress(const std::string& title) {
    return title.find("address") != std::string::npos || title.find("handle") != std::string::npos;
}

class EveryEntry : public ::testing::TestWithParam<Plain> {
protected:
    void SetUp() override {
        const Plain& plain = GetParam();
        frame = host_test::RuntimeFrame({48, 32, 0x808080});
        ASSERT_TRUE(frame);
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit.useMultipleImages = plain.withImage ? 0 : 1;
        placement.edit.loadFirstImageOnStart = 1;
        placement.edit.blankWidth = placement.edit.objectWidth = 16;
        placement.edit.blankHeight = placement.edit.objectHeight = 16;
        canvas = frame->AddKanvo(placement);
        ASSERT_NE(canvas, host::kNoObject);
        placement.name = "Other";
        other = frame->AddKanvo(placement);
        host::ActivePlacement active;
        active.name = "Ball";
        active.image = frame->AddBankImage(*host_test::SolidImage(8, 8, 0x0000FF));
        ball = frame->AddActive(active);
        ASSERT_NE(ball, host::kNoObject);
    }

    Param PlainParam(const host::AceInfo& info, size_t k) const {
        const Plain& plain = GetParam();
        const std::string& title = info.paramTitles[k];
        switch (info.paramTypes[k]) {
            case host::kTypeNumber:
                return Param::Number(TitleNamesAnAddress(title) ? 0 : plain.number);
            case host::kTypeColour:
                return Param::Colour(Expr::Int(int32_t(plain.colour)));
            case host::kTypeComparison:
                return Param::Comparison(host::CompareOp::Equal, Expr::Int(plain.number));
            case host::kTypeString:
                return Param::String(plain.text);
            case host::kTypeFileName:
                return Param::FileName(
                    Expr::String(::testing::TempDir() + "kanvo_plain_" + plain.name + ".png"));
            case host::kTypeObject:
                // A Kanvo object where the title asks for one, else an Active.
                return Param::Object(title.find("Kanvo") != std::string::npos ? other : ball);
            case host::kTypeOptions:
                return Param::Options(0);
        }
        ADD_FAILURE() << info.text << ": parameter type " << info.paramTypes[k];
        return Param::Number(0);
    }

    std::vector<Expr> PlainArgs(const host::AceInfo& info) const {
        const Plain& plain = GetParam();
        std::vector<Expr> args;
        for (uint16_t type : info.paramTypes) {
            args.push_back(type == host::kExpTypeString ? Expr::String(plain.text)
                                                        : Expr::Int(plain.number));
        }
        return args;
    }

    // The get-parameter modes the call read, in order.
    std::vector<int32_t> ParameterModes() const {
        std::vector<int32_t> modes;
        for (const host::ServiceCall& c : frame->Trace()) {
            if (c.service == Service::GetParameter) modes.push_back(c.a);
        }
        return modes;
    }

    void CheckConditionOrAction(const host::AceInfo& info) {
        SCOPED_TRACE(info.text);
        const std::vector<int32_t> modes = ParameterModes();
        ASSERT_LE(modes.size(), info.paramTypes.size());
        for (size_t k = 0; k < modes.size(); ++k) {
            switch (info.paramTypes[k]) {
                case host::kTypeNumber:
                    EXPECT_TRUE(modes[k] == kParamInteger || modes[k] == kParamFloat)
                        << "parameter " << k << " read in mode " << modes[k];
                    break;
                case host::kTypeComparison:
                    ADD_FAILURE() << "the comparison, parameter " << k << ", was read";
                    break;
                default:
                    EXPECT_EQ(modes[k], kParamUnconverted) << "parameter " << k;
            }
        }
    }

    void CheckExpression(const host::AceInfo& info, const host::OwnedValue& result) {
        SCOPED_TRACE(info.text);
        int32_t handle = 0;
        std::vector<host::ServiceCall> reads;
        for (const host::ServiceCall& c : frame->Trace()) {
            if (c.service == Service::ExpressionRoutine && handle == 0) handle = c.b;
            if ((c.service == Service::FirstExpressionParameter ||
                 c.service == Service::NextExpressionParameter) &&
                c.b == handle) {
                reads.push_back(c);
            }
        }
        ASSERT_NE(handle, 0) << "the routine was not called";
        ASSERT_EQ(reads.size(), info.paramTypes.size()) << "every parameter is read once";
        for (size_t k = 0; k < reads.size(); ++k) {
            EXPECT_EQ(reads[k].service,
                      k == 0 ? Service::FirstExpressionParameter : Service::NextExpressionParameter)
                << "parameter " << k;
            EXPECT_EQ(reads[k].a,
                      info.paramTypes[k] == host::kExpTypeString ? kReadString : kReadInteger)
                << "parameter " << k;
        }
        EXPECT_EQ(result.IsString(), info.ReturnsString());
    }

    std::unique_ptr<host::Frame> frame;
    host::ObjectId canvas = host::kNoObject, other = host::kNoObject, ball = host::kNoObject;
};

TEST_P(EveryEntry, ReadsItsParametersAsTheirTypesSayAndMarksStrings) {
    const host::Vocabulary& vocabulary = host_test::Loaded().vocabulary;
    int32_t called = 0;
    for (AceKind kind : {AceKind::Condition, AceKind::Action, AceKind::Expression}) {
        for (const host::AceInfo& info : vocabulary.Of(kind)) {
            ASSERT_TRUE(info.described);
            // A fresh frame for each entry: one entry's effect (deleting every
            // image, say) must not decide what the next one meets.
            SetUp();
            frame->ClearTrace();
            frame->SetTracing(true);
            if (kind == AceKind::Expression) {
                const host::OwnedValue result =
                    frame->CallExpression(canvas, info.number, PlainArgs(info));
                frame->SetTracing(false);
                CheckExpression(info, result);
            } else {
                std::vector<Param> params;
                for (size_t k = 0; k < info.paramTypes.size(); ++k) {
                    params.push_back(PlainParam(info, k));
                }
                if (kind == AceKind::Condition) {
                    frame->CallCondition(canvas, info.number, params);
                } else {
                    frame->CallAction(canvas, info.number, params);
                }
                frame->SetTracing(false);
                CheckConditionOrAction(info);
            }
            EXPECT_EQ(frame->ProtocolFaults(), 0) << info.text;
            // The host goes on with the object as it would after any line.
            void* rd = frame->Record(canvas);
            frame->plugin().HandleRunObject(rd);
            frame->plugin().GetRunObjectKanvo(rd);
            frame->RunFrame();
            EXPECT_EQ(frame->ProtocolFaults(), 0) << info.text;
            ++called;
        }
    }
    EXPECT_EQ(called, 212);
}

INSTANTIATE_TEST_SUITE_P(Plain, EveryEntry, ::testing::ValuesIn(kPlains),
                         [](const ::testing::TestParamInfo<Plain>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

}  // namespace
