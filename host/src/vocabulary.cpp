/*
 * Asks a plugin for its conditions, actions and expressions and keeps the answers in one list per
 * kind, indexed by entry number. Read fills the lists in a single pass, and Find then serves
 * lookups from them without going back to the plugin. ParamTypeName turns a stored type code into
 * a word.
 */
#include "host/vocabulary.h"

namespace host {

Vocabulary Vocabulary::Read(const Plugin& plugin) {
    Vocabulary vocabulary;
    for (AceKind kind : {AceKind::Condition, AceKind::Action, AceKind::Expression}) {
        std::vector<AceInfo>& list = vocabulary.lists_[int(kind)];
        const int32_t count = plugin.Count(kind);
        list.resize(size_t(count));
        for (int32_t n = 0; n < count; ++n) {
            AceInfo& info = list[size_t(n)];
            info.kind = kind;
            info.number = n;
            std::optional<InfoRecord> record = plugin.Info(kind, n);
            // An entry without a record keeps its slot, with kind and number set and described
            // left false, so later entries still sit at their own index.
            if (!record) continue;
            info.described = true;
            vocabulary.described_ = true;
            info.menuId = record->menuId();
            info.flags = record->flags;
            info.paramTypes.assign(record->paramTypes.begin(), record->paramTypes.end());
            info.titleIds.assign(record->titleIds.begin(), record->titleIds.end());
            info.text = plugin.Text(kind, n);
            for (int32_t p = 0; p < info.ParamCount(); ++p) {
                info.paramTitles.push_back(plugin.ParamTitle(kind, n, p));
            }
        }
    }
    return vocabulary;
}

// A non-null result may still be an undescribed entry. It points into this vocabulary's list, so
// it must not outlive it.
const AceInfo* Vocabulary::Find(AceKind kind, int32_t number) const {
    const std::vector<AceInfo>& list = lists_[int(kind)];
    if (number < 0 || size_t(number) >= list.size()) return nullptr;
    return &list[size_t(number)];
}

const char* ParamTypeName(AceKind kind, uint16_t type) {
    // Expressions have their own type constants, so pass the kind the code came from.
    if (kind == AceKind::Expression) {
        return type == kExpTypeString ? "string" : type == kExpTypeInteger ? "integer" : "unknown";
    }
    switch (type) {
        case kTypeObject:
            return "object";
        case kTypeNumber:
            return "number";
        case kTypeComparison:
            return "comparison";
        case kTypeColour:
            return "colour";
        case kTypeOptions:
            return "options";
        case kTypeString:
            return "string";
        case kTypeFileName:
            return "file name";
        default:
            return "unknown";
    }
}

}  // namespace host
