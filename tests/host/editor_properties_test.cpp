// The property sheet of a Kanvo object as the frame editor shows and edits
// it: the two tables the editor plug-in inserts, the values, check and
// enabled states it answers, the changes it stores into the EditData with the
// requests that announce them, the image list editor and the "Remove" button.
#include <cstring>

#include "editor_support.h"
#include "winapi/testing.h"

namespace {

using editor_test::Codes;
using editor_test::Editor;
using Requests = std::vector<std::pair<int32_t, intptr_t>>;

constexpr uint32_t kImages = 0x80002;
constexpr uint32_t kRemove = 0x80003;
constexpr uint32_t kUseMultiple = 0x80004;
constexpr uint32_t kLoadFirst = 0x80005;
constexpr uint32_t kDisplayEditing = 0x80006;
constexpr uint32_t kSelectNew = 0x80007;
constexpr uint32_t kMultiLine = 0x8000C;

// One expected sheet row. The options are not listed because the check derives them from type: 1
// for type 10, the check boxes, and 0 for the rest; button is compared with createParam.
struct ExpectedEntry {
    uint32_t id;
    uint32_t type;
    const char* name;
    const char* info;
    const char* button;
};

TEST(EditorProperties, TwoTablesAreInsertedWithTheirEntries) {
    Editor editor;
    EditData edit = editor.NewObject();
    editor.host.ClearRequests();
    EXPECT_EQ(editor.host.GetProperties(&edit), 1);
    ASSERT_EQ(editor.host.Requests().size(), 2u);
    for (const host::EditorRequest& r : editor.host.Requests()) {
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.edit, &edit);
        EXPECT_EQ(r.value3, 1);
    }
    const std::vector<host::SheetTable>& tables = editor.host.Tables();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].anchor, 1);
    EXPECT_EQ(tables[1].anchor, 5);

    // The order counts, since rows are compared by index: 0x80007 stands before 0x80006 here
    // although its number is higher.
    const ExpectedEntry general[] = {
        {0x80001, 14, "Image bank", "", ""},
        {0x80002, 23, "Images", "", ""},
        {0x80003, 4, "", "", "Remove"},
        {0x80004, 10, "Use multiple images", "Actions to manage multiple images will be provided.",
         ""},
        {0x80005, 10, "Load first image on start",
         "Loads and displays image 0 if available on start.", ""},
        {0x80007, 10, "Select new images",
         "When an image is added, it is automatically selected as the editing image.", ""},
        {0x80006, 10, "Display editing image",
         "\"Set current image\" will not be available and the editing image is drawn instead.", ""},
        {0x80008, 14, "Settings", "", ""},
        {0x80009, 10, "Use absolute coordinates",
         "Coordinates are not relative to the kanvo position.", ""},
        {0x8000A, 10, "Keep points after drawing",
         "The polygon points will be kept after drawing one.", ""},
        {0x8000B, 10, "Threaded file input/output",
         "If checked, the application does not freeze while a file is being loaded or saved.", ""},
    };
    const ExpectedEntry text[] = {
        {0x8000C, 10, "Multi-line",
         "If checked, line breaks will be rendered, but vertical alignment is not supported.", ""},
        {0x8000D, 10, "No text clipping",
         "If checked, the text won't be clipped if it exceeds the given rectangle.", ""},
        {0x8000E, 10, "Add ellipsis",
         "Truncates any word that does not fit in the rectangle and adds an ellipsis.", ""},
        {0x8000F, 10, "Break words", "Break words that don't fit in the rectangle.", ""},
    };
    // The size is asserted first because the loop indexes both lists. An ASSERT leaves only the
    // function it stands in, here the lambda, so a wrong first table does not keep the second from
    // being checked.
    auto check = [](const host::SheetTable& table, const auto& expected) {
        ASSERT_EQ(table.entries.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const host::SheetEntry& e = table.entries[i];
            const ExpectedEntry& x = expected[i];
            EXPECT_EQ(e.identifier, x.id) << i;
            EXPECT_EQ(e.type, x.type) << std::hex << x.id;
            EXPECT_EQ(e.name, x.name) << std::hex << x.id;
            EXPECT_EQ(e.info, x.info) << std::hex << x.id;
            EXPECT_EQ(e.options, x.type == 10 ? 1u : 0u) << std::hex << x.id;
            EXPECT_EQ(e.createParam, x.button) << std::hex << x.id;
        }
    };
    check(tables[0], general);
    check(tables[1], text);
}

