// The fill data's vocabulary: creating fill data by name, changing them,
// deleting them, and asking about them.
//
// An empty name ends an action before its other parameters are read (the
// colour setter has read its colour by then); a name the registry doesn't
// hold, or one of another kind than an action changes, changes nothing.
#include <memory>
#include <string_view>

#include "ace/params.h"
#include "ace/routines.h"
#include "fill/fill_registry.h"
#include "fill/gradients.h"

namespace {

// Takes over the fill object. The image fields keep their defaults, index 0 and usesImage 0, so a
// tiled fill's creator has to set them itself.
std::unique_ptr<FillEntry> NewEntry(int32_t kind, FillPointer<> fill) {
    auto entry = std::make_unique<FillEntry>();
    entry->kind = kind;
    entry->fill = std::move(fill);
    return entry;
}

// The cast is unchecked: the caller must already know that the entry's kind matches Fill. Null
// passes through, so a FindFill result for that kind can be handed in directly.
template <class Fill>
Fill* FillOf(FillEntry* entry) {
    return entry ? static_cast<Fill*>(entry->fill.get()) : nullptr;
}

// The colours of either gradient.
struct GradientColours {
    // Both pointers are set or both are null, so testing one is enough. They point into the fill
    // object itself and die with it when its name is replaced or deleted.
    uint32_t* a = nullptr;
    uint32_t* b = nullptr;
};
// The two gradient classes are cast separately, each after its own kind check. A null entry or any
// other kind gives two null pointers.
GradientColours ColoursOf(FillEntry* entry) {
    if (!entry) return {};
    if (entry->kind == kLinearGradientFill) {
        auto* linear = FillOf<CFillDirEx>(entry);
        return {&linear->colourA, &linear->colourB};
    }
    if (entry->kind == kRadialGradientFill) {
        auto* radial = FillOf<CFillRadial>(entry);
        return {&radial->colourA, &radial->colourB};
    }
    return {};
}

}  // namespace

KANVO_CONDITION(CndFillDataExists) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    return !name.empty() && FindFill(*rd->fills, name) ? 1 : 0;
}

// ---- Creating -----------------------------------------------------------------

KANVO_ACTION(ActCreateColorFill) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const uint32_t colour = ReadColour(rd);
    // An entry already under this name is replaced whatever its kind, so a gradient can become a
    // plain colour here.
    StoreFill(*rd->fills, name, NewEntry(kColourFill, NewFill<CFillFlat>(colour)));
    return 0;
}

KANVO_ACTION(ActCreateTiledFill) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const int32_t index = ReadInt(rd);
    const int32_t xOffset = ReadInt(rd);
    const int32_t yOffset = ReadInt(rd);
    // Checked after all parameters are read but before the image list is consulted.
    if (FileOperationInProgress(rd)) return 0;
    HostImage* image = UsableFillImage(rd, index);
    // Leaving here, before StoreFill, keeps whatever fill data the name already had.
    if (!image) return 0;
    auto entry = NewEntry(kTiledImageFill, NewFill<CFillMosaic>(image, xOffset, yOffset));
    // The index is what lasts: ResolveFills looks the image up by it again before drawing and
    // overwrites the pointer given to the constructor.
    entry->imageIndex = index;
    // Without this flag ResolveOne would skip the image check and leave the source pointer as it
    // is.
    entry->usesImage = 1;
    StoreFill(*rd->fills, name, std::move(entry));
    return 0;
}

KANVO_ACTION(ActCreateLinearGradientFill) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const uint32_t colourA = ReadColour(rd);
    const uint32_t colourB = ReadColour(rd);
    const int32_t vertical = ReadInt(rd);
    StoreFill(*rd->fills, name,
              NewEntry(kLinearGradientFill, NewFill<CFillDirEx>(colourA, colourB, vertical)));
    return 0;
}

KANVO_ACTION(ActCreateRadialGradientFill) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const uint32_t colourA = ReadColour(rd);
    const uint32_t colourB = ReadColour(rd);
    StoreFill(*rd->fills, name,
              NewEntry(kRadialGradientFill, NewFill<CFillRadial>(colourA, colourB)));
    return 0;
}

// ---- Changing -----------------------------------------------------------------

KANVO_ACTION(ActSetFillColor) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    const uint32_t colour = ReadColour(rd);
    if (name.empty()) return 0;
    // Asking for the kind in the lookup is what makes the cast valid; a missing name and another
    // kind both come back as null.
    if (auto* flat = FillOf<CFillFlat>(FindFill(*rd->fills, name, kColourFill))) {
        flat->colour = colour;
    }
    return 0;
}

