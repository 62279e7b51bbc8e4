// The filter expressions E28 to E32 and E35 through the host: the host's own
// filters, a table of test filters (an empty extension list, an identifier
// of 0), and every index outside.
#include "files_support.h"

namespace {

using namespace files_test;

class FilterExpressions : public FilesTest {
protected:
    std::string Text(int32_t number, std::initializer_list<int32_t> args) {
        host::OwnedValue value = frame->CallExpression(canvas, number, images_test::Ints(args));
        EXPECT_TRUE(value.IsString());
        return value.s;
    }
};

TEST_F(FilterExpressions, ListTheHostsFilters) {
    EXPECT_EQ(Exp(vn::exp::kFilterCount), 7);
    EXPECT_EQ(Text(vn::exp::kFilter, {0}), "PNG");
    EXPECT_EQ(Text(vn::exp::kFilter, {4}), "Targa");
    EXPECT_EQ(Exp(vn::exp::kFilterExtCount, images_test::Ints({1})), 4);
    EXPECT_EQ(Text(vn::exp::kFilterExt, {1, 3}), "jfif");
    EXPECT_EQ(Text(vn::exp::kFilterAllExts, {1}), "*.jpg;*.jpeg;*.jpe;*.jfif");
    EXPECT_EQ(Text(vn::exp::kFilterAllExts, {6}), "*.qoi");  // one extension: no ";"
    EXPECT_EQ(Exp(vn::exp::kFilterCanSave, images_test::Ints({0})), 1);
    EXPECT_EQ(Exp(vn::exp::kFilterCanSave, images_test::Ints({4})), 0);  // Targa only reads
    // Integer results are not marked as strings.
    EXPECT_FALSE(frame->CallExpression(canvas, vn::exp::kFilterCount).IsString());
    EXPECT_FALSE(
        frame->CallExpression(canvas, vn::exp::kFilterCanSave, images_test::Ints({0})).IsString());
}

TEST_F(FilterExpressions, IndexesOutsideGiveTheEmptyStringOrZero) {
    for (int32_t outside : {-1, 7, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(Text(vn::exp::kFilter, {outside}), "");
        EXPECT_EQ(Text(vn::exp::kFilterExt, {outside, 0}), "");
        EXPECT_EQ(Text(vn::exp::kFilterAllExts, {outside}), "");
        EXPECT_EQ(Exp(vn::exp::kFilterExtCount, images_test::Ints({outside})), 0);
        EXPECT_EQ(Exp(vn::exp::kFilterCanSave, images_test::Ints({outside})), 0);
        EXPECT_EQ(Text(vn::exp::kFilterExt, {0, outside}), "");
    }
    // An extension index equal to the list's length.
    EXPECT_EQ(Text(vn::exp::kFilterExt, {2, 2}), "");
    EXPECT_EQ(Text(vn::exp::kFilterExt, {2, 1}), "dib");
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// What the host sees of each: every parameter read, the first through the
// first-parameter service and the rest through the next one, as integers,
// whether the index names a filter or not.
TEST_F(FilterExpressions, EveryIndexIsReadInOrderWhateverItNames) {
    const struct {
        int32_t number;
        std::vector<int32_t> args;
    } calls[] = {{vn::exp::kFilterExt, {-5, 0}},   {vn::exp::kFilterExt, {0, 99}},
                 {vn::exp::kFilterExt, {1, 0}},    {vn::exp::kFilter, {-1}},
                 {vn::exp::kFilterExtCount, {99}}, {vn::exp::kFilterCanSave, {-1}},
                 {vn::exp::kFilterAllExts, {99}}};
    for (const auto& c : calls) {
        SCOPED_TRACE(testing::Message() << "expression " << c.number << ", " << c.args[0]);
        frame->ClearTrace();
        frame->SetTracing(true);
        std::vector<Expr> args;
        for (int32_t a : c.args) args.push_back(Expr::Int(a));
        frame->CallExpression(canvas, c.number, args);
        frame->SetTracing(false);
        std::vector<host::Service> reads;
        for (const host::ServiceCall& call : frame->Trace()) {
            if (call.service == host::Service::FirstExpressionParameter ||
                call.service == host::Service::NextExpressionParameter) {
                reads.push_back(call.service);
                EXPECT_EQ(call.a, 0);  // read as an integer
            }
        }
        std::vector<host::Service> expected(c.args.size(), host::Service::NextExpressionParameter);
        expected[0] = host::Service::FirstExpressionParameter;
        EXPECT_EQ(reads, expected);
    }
    EXPECT_EQ(frame->ProtocolFaults(), 0);
}

// Test filters: one without extensions, one whose answer to "can save" is
// passed on as it is, one whose name and only extension are empty.
int32_t KANVO_STDCALL Count(ImageFilterManager*) {
    return 3;
}
const char* KANVO_STDCALL Name(ImageFilterManager*, int32_t i) {
    return i == 0 ? "Bare" : i == 1 ? "Odd" : "";
}
uint32_t KANVO_STDCALL Id(ImageFilterManager*, int32_t i) {
    return uint32_t(i + 1);
}
const char* const* KANVO_STDCALL Exts(ImageFilterManager*, int32_t i) {
    static const char* const none[] = {nullptr};
    static const char* const two[] = {"png", "PNG", nullptr};
    static const char* const blank[] = {"", nullptr};
    return i == 0 ? none : i == 1 ? two : blank;
}
int32_t KANVO_STDCALL CanSave(ImageFilterManager*, int32_t i) {
    return i == 0 ? 0 : 42;
}
int32_t KANVO_STDCALL Read(ImageFilterManager*, const char*, uint32_t*, FilterRasterStorage*) {
    return 0;
}
int32_t KANVO_STDCALL Write(ImageFilterManager*, const char*, uint32_t, const FilterRaster*) {
    return 0;
}
const ImageFilterManagerRoutines kRoutines = {Count, Name, Id, Exts, CanSave, Read, Write};

TEST_F(FilterExpressions, AnotherHostsFilters) {
    ImageFilterManager manager{&kRoutines};
    host::FrameSettings settings;
    settings.filters = &manager;
    frame = host_test::RuntimeFrame(settings);
    canvas = AddCanvas("Canvas", 0, 0);
    EXPECT_EQ(Exp(vn::exp::kFilterCount), 3);
    EXPECT_EQ(Exp(vn::exp::kFilterExtCount, images_test::Ints({0})), 0);
    EXPECT_EQ(Text(vn::exp::kFilterExt, {0, 0}), "");
    // Strings of a filter that is there come from string space, empty ones
    // too: an empty extension list's pattern, an empty name, an empty
    // extension. Only an index outside gives the constant empty string.
    const auto spacesFor = [&](int32_t number, std::initializer_list<int32_t> args) {
        frame->ClearTrace();
        frame->SetTracing(true);
        EXPECT_EQ(Text(number, args), "");
        frame->SetTracing(false);
        int32_t spaces = 0;
        for (const host::ServiceCall& call : frame->Trace()) {
            if (call.service == host::Service::StringSpace) {
                ++spaces;
                EXPECT_EQ(call.b, 1);  // the terminator alone
            }
        }
        return spaces;
    };
    EXPECT_EQ(spacesFor(vn::exp::kFilterAllExts, {0}), 1);
    EXPECT_EQ(spacesFor(vn::exp::kFilter, {2}), 1);
    EXPECT_EQ(spacesFor(vn::exp::kFilterExt, {2, 0}), 1);
    EXPECT_EQ(spacesFor(vn::exp::kFilter, {3}), 0);
    EXPECT_EQ(spacesFor(vn::exp::kFilterExt, {2, 1}), 0);
    EXPECT_EQ(Text(vn::exp::kFilterAllExts, {1}), "*.png;*.PNG");
    EXPECT_EQ(Exp(vn::exp::kFilterCanSave, images_test::Ints({1})), 42);
    frame.reset();  // before the manager goes
}

}  // namespace
