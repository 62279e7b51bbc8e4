/*
 * Keeps the named fill entries and readies them for drawing. Lookups hand out plain pointers to
 * entries the map owns, so such a pointer must not be used after StoreFill replaces that name or
 * DeleteFill or FreeFillRegistry removes it. ResolveFills turns names into entries and gives tiled
 * fills their current image.
 */
#include "fill/fill_registry.h"

#include "images/image_list.h"

FillEntry* FindFill(FillRegistry& registry, std::string_view name) {
    const auto found = registry.entries.find(name);
    return found == registry.entries.end() ? nullptr : found->second.get();
}

FillEntry* FindFill(FillRegistry& registry, std::string_view name, int32_t kind) {
    FillEntry* entry = FindFill(registry, name);
    return entry && entry->kind == kind ? entry : nullptr;
}

void StoreFill(FillRegistry& registry, std::string_view name, std::unique_ptr<FillEntry> entry) {
    const auto found = registry.entries.find(name);
    if (found != registry.entries.end()) {
        found->second = std::move(entry);  // the old fill object goes with its entry
        return;
    }
    // Only a new name needs its own key string; replacing keeps the existing key.
    registry.entries.emplace(std::string(name), std::move(entry));
}

void DeleteFill(FillRegistry& registry, std::string_view name) {
    const auto found = registry.entries.find(name);
    if (found != registry.entries.end()) registry.entries.erase(found);
}

void FreeFillRegistry(FillRegistry* registry) {
    if (!registry) return;
    for (auto& [name, entry] : registry->entries) {
        // The fill object goes before the entry that holds it.
        entry->fill.reset();
        entry.reset();
    }
    delete registry;
}

HostImage* UsableFillImage(const RunData* rd, int32_t index) {
    return ImageWithPixelsAt(rd->images, index);
}

namespace {

// One name of the resolution: false only for a tiled fill whose image can't
// be used.
bool ResolveOne(RunData* rd, std::string_view name, bool& wanted, FillEntry*& entry) {
    if (!wanted) return true;
    entry = FindFill(*rd->fills, name);
    if (!entry) {
        // A missing name only drops this part of the drawing, so it still counts as success.
        wanted = false;
        return true;
    }
    if (!entry->usesImage) return true;
    HostImage* image = UsableFillImage(rd, entry->imageIndex);
    if (!image) return false;
    if (entry->kind == kTiledImageFill)
        static_cast<CFillMosaic*>(entry->fill.get())->source = image;
    return true;
}

}  // namespace

bool ResolveFills(RunData* rd, std::string_view fillName, std::string_view outlineName,
                  ResolvedFills& fills) {
    // When the fill fails, the outline's flag and pointer stay as the caller set them.
    if (!ResolveOne(rd, fillName, fills.hasFill, fills.fill)) return false;
    return ResolveOne(rd, outlineName, fills.hasOutline, fills.outline);
}