TEST(EditorProperties, ANewObjectShowsItsDefaults) {
    Editor editor;
    EditData edit = editor.NewObject();
    const std::vector<host::SheetRow> rows = editor.host.ReadSheet(edit);
    ASSERT_EQ(rows.size(), 15u);
    for (const host::SheetRow& row : rows) {
        const uint32_t id = row.entry.identifier;
        // Both checks follow from the defaults: loadFirstImageOnStart is 1, and drawTextFlags
        // 0x120 contains DT_NOCLIP, 0x100. "Multi-line" is unchecked because 0x20 is set and that
        // box reads its flag inverted.
        const bool checked = id == kLoadFirst || id == 0x8000D;  // and "No text clipping"
        EXPECT_EQ(row.check, checked ? 1 : 0) << std::hex << id;
        const bool greyed = id == kDisplayEditing || id == kSelectNew;
        EXPECT_EQ(row.enabled, !greyed) << std::hex << id;
        if (id == kImages) {
            // An empty list is still a value: this entry must answer one, with no handles in it,
            // while the other rows answer none.
            ASSERT_TRUE(row.images.has_value());
            EXPECT_TRUE(row.images->empty());
        } else {
            EXPECT_FALSE(row.images.has_value()) << std::hex << id;
        }
    }
}

TEST(EditorProperties, UseMultipleImagesEnablesTwoEntriesAndRedisplaysFour) {
    Editor editor;
    EditData edit = editor.NewObject();
    edit.imageHandles[0] = editor.Store(8, 8, 0x112233);
    edit.imageCount = 1;
    // One stored image without "Use multiple images" is always loaded.
    EXPECT_EQ(editor.host.IsPropEnabled(&edit, kLoadFirst), 0);
    EXPECT_EQ(editor.host.IsPropEnabled(&edit, kDisplayEditing), 0);
    EXPECT_EQ(editor.host.IsPropEnabled(&edit, kSelectNew), 0);

    editor.host.ClearRequests();
    editor.host.SetPropCheck(&edit, kUseMultiple, 1);
    EXPECT_EQ(edit.useMultipleImages, 1);
    // The change is announced first, then the box itself is redisplayed, and after it the three
    // entries whose enabled state depends on it. Without those requests the sheet could go on
    // showing them greyed.
    EXPECT_EQ(
        Codes(editor.host),
        (Requests{
            {18, 0}, {4, kUseMultiple}, {4, kLoadFirst}, {4, kSelectNew}, {4, kDisplayEditing}}));
    for (const host::EditorRequest& r : editor.host.Requests()) {
        EXPECT_EQ(r.edit, &edit);
        const intptr_t expected = r.code == 4 ? 1 : 0;
        EXPECT_EQ(r.value2, expected);
        EXPECT_EQ(r.value3, 0);
    }
    for (uint32_t id : {kLoadFirst, kDisplayEditing, kSelectNew}) {
        EXPECT_EQ(editor.host.IsPropEnabled(&edit, id), 1) << std::hex << id;
    }
}

TEST(EditorProperties, CheckBoxesStoreOneOrZeroAndRedisplayThemselves) {
    // "Use multiple images" is missing from this list because it redisplays more than itself; the
    // test above covers it. The member pointer lets one loop set each box and look at its own byte
    // in the record.
    const struct {
        uint32_t id;
        uint8_t EditData::*field;
    } boxes[] = {
        {0x80005, &EditData::loadFirstImageOnStart},
        {0x80006, &EditData::displayEditingImage},
        {0x80007, &EditData::selectNewImages},
        {0x80009, &EditData::useAbsoluteCoords},
        {0x8000A, &EditData::keepPoints},
        {0x8000B, &EditData::threadedFileIo},
    };
    Editor editor;
    for (const auto& box : boxes) {
        EditData edit = editor.NewObject();
        // 5 and -1 show that a nonzero state is stored as 1 and not cast down to the byte. "Load
        // first image on start" begins at 1, so its first round changes nothing and still sends
        // both requests.
        for (int32_t state : {5, 0, -1, 0}) {
            editor.host.ClearRequests();
            editor.host.SetPropCheck(&edit, box.id, state);
            EXPECT_EQ(edit.*box.field, state != 0 ? 1 : 0) << std::hex << box.id;
            EXPECT_EQ(editor.host.GetPropCheck(&edit, box.id), state != 0 ? 1 : 0);
            EXPECT_EQ(Codes(editor.host), (Requests{{18, 0}, {4, box.id}})) << std::hex << box.id;
        }
    }
}

