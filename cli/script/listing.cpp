// `kanvo vocabulary`: everything the plug-in registers, by number.
#include <sstream>

#include "kvs/script.h"

namespace kvs {

std::string VocabularyListing(const host::Vocabulary& vocabulary) {
    std::ostringstream out;
    const struct {
        host::AceKind kind;
        const char* title;
        char letter;
    } kinds[] = {{host::AceKind::Condition, "Conditions", 'C'},
                 {host::AceKind::Action, "Actions", 'A'},
                 {host::AceKind::Expression, "Expressions", 'E'}};
    for (const auto& k : kinds) {
        out << k.title << " (" << vocabulary.Of(k.kind).size() << ")\n";
        for (const host::AceInfo& info : vocabulary.Of(k.kind)) {
            std::string number = std::string(1, k.letter) + std::to_string(info.number);
            number.resize(6, ' ');
            out << "  " << number;
            if (!info.described) {
                out << "(not described)\n";
                continue;
            }
            if (k.kind == host::AceKind::Expression) {
                // As written in a script: Object.Name(parameters).
                out << info.text;
                for (int32_t p = 0; p < info.ParamCount(); ++p) {
                    out << (p ? ", " : "") << info.paramTitles[size_t(p)];
                }
                out << (info.ReturnsString() ? ")  -> string" : ")  -> integer") << "\n";
                for (int32_t p = 0; p < info.ParamCount(); ++p) {
                    out << "        " << info.paramTitles[size_t(p)] << ": "
                        << host::ParamTypeName(k.kind, info.paramTypes[size_t(p)]) << "\n";
                }
                continue;
            }
            out << info.text << "\n";
            for (int32_t p = 0; p < info.ParamCount(); ++p) {
                out << "        %" << (p < 10 ? char('0' + p) : char('A' + p - 10)) << " "
                    << host::ParamTypeName(k.kind, info.paramTypes[size_t(p)]);
                const std::string& title = info.paramTitles[size_t(p)];
                if (!title.empty()) out << " \"" << title << "\"";
                out << "\n";
            }
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace kvs
