// The registry of named fill data: each name owns one entry, each entry one
// fill object. Names are byte strings, ordered byte by byte as unsigned
// values (a name before every longer name it begins), the order FillData$(
// lists them in; the empty name is never stored.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/fill_data.h"
#include "shell/run_data.h"

// The kinds of fill data, by the codes stored games know them by.
enum FillKind : int32_t {
    kColourFill = 1,          // CFillFlat
    kLinearGradientFill = 2,  // CFillDirEx
    kTiledImageFill = 3,      // CFillMosaic over an image of the list
    kRadialGradientFill = 5,  // CFillRadial
};

struct FillEntry {
    int32_t kind = 0;
    int32_t imageIndex = 0;  // the source image's index, for a tiled fill
    FillPointer<> fill;      // released through its table
    uint8_t usesImage = 0;   // 1 for a tiled fill: the index is checked before drawing
};

struct FillRegistry {
    // std::string orders bytes as unsigned values, shorter prefixes first.
    std::map<std::string, std::unique_ptr<FillEntry>, std::less<>> entries;
};

// The entry of `name`, or null.
FillEntry* FindFill(FillRegistry& registry, std::string_view name);
// The entry of `name` when it is of `kind`, or null.
FillEntry* FindFill(FillRegistry& registry, std::string_view name, int32_t kind);
// Stores `entry` under `name` (not empty), releasing the fill data that had
// the name before. Throws std::bad_alloc without memory, leaving the
// registry as it was.
void StoreFill(FillRegistry& registry, std::string_view name, std::unique_ptr<FillEntry> entry);
// Releases the fill data of `name`, if any.
void DeleteFill(FillRegistry& registry, std::string_view name);
// Destroys every fill object and entry in key order, then the registry.
void FreeFillRegistry(FillRegistry* registry);

// The image a tiled fill's index designates, when it can be used: a valid
// index and an image with pixels. Null otherwise.
HostImage* UsableFillImage(const RunData* rd, int32_t index);

// Turning the names of a shape's fill and outline into fill entries before
// drawing. `hasFill` and `hasOutline` say which are wanted; a name the
// registry doesn't hold clears its flag. A tiled fill whose image index no
// longer designates a usable image fails the whole resolution (false);
// otherwise its fill object is set to tile the image now at the index.
struct ResolvedFills {
    bool hasFill = false, hasOutline = false;
    FillEntry* fill = nullptr;     // when hasFill is still set
    FillEntry* outline = nullptr;  // when hasOutline is still set
};
bool ResolveFills(RunData* rd, std::string_view fillName, std::string_view outlineName,
                  ResolvedFills& fills);