TEST(EditorProperties, TextCheckBoxesSetAndClearTheirFlags) {
    // Inverted means that checking the box clears the flag. For 0x8000C, starting at 0x120,
    // checking gives 0x100 and unchecking 0x120 again; for 0x8000E checking gives 0x40120.
    const struct {
        uint32_t id;
        uint32_t flag;
        bool inverted;
    } boxes[] = {
        {0x8000C, 0x20, true},
        {0x8000D, 0x100, false},
        {0x8000E, 0x40000, false},
        {0x8000F, 0x10, false},
    };
    Editor editor;
    for (const auto& box : boxes) {
        EditData edit = editor.NewObject();
        const uint32_t others = edit.drawTextFlags & ~box.flag;
        editor.host.ClearRequests();
        editor.host.SetPropCheck(&edit, box.id, 1);
        EXPECT_EQ(edit.drawTextFlags, box.inverted ? others : others | box.flag)
            << std::hex << box.id;
        EXPECT_EQ(editor.host.GetPropCheck(&edit, box.id), 1);
        EXPECT_EQ(Codes(editor.host), (Requests{{18, 0}, {4, box.id}}));
        editor.host.SetPropCheck(&edit, box.id, 0);
        EXPECT_EQ(edit.drawTextFlags, box.inverted ? others | box.flag : others);
        EXPECT_EQ(editor.host.GetPropCheck(&edit, box.id), 0);
    }
    // Unchecking "Multi-line" is what sets DT_SINGLELINE.
    EditData edit = editor.NewObject();
    edit.drawTextFlags = 0;
    editor.host.SetPropCheck(&edit, kMultiLine, 0);
    EXPECT_EQ(edit.drawTextFlags, 0x20u);
}

TEST(EditorProperties, IdentifiersOutsideTheTablesChangeNothing) {
    Editor editor;
    EditData edit = editor.NewObject();
    edit.imageHandles[0] = editor.Store(4, 4, 0);
    edit.imageCount = 1;
    const EditData before = edit;
    editor.host.ClearRequests();
    // The list holds entries of the tables that are no check boxes, the numbers just outside at
    // 0x80000 and 0x80010, and 0x18000C, whose low bits equal those of "Multi-line", so
    // identifiers must be compared in full.
    for (uint32_t id : {0u, 1u, 0x80000u, 0x80001u, 0x80002u, 0x80003u, 0x80008u, 0x80010u,
                        0x8000Cu | 0x100000u, 0xFFFFFFFFu}) {
        editor.host.SetPropCheck(&edit, id, 1);
        EXPECT_EQ(editor.host.GetPropCheck(&edit, id), 0) << std::hex << id;
        EXPECT_EQ(editor.host.IsPropEnabled(&edit, id), 1) << std::hex << id;
        // These two answer the remaining calls: the image list has a value and an editor, and
        // "Remove" asks a question, so only the check box calls are tried on them.
        if (id == kImages || id == kRemove) continue;
        EXPECT_EQ(editor.host.EditProp(&edit, id), 0) << std::hex << id;
        EXPECT_EQ(editor.host.GetPropValue(&edit, id), nullptr) << std::hex << id;
        CPropDataValue* value = new CPropDataValue(0, nullptr);
        editor.host.SetPropValue(&edit, id, value);
        // SetPropValue does not take the value over; the caller still owns it and releases it.
        value->Delete();
    }
    EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_TRUE(editor.host.Requests().empty());
    EXPECT_TRUE(editor.host.ImageListEditorCalls().empty());
}

// The value's block: the 16-bit count, then the handles in list order.
std::vector<uint8_t> BlockOf(CPropValue* value) {
    // The cast does no check, so the value must be one of the image list's class; another class
    // need not have a size and data to read.
    auto data = static_cast<CPropDataValue*>(value);
    return std::vector<uint8_t>(data->data, data->data + data->size);
}

