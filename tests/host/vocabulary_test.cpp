// The vocabulary as the host learns it: the editor plug-in's info records,
// display texts and titles, read by number, and the numbering stored games
// depend on, checked on its counts and a sample of entries.
#include <vector>

#include "host_test_support.h"

namespace {

using host::AceKind;
using host::InfoRecord;
using host_test::Loaded;

// Flattens a record into one word list: both menu ids, number, flags, parameter count, then the
// types and the title ids. Three parameters give 5 + 3 + 3 = 11 words, so one vector comparison
// checks values, order and lengths together.
std::vector<uint16_t> WholeRecord(const InfoRecord& record) {
    std::vector<uint16_t> words = {record.menuId(), record.menuIdAgain(), record.number,
                                   record.flags, uint16_t(record.paramTypes.size())};
    words.insert(words.end(), record.paramTypes.begin(), record.paramTypes.end());
    words.insert(words.end(), record.titleIds.begin(), record.titleIds.end());
    return words;
}

// Uses EXPECT because the ASSERT macros return without a value and can't stand in a function that
// returns one. A missing record fails here and yields an empty list, which can't equal an expected
// record, since a record has at least five words.
std::vector<uint16_t> RecordOf(AceKind kind, int32_t number) {
    std::optional<InfoRecord> record = Loaded().editor->Info(kind, number);
    EXPECT_TRUE(record.has_value());
    return record ? WholeRecord(*record) : std::vector<uint16_t>{};
}

TEST(InfoRecords, ExamplesReadThroughTheEditorEntryPoints) {
    EXPECT_EQ(RecordOf(AceKind::Condition, 6),
              (std::vector<uint16_t>{26006, 26006, 6, 0x220, 3, 22, 22, 24, 26007, 26008, 26009}));
    EXPECT_EQ(RecordOf(AceKind::Action, 18), (std::vector<uint16_t>{25018, 25018, 18, 0, 0}));
    EXPECT_EQ(RecordOf(AceKind::Expression, 14),
              (std::vector<uint16_t>{27014, 27014, 14, 0, 3, 1, 1, 1, 0, 0, 0}));
    // Only the flags matter for this entry, so the record is read directly; the ASSERT has to come
    // before the optional is dereferenced.
    std::optional<InfoRecord> filter = Loaded().editor->Info(AceKind::Expression, 29);
    ASSERT_TRUE(filter.has_value());
    EXPECT_EQ(filter->flags, 1);
}

TEST(InfoRecords, EveryRecordNumbersItselfAndCountsItsTitles) {
    const host::Vocabulary& vocabulary = Loaded().vocabulary;
    const struct {
        AceKind kind;
        uint16_t base;
    } kinds[] = {
        {AceKind::Condition, 26000}, {AceKind::Action, 25000}, {AceKind::Expression, 27000}};
    for (const auto& k : kinds) {
        for (const host::AceInfo& info : vocabulary.Of(k.kind)) {
            ASSERT_TRUE(info.described);
            EXPECT_EQ(info.menuId, k.base + info.number);
            // The loop below indexes both lists with p, so a difference in length has to end the
            // test first.
            ASSERT_EQ(info.titleIds.size(), info.paramTypes.size());
            // For action 9 with its seven parameters the expected ids run from 25000 + 1 + 9 + 0 =
            // 25010 to 25016. The same numbers are the menu ids of the actions that follow it, so
            // shared values are normal.
            for (size_t p = 0; p < info.titleIds.size(); ++p) {
                // Conditions and actions take titles from their parameter
                // names; expressions from their menu strings.
                const uint16_t expected =
                    k.kind == AceKind::Expression ? 0 : uint16_t(k.base + 1 + info.number + p);
                EXPECT_EQ(info.titleIds[p], expected) << info.text << " parameter " << p;
            }
        }
    }
}

TEST(InfoRecords, ConditionsRaisedByTheObjectAreThoseWithFlagsZero) {
    std::vector<int32_t> raised;
    for (const host::AceInfo& info : Loaded().vocabulary.Conditions()) {
        // Numbers are gathered in the order the vocabulary lists them, and the comparison below
        // covers that order as well as the set.
        if (info.RaisedByObject()) raised.push_back(info.number);
    }
    EXPECT_EQ(raised, (std::vector<int32_t>{2, 3, 4, 5, 8}));
}

TEST(Numbering, CountsMatchTheInfoRecord) {
    const host::Vocabulary& vocabulary = Loaded().vocabulary;
    // Numbers start at 0, so 18, 138 and 56 entries end at 17, 137 and 55. The samples below
    // include those three last numbers.
    EXPECT_EQ(vocabulary.Conditions().size(), 18u);
    EXPECT_EQ(vocabulary.Actions().size(), 138u);
    EXPECT_EQ(vocabulary.Expressions().size(), 56u);
    // The walk has no end test: the host never asks past the counts.
    EXPECT_FALSE(Loaded().editor->Info(AceKind::Condition, 18).has_value());
    EXPECT_FALSE(Loaded().editor->Info(AceKind::Action, -1).has_value());
}

// Types are in parameter order, not in the order the text mentions them: action 121 names %0, %2
// and %1, while its types 22, 1, 22 belong to parameters 0, 1 and 2.
struct Sample {
    AceKind kind;
    int32_t number;
    const char* text;
    uint16_t flags;
    std::vector<uint16_t> types;
};

TEST(Numbering, SampledEntriesKeepTheirNumbers) {
    const Sample samples[] = {
        {AceKind::Condition, 0, "%o: Image has alpha channel", 0x220, {}},
        {AceKind::Condition, 8, "%o: On callback %0", 0, {45}},
        {AceKind::Condition, 9, "%o: Current image %0", 0x20, {23}},
        {AceKind::Condition, 13, "%o: Blue at (%0,%1) %2", 0x20, {22, 22, 23}},
        {AceKind::Condition, 17, "%o: File I/O is in progress", 0x220, {}},
        {AceKind::Action, 0, "Blit onto image %0", 0, {22}},
        {AceKind::Action,
         9,
         "Draw rectangle (%0,%1,%2,%3) with color %4, outline %5 color %6",
         0,
         {22, 22, 22, 22, 24, 22, 24}},
        {AceKind::Action, 40, "Set blit mode to %0", 0, {22}},
        {AceKind::Action, 64, "Add backdrop %0", 0, {43}},
        {AceKind::Action, 89, "Blit onto image %1 of Kanvo %0", 0, {1, 22}},
        {AceKind::Action, 108, "Set blit mode to %0", 0, {45}},
        {AceKind::Action, 121, "Copy image %0 from image %2 of Kanvo %1", 0, {22, 1, 22}},
        {AceKind::Action, 126, "Set blit mode to %0", 0, {45}},
        {AceKind::Action,
         137,
         "Loop through (%0,%1,%2,%3) with callback %5 and flags %4",
         0,
         {22, 22, 22, 22, 22, 45}},
        {AceKind::Expression, 0, "ImageCount(", 0, {}},
        {AceKind::Expression, 14, "ImgRGBAt(", 0, {1, 1, 1}},
        {AceKind::Expression, 29, "Filter$(", 1, {1}},
        {AceKind::Expression, 40, "FillData$(", 1, {1}},
        {AceKind::Expression, 50, "HEX2RGB(", 0, {3}},
        {AceKind::Expression, 55, "CallbackDestCol(", 0, {}},
    };
    for (const Sample& s : samples) {
        const host::AceInfo* info = Loaded().vocabulary.Find(s.kind, s.number);
        // A missing entry ends the test at once; a wrong text, flag word or type list is only
        // reported, and the remaining samples are still compared.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->text, s.text) << "entry " << s.number;
        EXPECT_EQ(info->flags, s.flags) << s.text;
        EXPECT_EQ(info->paramTypes, s.types) << s.text;
    }
}

TEST(Numbering, ConvolutionTakesTwelveParametersNamedUpToB) {
    const host::AceInfo* info = Loaded().vocabulary.Find(AceKind::Action, 61);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ParamCount(), 12);
    // A parameter is named by one character after the percent sign, so twelve of them run from %0
    // to %9 and then %A and %B.
    EXPECT_NE(info->text.find("%A"), std::string::npos);
    EXPECT_NE(info->text.find("%B"), std::string::npos);
    EXPECT_EQ(info->paramTitles[0], "Divisor");
    EXPECT_EQ(info->paramTitles[11], "X3Y3 (___|___|__X)");
}

TEST(Numbering, TitlesComeFromTheRegisteredParameterNames) {
    const host::AceInfo* rectangle = Loaded().vocabulary.Find(AceKind::Action, 9);
    ASSERT_NE(rectangle, nullptr);
    // Seven titles, in the same order as the seven types sampled for this action above.
    EXPECT_EQ(rectangle->paramTitles,
              (std::vector<std::string>{"X1", "Y1", "X2", "Y2", "Fill color (-1: None)",
                                        "Outline thickness", "Outline color"}));
    const host::AceInfo* rgbAt = Loaded().vocabulary.Find(AceKind::Expression, 14);
    ASSERT_NE(rgbAt, nullptr);
    EXPECT_EQ(rgbAt->paramTitles, (std::vector<std::string>{"Image", "X", "Y"}));
}

}  // namespace
