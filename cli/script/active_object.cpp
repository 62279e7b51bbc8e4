// An Active object's properties: its picture, where it stands, its hot spot
// and key colour. To add one, add a row to kActiveProperties (see
// properties.h).
#include <optional>

#include "objects.h"
#include "properties.h"

namespace kvs {

namespace {

// Gathers what the property lines give, in whatever order they are read; MakeActive hands it to
// the frame only once all of them are in.
struct ActiveBuild {
    host::ActivePlacement placement;
    HostImage picture;
    bool hasPicture = false;
    // Kept apart from the picture because the colour may be read before the picture is; empty
    // means no key colour gets set.
    std::optional<uint32_t> key;
};

const PropertyRule<ActiveBuild> kActiveProperties[] = {
    {"picture",
     [](const PropertyValue& value, ActiveBuild& object) {
         value.ReadPicture(object.picture);
         object.hasPicture = true;
     }},
    {"position",
     [](const PropertyValue& value, ActiveBuild& object) {
         std::tie(object.placement.x, object.placement.y) = value.Pair("x and y");
     }},
    {"hot spot",
     [](const PropertyValue& value, ActiveBuild& object) {
         std::tie(object.placement.hotSpotX, object.placement.hotSpotY) = value.Pair("x and y");
     }},
    {"transparent color",
     [](const PropertyValue& value, ActiveBuild& object) {
         object.key = uint32_t(value.Integer("a colour"));
     }},
};

}  // namespace

void MakeActive(CompileContext& context, const Section& section) {
    ActiveBuild object;
    object.placement.name = section.name;
    ApplyProperties(context, section, kActiveProperties, object,
                    "unknown property of an Active object", ListNames::Yes);
    if (!object.hasPicture) {
        Fail(section.header, section.nameOffset, "an Active object needs a picture");
    }
    // The key goes onto the picture before the picture goes into the bank, as the placement
    // carries only the bank's image number.
    if (object.key) object.picture.SetTransparentColor(*object.key);
    object.placement.image = context.frame->AddBankImage(object.picture);
    std::string why;
    // Image 0 means the bank took nothing: the test stops there without calling AddActive, so why
    // is still empty and the bank message is used.
    if (object.placement.image == 0 ||
        context.frame->AddActive(object.placement, &why) == host::kNoObject) {
        Fail(section.header, section.nameOffset, why.empty() ? "the image bank is full" : why);
    }
}

}  // namespace kvs
