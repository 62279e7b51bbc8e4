#include "fill/fill_registry.h"

#include "sdk/fill_data.h"

void FreeFillRegistry(FillRegistry* registry) {
    if (!registry) return;
    for (auto& [name, entry] : registry->entries) {
        delete entry->fill;
        delete entry;
    }
    delete registry;
}
