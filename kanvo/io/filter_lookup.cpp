#include "io/filter_lookup.h"

#include <cstring>

#include "mmfs2/mmfs2.h"

namespace {

char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameWithoutCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (Folded(*a) != Folded(*b)) return false;
    }
    return *a == *b;
}

}  // namespace

uint32_t FindFilterForExtension(ImageFilterManager* manager, const char* name,
                                bool nameIsExtension) {
    if (!name) return 0;
    const char* extension = name;
    if (!nameIsExtension) {
        // Scanned from the last character towards the first.
        const char* dot = strrchr(name, '.');
        if (!dot) return 0;
        extension = dot + 1;
    }
    const int32_t count = GetFilterCount(manager);
    for (int32_t index = 0; index < count; ++index) {
        for (const char* const* entry = GetFilterExtensions(manager, index); *entry; ++entry) {
            if (!SameWithoutCase(*entry, extension)) continue;
            // The first equal entry ends this filter's list; a filter without
            // an identifier lets the search go on.
            const uint32_t identifier = GetFilterIdentifier(manager, index);
            if (identifier != 0) return identifier;
            break;
        }
    }
    return 0;
}