TEST(EditorProperties, TheImageListValueCarriesTheStoredHandles) {
    Editor editor;
    EditData edit = editor.NewObject();
    edit.useMultipleImages = 1;
    // 0x0107 has two different bytes, which shows their order: it appears in the block as 7, 1,
    // low byte first. The block is 2 + 2 * 3 = 8 bytes long.
    edit.imageHandles[0] = 5, edit.imageHandles[1] = 0x0107, edit.imageHandles[2] = 9;
    edit.imageHandles[3] = 11;  // beyond the count: not part of the list
    edit.imageCount = 3;
    CPropValue* value = editor.host.GetPropValue(&edit, kImages);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetClassID(), 0x44415441u);
    EXPECT_EQ(BlockOf(value), (std::vector<uint8_t>{3, 0, 5, 0, 7, 1, 9, 0}));

    // Handing the same value back changes nothing but announces the change.
    const EditData before = edit;
    editor.host.ClearRequests();
    editor.host.SetPropValue(&edit, kImages, value);
    EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_EQ(Codes(editor.host), (Requests{{18, 0}}));
    value->Delete();

    // A list the sheet made: its count and handles are stored.
    const uint8_t list[] = {2, 0, 0x21, 0, 0x22, 0};
    // The value takes over the block and its Delete releases it, so the block comes from malloc
    // and is not freed here.
    auto block = static_cast<uint8_t*>(malloc(sizeof list));
    memcpy(block, list, sizeof list);
    auto fromSheet = new CPropDataValue(sizeof list, block);
    editor.host.SetPropValue(&edit, kImages, fromSheet);
    fromSheet->Delete();
    EXPECT_EQ(edit.imageCount, 2);
    EXPECT_EQ(edit.imageHandles[0], 0x21);
    EXPECT_EQ(edit.imageHandles[1], 0x22);
    EXPECT_EQ(edit.imageHandles[2], 9);  // left as it was
}

TEST(EditorProperties, ImageListBlocksOfAnySizeAreReadWithinThemselves) {
    // The stored count is the smallest of the count in the block, the whole handles that follow
    // it, and 16. For the 7-byte block that is 65535, (7 - 2) / 2 = 2 and 16, so 2; for the last,
    // 257, 40 and 16, so 16. A block too short for the count changes nothing.
    const struct {
        std::vector<uint8_t> block;  // empty: a value without data
        int16_t count;               // stored afterwards; -1: untouched
    } cases[] = {
        {{}, -1},
        {{7}, -1},                                  // not even the count
        {{0, 0}, 0},                                // an empty list
        {{3, 0, 1, 0}, 1},                          // a count beyond the block
        {{0xFF, 0xFF, 1, 0, 2, 0, 3}, 2},           // a half handle at the end
        {std::vector<uint8_t>(2 + 2 * 40, 1), 16},  // more than 16 handles
    };
    Editor editor;
    for (const auto& c : cases) {
        EditData edit = editor.NewObject();
        // 5 is none of the expected counts, so an untouched count cannot be mistaken for a stored
        // one.
        edit.imageCount = 5;
        uint8_t* block = nullptr;
        if (!c.block.empty()) {
            // The block has exactly the size it claims, so reading even one byte more would leave
            // the allocation.
            block = static_cast<uint8_t*>(malloc(c.block.size()));
            memcpy(block, c.block.data(), c.block.size());
        }
        auto value = new CPropDataValue(uint32_t(c.block.size()), block);
        editor.host.SetPropValue(&edit, kImages, value);
        value->Delete();
        EXPECT_EQ(edit.imageCount, c.count == -1 ? 5 : c.count) << c.block.size();
    }
    // Nothing at all.
    EditData edit = editor.NewObject();
    // A missing value empties the list, while a value without data leaves the count as it was.
    editor.host.SetPropValue(&edit, kImages, nullptr);
    EXPECT_EQ(edit.imageCount, 0);
}