KANVO_ACTION(ActSetFillColors) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const uint32_t colourA = ReadColour(rd);
    const uint32_t colourB = ReadColour(rd);
    // Looked up without a kind because either gradient will do; ColoursOf sorts out the rest.
    const GradientColours colours = ColoursOf(FindFill(*rd->fills, name));
    if (colours.a) {
        *colours.a = colourA;
        *colours.b = colourB;
    }
    return 0;
}

KANVO_ACTION(ActSetFillVertical) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const int32_t vertical = ReadInt(rd);
    // Restricted to the linear kind, since the radial fill has no direction. The new value counts
    // from the next FillArea call.
    if (auto* linear = FillOf<CFillDirEx>(FindFill(*rd->fills, name, kLinearGradientFill))) {
        linear->vertical = vertical;
    }
    return 0;
}

KANVO_ACTION(ActSetFillOffset) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const int32_t xOffset = ReadInt(rd);
    const int32_t yOffset = ReadInt(rd);
    if (FillEntry* entry = FindFill(*rd->fills, name, kTiledImageFill)) {
        // Called through the base class, so no cast is needed; the kind given to FindFill limits
        // it to tiled fills.
        entry->fill->SetOffset(xOffset, yOffset);
    }
    return 0;
}

KANVO_ACTION(ActSetFillImage) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (name.empty()) return 0;
    const int32_t index = ReadInt(rd);
    if (FileOperationInProgress(rd)) return 0;
    HostImage* image = UsableFillImage(rd, index);
    if (!image) return 0;
    if (FillEntry* entry = FindFill(*rd->fills, name, kTiledImageFill)) {
        // Index and source change together. With the source alone, the next ResolveFills would
        // bring back the image at the old index.
        entry->imageIndex = index;
        FillOf<CFillMosaic>(entry)->source = image;
    }
    return 0;
}

KANVO_ACTION(ActDeleteFill) {
    (void)param1, (void)param2;
    const std::string_view name = ReadString(rd);
    if (!name.empty()) DeleteFill(*rd->fills, name);
    return 0;
}

// ---- Expressions --------------------------------------------------------------

KANVO_EXPRESSION(ExpFillData) {
    // Gives the name at a zero-based position in the map's order. Positions shift as names come
    // and go: with "a", "b" and "c", index 1 gives "b", but after "a" is deleted it gives "c".
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    const auto& entries = rd->fills->entries;
    // A negative index or one at or past the count gives an empty string, which no stored name can
    // be.
    if (index < 0 || size_t(index) >= entries.size()) return ReturnString(rd, "");
    auto at = entries.begin();
    // Map iterators move one entry at a time, so the cost grows with the index.
    std::advance(at, index);
    return ReturnString(rd, at->first.c_str());
}

KANVO_EXPRESSION(ExpFillDataCount) {
    ExpressionCall call(rd, paramHandle);
    return int32_t(rd->fills->entries.size());
}

KANVO_EXPRESSION(ExpFillDataColor) {
    ExpressionCall call(rd, paramHandle);
    auto* flat = FillOf<CFillFlat>(FindFill(*rd->fills, call.String(), kColourFill));
    // 0 is also the answer for a stored colour of 0, so it doesn't prove that the name is missing
    // or of another kind.
    return flat ? int32_t(flat->colour) : 0;
}

KANVO_EXPRESSION(ExpFillDataColorA) {
    ExpressionCall call(rd, paramHandle);
    const GradientColours colours = ColoursOf(FindFill(*rd->fills, call.String()));
    // Works for both gradient kinds; every other case gives 0.
    return colours.a ? int32_t(*colours.a) : 0;
}

KANVO_EXPRESSION(ExpFillDataColorB) {
    ExpressionCall call(rd, paramHandle);
    const GradientColours colours = ColoursOf(FindFill(*rd->fills, call.String()));
    return colours.b ? int32_t(*colours.b) : 0;
}

KANVO_EXPRESSION(ExpFillDataImage) {
    ExpressionCall call(rd, paramHandle);
    FillEntry* entry = FindFill(*rd->fills, call.String(), kTiledImageFill);
    // A stored index of 0 looks the same as a missing name.
    return entry ? entry->imageIndex : 0;
}
