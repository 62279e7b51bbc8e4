// What the host knows of an extension's vocabulary: for every condition,
// action and expression, by number, its flags, parameter types, display text
// and parameter titles.
//
// The real host learns these at edit time from the editor plug-in and stores
// them with the game's events; the run-time plug-in describes nothing. So a
// vocabulary is read from the editor plug-in (GetConditionInfos and its kin,
// GetConditionString and its kin), and a frame running the run-time plug-in
// is handed the vocabulary the editor plug-in described. Entries a library
// does not describe stay `described == false`: the engine then takes
// parameter types from the parameters it is given and treats no condition as
// raised by the object.
#pragma once

#include <string>
#include <vector>

#include "host/plugin.h"

namespace host {

// Parameter type codes of conditions and actions.
constexpr uint16_t kTypeObject = 1;
constexpr uint16_t kTypeNumber = 22;
constexpr uint16_t kTypeComparison = 23;
constexpr uint16_t kTypeColour = 24;
constexpr uint16_t kTypeOptions = 43;
constexpr uint16_t kTypeString = 45;
constexpr uint16_t kTypeFileName = 63;
// Parameter type codes of expressions.
constexpr uint16_t kExpTypeInteger = 1;
constexpr uint16_t kExpTypeString = 3;
// Expression flags.
constexpr uint16_t kExpFlagString = 1;

struct AceInfo {
    AceKind kind = AceKind::Condition;
    int32_t number = 0;
    bool described = false;
    uint16_t menuId = 0;
    uint16_t flags = 0;
    std::vector<uint16_t> paramTypes;
    std::vector<uint16_t> titleIds;
    std::string text;  // as registered: %o, %0... unexpanded
    std::vector<std::string> paramTitles;

    int32_t ParamCount() const { return int32_t(paramTypes.size()); }
    // A condition the object raises itself: true only when raised.
    bool RaisedByObject() const { return kind == AceKind::Condition && described && flags == 0; }
    // An expression whose result is a string.
    bool ReturnsString() const {
        return kind == AceKind::Expression && described && (flags & kExpFlagString);
    }
    // The last parameter is a comparison the host makes.
    bool EndsWithComparison() const {
        return !paramTypes.empty() && paramTypes.back() == kTypeComparison;
    }
};

class Vocabulary {
public:
    Vocabulary() = default;
    // Every entry the library's info record counts, described as far as the
    // library describes it.
    static Vocabulary Read(const Plugin& plugin);

    const std::vector<AceInfo>& Of(AceKind kind) const { return lists_[int(kind)]; }
    const std::vector<AceInfo>& Conditions() const { return Of(AceKind::Condition); }
    const std::vector<AceInfo>& Actions() const { return Of(AceKind::Action); }
    const std::vector<AceInfo>& Expressions() const { return Of(AceKind::Expression); }
    // Null outside the counts.
    const AceInfo* Find(AceKind kind, int32_t number) const;
    bool Described() const { return described_; }

private:
    std::vector<AceInfo> lists_[3];
    bool described_ = false;
};

// "number", "comparison", ... for listings and messages.
const char* ParamTypeName(AceKind kind, uint16_t type);

}  // namespace host