// A value of another class than the image list's is neither read nor
// stored, and never equal to an image list value.
class OtherValue final : public CPropValue {
public:
    void Delete() override { delete this; }
    CPropValue* CreateCopy() override { return new OtherValue; }
    int32_t IsEqual(CPropValue* other) override { return other == this; }
    uint32_t GetClassID() override { return 0x53545249; }  // 'STRI'
};

TEST(EditorProperties, AValueOfAnotherClassIsNotAnImageList) {
    Editor editor;
    EditData edit = editor.NewObject();
    edit.useMultipleImages = 1;
    edit.imageHandles[0] = 4;
    edit.imageCount = 1;
    const EditData before = edit;
    auto other = new OtherValue;  // holds no size or data behind its table
    editor.host.ClearRequests();
    // The class code has to be asked before the value is cast; otherwise size and data would be
    // read from past the end of this smaller object.
    editor.host.SetPropValue(&edit, kImages, other);
    EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_TRUE(editor.host.Requests().empty());
    CPropValue* list = editor.host.GetPropValue(&edit, kImages);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->IsEqual(other), 0);
    list->Delete();
    other->Delete();
}

// A stored setting byte other than 0 and 1 reads as checked, as creation
// reads it as set.
TEST(EditorProperties, AnyStoredSettingByteButZeroIsChecked) {
    Editor editor;
    EditData edit = editor.NewObject();
    // 0x80 has bit 0 clear and is negative as a signed byte, and 2 below also has bit 0 clear, so
    // neither a test of the lowest bit nor a comparison with 1 would pass.
    edit.useAbsoluteCoords = 0x80;
    edit.loadFirstImageOnStart = 2;
    EXPECT_EQ(editor.host.GetPropCheck(&edit, 0x80009), 1);
    EXPECT_EQ(editor.host.GetPropCheck(&edit, kLoadFirst), 1);
}

// Stored counts outside 0 to 16 never read beyond the 16 handles.
TEST(EditorProperties, DamagedCountsGiveListsWithinTheRecord) {
    Editor editor;
    for (int16_t count : {int16_t(-5), int16_t(0), int16_t(16), int16_t(17), int16_t(32767)}) {
        EditData edit = editor.NewObject();
        // Slots are numbered from 100 so that the last handle in the block tells how far the list
        // went: for a count of 17 it must be 115, from slot 15.
        for (int i = 0; i < kEditDataImageSlots; ++i) edit.imageHandles[i] = uint16_t(100 + i);
        edit.imageCount = count;
        CPropValue* value = editor.host.GetPropValue(&edit, kImages);
        ASSERT_NE(value, nullptr);
        const int expected = count < 0 ? 0 : count > 16 ? 16 : count;
        const std::vector<uint8_t> block = BlockOf(value);
        ASSERT_EQ(block.size(), size_t(2 + 2 * expected)) << count;
        EXPECT_EQ(block[0] | (block[1] << 8), expected);
        if (expected > 0) {
            EXPECT_EQ(block.back() << 8 | block[block.size() - 2], 100 + expected - 1);
        }
        value->Delete();
        editor.host.ReadSheet(edit);  // every entry asked, nothing read outside
    }
}

// The value class as a host calls it: through its five slots, in order, as
// its compiler calls a member: on Windows `this` in ECX (thiscall), on Linux
// first on the stack.
#if defined(_WIN32)
#define MEMBER_CALL __attribute__((thiscall))
#else
#define MEMBER_CALL
#endif
using ThisCall0 = uint32_t(MEMBER_CALL*)(void* self);
using ThisCall1 = uint32_t(MEMBER_CALL*)(void* self, void* argument);
// Fetches a function from the table that the object's first pointer refers to. Slots are counted
// from 1, so slot 5 is table[4]. Fn must match the slot's real arguments and calling convention;
// nothing checks it.
template <typename Fn>
Fn Slot(CPropValue* value, int slot) {
    void* const* table = *reinterpret_cast<void* const* const*>(value);
    return reinterpret_cast<Fn>(table[slot - 1]);
}

