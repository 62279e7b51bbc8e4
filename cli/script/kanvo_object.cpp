// A Kanvo object's properties, named as the editor's property sheet names
// them, written into the EditData the host stores for the object. To add
// one, add a row to kKanvoProperties (see properties.h).
#include <cstring>

#include "objects.h"
#include "properties.h"

namespace kvs {

namespace {

// What the property lines leave behind for MakeKanvo. The flags record which sizes the script gave
// itself, so that the missing ones can be filled in after all lines are read.
struct KanvoBuild {
    host::KanvoPlacement placement;
    bool sized = false, blankSized = false;
    // The size of image 0 alone; later images do not change it.
    int16_t firstImageWidth = 0, firstImageHeight = 0;
};

// The field is a template argument, so each check box gets a plain function of its own that fits a
// table row without a lambda.
template <uint8_t EditData::*field>
void CheckBox(const PropertyValue& value, KanvoBuild& object) {
    object.placement.edit.*field = value.Switch() ? 1 : 0;
}

// A check box that sets a DrawText flag, or with `inverted` clears it.
template <uint32_t flag, bool inverted>
void TextFlag(const PropertyValue& value, KanvoBuild& object) {
    uint32_t& flags = object.placement.edit.drawTextFlags;
    // Touches only its own flag. "Multi-line" is inverted: switched on, it gives true != true,
    // which is false, and so clears kDrawTextSingleLine; switched off, it sets the flag.
    flags = value.Switch() != inverted ? (flags | flag) : (flags & ~flag);
}

// Like CheckBox, for the byte fields of the font.
template <BYTE LOGFONTA::*field>
void FontSwitch(const PropertyValue& value, KanvoBuild& object) {
    object.placement.edit.textFont.*field = value.Switch() ? 1 : 0;
}

// Checks before narrowing, since 32768 would turn into -32768 in 16 bits. A size of 0 is accepted.
int16_t Size16(const PropertyValue& value, int32_t size) {
    if (size < 0 || size > 32767) value.Fail("a size from 0 to 32767");
    return int16_t(size);
}

// font "Face", points
void Font(const PropertyValue& value, KanvoBuild& object) {
    LOGFONTA& font = object.placement.edit.textFont;
    const auto values = value.Values(2, "a face in quotes and a size in points");
    const host::OwnedValue& face = values[0].value;
    // LF_FACESIZE counts the closing zero, so a name must be shorter than the array. The memcpy
    // below depends on this check.
    if (!face.IsString() || face.s.empty() || face.s.size() >= size_t(LF_FACESIZE)) {
        value.Fail("expected a face name of 1 to 31 characters in quotes");
    }
    if (values[1].value.IsString()) {
        Fail(value.line, values[1].offset, "expected a size in points, not a string");
    }
    const int32_t points = values[1].value.AsInt();

    if (points < 1 || points > 1000) value.Fail("a size from 1 to 1000 points");
    // Clearing the whole array first ends the name with a zero and leaves nothing of a longer name
    // set before.
    memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    memcpy(font.lfFaceName, face.s.data(), face.s.size());
    // As the font dialog stores it: the character height in pixels, negative,
    // at the screen's pixels per logical inch (asked of a context of its kind).
    HDC screen = CreateCompatibleDC(nullptr);
    // At 96 pixels per inch, 12 points give 12 * 96 / 72 = 16, stored as -16.
    font.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    if (screen) DeleteDC(screen);
}

// A stored image: into the frame's image bank, its handle into the EditData.
void StoredImage(const PropertyValue& value, KanvoBuild& object) {
    EditData& edit = object.placement.edit;
    // Tested before the picture is read, so that a line too many neither enters the bank nor
    // writes past imageHandles.
    if (edit.imageCount >= kEditDataImageSlots) {
        Fail(value.line, value.line.indent, "an object stores at most 16 images");
    }
    HostImage picture;
    value.ReadPicture(picture);
    // Needs the frame to exist already, so MakeFrame has to run before the objects are made.
    const uint16_t handle = value.context.frame->AddBankImage(picture);
    // Handle 0 stands for failure and is not stored.
    if (handle == 0) value.Fail("the image bank is full");
    // The order of the `image` lines is the order of the stored images: the first line gives image
    // 0.
    edit.imageHandles[edit.imageCount++] = handle;
    if (edit.imageCount == 1) {
        object.firstImageWidth = int16_t(picture.GetWidth());
        object.firstImageHeight = int16_t(picture.GetHeight());
    }
}

// Each row writes straight into the object's EditData or placement, on top of what earlier lines
// left. Rows whose outcome depends on other lines, such as the sizes, only leave a note in
// KanvoBuild for MakeKanvo to settle.
const PropertyRule<KanvoBuild> kKanvoProperties[] = {
    {"position",
     [](const PropertyValue& value, KanvoBuild& object) {
         std::tie(object.placement.x, object.placement.y) = value.Pair("x and y");
     }},
    {"size",
     [](const PropertyValue& value, KanvoBuild& object) {
         auto [width, height] = value.Pair("a width and a height");
         object.placement.edit.objectWidth = Size16(value, width);
         object.placement.edit.objectHeight = Size16(value, height);
         object.sized = true;
     }},
    {"blank size",
     [](const PropertyValue& value, KanvoBuild& object) {
         auto [width, height] = value.Pair("a width and a height");
         object.placement.edit.blankWidth = Size16(value, width);
         object.placement.edit.blankHeight = Size16(value, height);
         object.blankSized = true;
     }},
    {"image", StoredImage},
    {"Use multiple images", CheckBox<&EditData::useMultipleImages>},
    {"Load first image on start", CheckBox<&EditData::loadFirstImageOnStart>},
    {"Select new images", CheckBox<&EditData::selectNewImages>},
    {"Display editing image", CheckBox<&EditData::displayEditingImage>},
    {"Use absolute coordinates", CheckBox<&EditData::useAbsoluteCoords>},
    {"Keep points after drawing", CheckBox<&EditData::keepPoints>},
    {"Threaded file input/output", CheckBox<&EditData::threadedFileIo>},
    {"Multi-line", TextFlag<kDrawTextSingleLine, true>},
    {"No text clipping", TextFlag<kDrawTextNoClip, false>},
    {"Add ellipsis", TextFlag<kDrawTextWordEllipsis, false>},
    {"Break words", TextFlag<kDrawTextWordBreak, false>},
    {"font", Font},
    {"font weight",
     [](const PropertyValue& value, KanvoBuild& object) {
         object.placement.edit.textFont.lfWeight = value.Integer("a weight from 0 to 1000");
     }},
    {"font quality",
     [](const PropertyValue& value, KanvoBuild& object) {
         object.placement.edit.textFont.lfQuality = uint8_t(value.Integer("a quality from 0 to 5"));
     }},
    {"italic", FontSwitch<&LOGFONTA::lfItalic>},
    {"underline", FontSwitch<&LOGFONTA::lfUnderline>},
    {"strike-out", FontSwitch<&LOGFONTA::lfStrikeOut>},
    {"text color",
     [](const PropertyValue& value, KanvoBuild& object) {
         object.placement.edit.textColor = uint32_t(value.Integer("a colour"));
     }},
    {"horizontal align",
     [](const PropertyValue& value, KanvoBuild& object) {
         // Indexed by the position of the word in the Choice list below, so the two must keep the
         // same order. Left has no flag of its own.
         static constexpr uint32_t kFlags[] = {0, kDrawTextCenter, kDrawTextRight};
         uint32_t& flags = object.placement.edit.drawTextFlags;
         // Both flags are cleared first; otherwise a "right" after a "center" would leave the two
         // set together.
         flags = (flags & ~(kDrawTextCenter | kDrawTextRight)) |
                 kFlags[value.Choice({"left", "center", "right"})];
     }},
    {"vertical align",
     [](const PropertyValue& value, KanvoBuild& object) {
         // Same scheme as for the horizontal flags: top is the absence of both, and the order
         // follows the Choice list.
         static constexpr uint32_t kFlags[] = {0, kDrawTextVerticalCenter, kDrawTextBottom};
         uint32_t& flags = object.placement.edit.drawTextFlags;
         flags = (flags & ~(kDrawTextVerticalCenter | kDrawTextBottom)) |
                 kFlags[value.Choice({"top", "center", "bottom"})];
     }},
    {"Transparent", [](const PropertyValue& value,
                       KanvoBuild& object) { object.placement.transparent = value.Switch(); }},
    {"Anti-aliasing", [](const PropertyValue& value,
                         KanvoBuild& object) { object.placement.antiAliasing = value.Switch(); }},
};

}  // namespace

// Applies all property lines first, then fills in the sizes they left out, and only then hands the
// object to the frame.
void MakeKanvo(CompileContext& context, const Section& section) {
    KanvoBuild object;
    object.placement.name = section.name;
    ApplyProperties(context, section, kKanvoProperties, object,
                    "unknown property of a Kanvo object");
    EditData& edit = object.placement.edit;
    // As the editor does: without a size of its own, the object takes the
    // size of image 0, wherever the lines stand.
    if (!object.sized && edit.imageCount > 0) {
        // With a first image of 64 by 48 and no size lines, the object becomes 64 by 48, and so
        // does the blank size below.
        edit.objectWidth = object.firstImageWidth;
        edit.objectHeight = object.firstImageHeight;
        // Marks the size as known, so that the next step also copies a size taken from the image.
        object.sized = true;
    }
    // The editor writes the blank size and the object size together.
    if (object.sized && !object.blankSized) {
        // Skipped when the script gave a blank size, and also when there is neither a size nor an
        // image; EditData then keeps the values it started with.
        edit.blankWidth = edit.objectWidth;
        edit.blankHeight = edit.objectHeight;
    }
    std::string why;
    // The frame may refuse the object; its reason is then reported at the object's name in the
    // section header.
    if (context.frame->AddKanvo(object.placement, &why) == host::kNoObject) {
        Fail(section.header, section.nameOffset, why);
    }
}

}  // namespace kvs