TEST(EditorProperties, TheValueClassAnswersThroughItsFiveSlots) {
    Editor editor;
    EditData edit = editor.NewObject();
    edit.useMultipleImages = 1;
    edit.imageHandles[0] = 3, edit.imageHandles[1] = 4;
    edit.imageCount = 2;
    CPropValue* value = editor.host.GetPropValue(&edit, kImages);
    ASSERT_NE(value, nullptr);
    // Slot 5: the class code; slot 3: a copy of its own; slot 4: equality.
    EXPECT_EQ(Slot<ThisCall0>(value, 5)(value), 0x44415441u);
    auto copy = reinterpret_cast<CPropValue*>(Slot<ThisCall0>(value, 3)(value));
    ASSERT_NE(copy, nullptr);
    // The copy needs a block of its own, since the two blocks are released separately below; a
    // shared one would be freed twice.
    EXPECT_NE(static_cast<CPropDataValue*>(copy)->data, static_cast<CPropDataValue*>(value)->data);
    EXPECT_EQ(BlockOf(copy), BlockOf(value));
    EXPECT_EQ(Slot<ThisCall1>(value, 4)(value, copy), 1u);
    // Byte 2 is the low byte of the first handle, after the two count bytes. Changing it from 3 to
    // 99 leaves the sizes equal, so only a comparison of the contents can tell the values apart.
    static_cast<CPropDataValue*>(copy)->data[2] = 99;
    EXPECT_EQ(Slot<ThisCall1>(value, 4)(value, copy), 0u);
    auto empty = new CPropDataValue(0, nullptr);
    EXPECT_EQ(Slot<ThisCall1>(value, 4)(value, empty), 0u);
    EXPECT_EQ(Slot<ThisCall1>(empty, 4)(empty, empty), 1u);  // size 0 equals size 0
    // Slot 1: the destructor frees the object and leaves the block alone.
    uint8_t* block = static_cast<CPropDataValue*>(copy)->data;
    // The argument 1 is the flag by which a caller has the destructor free the object's memory as
    // well.
    Slot<ThisCall1>(copy, 1)(copy, reinterpret_cast<void*>(uintptr_t(1)));
    free(block);
    // Slot 2: releases the block and the object.
    Slot<ThisCall0>(value, 2)(value);
    Slot<ThisCall0>(empty, 2)(empty);
}

TEST(EditorProperties, TheImageListEditorIsHandedTheStoredList) {
    Editor editor;
    EditData edit = editor.NewObject();
    edit.useMultipleImages = 1;
    edit.imageHandles[0] = editor.Store(10, 10, 0);
    edit.imageCount = 1;
    edit.blankWidth = 0, edit.blankHeight = 77;
    const uint16_t picture = editor.Store(64, 48, 0x00FF00);
    // The planned edit makes the host's editor store these two handles and answer 1. The new
    // picture is put first, which moves the 10 by 10 image to slot 1, where the second edit below
    // finds it.
    editor.host.PlanImageListEdit({picture, edit.imageHandles[0]}, 1);
    editor.host.ClearRequests();
    EXPECT_EQ(editor.host.EditProp(&edit, kImages), 1);

    ASSERT_EQ(editor.host.ImageListEditorCalls().size(), 1u);
    const host::ImageListEditorCall& call = editor.host.ImageListEditorCalls()[0];
    EXPECT_EQ(call.edit, &edit);
    EXPECT_EQ(call.window, host::FrameEditorWindow());
    const ImageListEditorParams& p = call.params;
    EXPECT_EQ(p.sizeBytes, 40u);
    EXPECT_EQ(p.hostField1 | p.hostField2 | p.hostField3, 0u);
    EXPECT_EQ(p.imageCount, 1);
    EXPECT_EQ(p.maximumCount, 16);
    // The editor gets the address of the record's own handle array, not a copy, so what it writes
    // is in the object at once. The count, by contrast, comes back in the parameters.
    EXPECT_EQ(p.handles, edit.imageHandles);
    EXPECT_EQ(p.options, 0x400u);
    EXPECT_EQ(p.newImageWidth, 320);  // a blank width of 0
    EXPECT_EQ(p.newImageHeight, 77);

    EXPECT_EQ(edit.imageCount, 2);
    EXPECT_EQ(edit.imageHandles[0], picture);
    // Image 0 gives the object its size.
    EXPECT_EQ(std::make_pair(edit.blankWidth, edit.blankHeight),
              std::make_pair(int16_t(64), int16_t(48)));
    EXPECT_EQ(std::make_pair(edit.objectWidth, edit.objectHeight),
              std::make_pair(int16_t(64), int16_t(48)));
    EXPECT_EQ(Codes(editor.host), (Requests{{18, 0}, {4, kLoadFirst}, {4, kImages}}));

    // EditObject opens the same editor.
    editor.host.PlanImageListEdit({edit.imageHandles[1]}, 1);
    EXPECT_EQ(editor.host.EditObject(&edit), 1);
    EXPECT_EQ(edit.imageCount, 1);
    EXPECT_EQ(edit.objectWidth, 10);
}

TEST(EditorProperties, ACancelledEditorStillGivesBackItsCount) {
    Editor editor;
    EditData edit = editor.NewObject();
    const uint16_t big = editor.Store(50, 40, 0);
    // The planned answer 0 stands for a cancelled edit. The handles are already in the record by
    // then, so the count is taken back as well, which keeps the two in step.
    editor.host.PlanImageListEdit({big}, 0);
    EXPECT_EQ(editor.host.EditProp(&edit, kImages), 0);
    EXPECT_EQ(edit.imageCount, 1);
    EXPECT_EQ(edit.imageHandles[0], big);
    EXPECT_EQ(edit.objectWidth, 320);  // the sizes stay
    EXPECT_EQ(edit.blankHeight, 240);

    // Counts the record cannot hold, and an image 0 the bank does not have.
    const struct {
        int32_t written;
        int16_t stored;
    } counts[] = {{40, 16}, {-3, 0}, {16, 16}, {0, 0}};
    for (const auto& c : counts) {
        // Each round writes its count straight into the parameters, and it is brought into 0 to
        // 16: 40 becomes 16 and -3 becomes 0. The answer is 1, so the width stays at 320 only
        // because no image 0 with a size can be found.
        editor.host.PlanImageListEdit([&](ImageListEditorParams& params) {
            params.handles[0] = 0xBEEF;
            params.imageCount = c.written;
            return 1;
        });
        EXPECT_EQ(editor.host.EditProp(&edit, kImages), 1);
        EXPECT_EQ(edit.imageCount, c.stored) << c.written;
        EXPECT_EQ(edit.objectWidth, 320);
    }
}

TEST(EditorProperties, RemoveAsksFirstAndForgetsTheImagesOnYes) {
    WINAPI_TEST_NEEDS_STAND_IN();
    Editor editor;
    EditData edit = editor.NewObject();
    edit.useMultipleImages = 1;
    edit.imageHandles[0] = editor.Store(4, 4, 0);
    edit.imageHandles[1] = editor.Store(4, 4, 1);
    edit.imageCount = 2;
    const EditData before = edit;
    const DWORD shown = WinapiTestMessageBoxCount();

    WinapiTestAnswerMessageBoxes(IDNO);
    editor.host.ClearRequests();
    EXPECT_EQ(editor.host.EditProp(&edit, kRemove), 0);
    EXPECT_EQ(memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_TRUE(editor.host.Requests().empty());
    EXPECT_EQ(WinapiTestMessageBoxCount(), shown + 1);
    char text[128], caption[32];
    UINT type = 0;
    // owner starts as a non-null value, so that the null expected below must have been written by
    // the call.
    HWND owner = reinterpret_cast<HWND>(uintptr_t(1));
    ASSERT_TRUE(
        WinapiTestLastMessageBox(text, sizeof text, caption, sizeof caption, &type, &owner));
    EXPECT_STREQ(text, "Do you really want to delete all images?");
    EXPECT_STREQ(caption, "Warning");
    EXPECT_EQ(type, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(owner, nullptr);

    WinapiTestAnswerMessageBoxes(IDYES);
    EXPECT_EQ(editor.host.EditProp(&edit, kRemove), 1);
    // The answer is set back as soon as the box has been shown, so that it does not carry over
    // into tests that follow.
    WinapiTestAnswerMessageBoxes(0);
    EXPECT_EQ(edit.imageCount, 0);
    // The slots are cleared as well as the count. The handles for the bank lookups below therefore
    // come from the copy made before.
    for (uint16_t handle : edit.imageHandles) EXPECT_EQ(handle, 0);
    EXPECT_EQ(Codes(editor.host), (Requests{{18, 0}, {4, kLoadFirst}, {4, kImages}}));
    // The pictures stay in the application's bank.
    EXPECT_NE(editor.bank.Find(before.imageHandles[0]), nullptr);
    EXPECT_NE(editor.bank.Find(before.imageHandles[1]), nullptr);
}

TEST(EditorTextOptions, FontAndColourAreStoredAsGiven) {
    Editor editor;
    EditData edit = editor.NewObject();
    EXPECT_EQ(editor.host.GetTextCaps(&edit), 0x1003Fu);
    LOGFONTA font;
    memset(&font, 0x5C, sizeof font);  // a face without a terminator among the rest
    EXPECT_EQ(editor.host.SetTextFont(&edit, &font, "Bold"), 1);
    // The byte comparison shows that the face is copied at its fixed length and not as text:
    // without a terminator a string copy would run on past the array.
    EXPECT_EQ(memcmp(&edit.textFont, &font, sizeof font), 0);
    LOGFONTA out{};
    char style[4] = {'k', 'e', 'e', 'p'};
    EXPECT_EQ(editor.host.GetTextFont(&edit, &out, style, 0), 1);
    EXPECT_EQ(memcmp(&out, &font, sizeof font), 0);
    EXPECT_EQ(style[0], 'k');  // the style name is not written
    EXPECT_EQ(editor.host.SetTextClr(&edit, 0x00123456), 0x00123456u);
    EXPECT_EQ(editor.host.GetTextClr(&edit), 0x00123456u);
    EXPECT_EQ(editor.host.GetTextFont(&edit, nullptr), 0);
    EXPECT_EQ(editor.host.SetTextFont(&edit, nullptr), 0);
}

TEST(EditorTextOptions, AlignmentBitsTranslateTheDrawTextFlags) {
    // The flags DT_CENTER 1, DT_RIGHT 2, DT_VCENTER 4 and DT_BOTTOM 8 read as bits 0x02, 0x04,
    // 0x10 and 0x20. So 0x12D, with 1, 4 and 8 set, gives 0x02 + 0x10 + 0x20 = 0x32. Left and top
    // have no flag of their own and give no bit.
    const struct {
        uint32_t flags;
        uint32_t bits;
    } reads[] = {
        {0x120, 0x00}, {0x121, 0x02}, {0x122, 0x04}, {0x124, 0x10},
        {0x128, 0x20}, {0x129, 0x22}, {0x12D, 0x32}, {0x0F, 0x36},
    };
    Editor editor;
    EditData edit = editor.NewObject();
    for (const auto& r : reads) {
        edit.drawTextFlags = r.flags;
        EXPECT_EQ(editor.host.GetTextAlignment(&edit), r.bits) << std::hex << r.flags;
    }
    // Horizontal and vertical bits are handled apart: a group without any bit keeps its flags, and
    // a group with one has its old flags replaced. Left, 0x01, and top, 0x08, only clear. In the
    // first row 0x12A with 0x12 loses 2 and 8 and gains 1 and 4, giving 0x125.
    const struct {
        uint32_t before;
        uint32_t bits;
        uint32_t after;
    } writes[] = {
        {0x120 | 0x2 | 0x8, 0x12, 0x120 | 0x1 | 0x4},  // both centres on right and bottom
        {0x120 | 0x1 | 0x8, 0x08, 0x120 | 0x1},        // top leaves the horizontal bits
        {0x120 | 0x2 | 0x4, 0x08, 0x120 | 0x2},
        {0x120 | 0x1 | 0x4, 0x01, 0x120 | 0x4},  // left leaves the vertical bits
        {0x120, 0x04 | 0x20, 0x120 | 0x2 | 0x8},
        {0x120, 0x02 | 0x04, 0x120 | 0x2},  // in order: right comes last
        {0x120, 0x10 | 0x20, 0x120 | 0x8},
        {0x120 | 0x1, 0x00, 0x120 | 0x1},
        {0x120 | 0x1 | 0x4, 0x01 | 0x08, 0x120},
    };
    for (const auto& w : writes) {
        edit.drawTextFlags = w.before;
        EXPECT_EQ(editor.host.SetTextAlignment(&edit, w.bits), w.after) << std::hex << w.bits;
        EXPECT_EQ(edit.drawTextFlags, w.after) << std::hex << w.before << " " << w.bits;
    }
}

}  // namespace
