// One loaded extension library, seen the way the host application sees it:
// a file loaded by path, recognised by its string resource 1, reached only
// through entry points found by name, and described by the info record that
// GetRunObjectInfos fills.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "sdk/edit_data.h"
#include "sdk/host_image.h"
#include "sdk/run_object_infos.h"
#include "winapi/windows.h"

namespace host {

// The info record as read back from its fixed offsets.
struct ObjectInfos {
    void* const* conditionJumps = nullptr;   // +0
    void* const* actionJumps = nullptr;      // +4
    void* const* expressionJumps = nullptr;  // +8
    uint16_t conditionCount = 0;             // +12
    uint16_t actionCount = 0;                // +14
    uint16_t expressionCount = 0;            // +16
    uint16_t editDataSize = 0;               // +18
    uint32_t optionFlags = 0;                // +20
    uint8_t byte24 = 0;                      // +24
    uint8_t byte25 = 0;                      // +25
    uint16_t word26 = 0;                     // +26
    uint32_t identifier = 0;                 // +28
    uint16_t word32 = 0;                     // +32
};

// The host fills the record with this byte before the call, so a field the
// library leaves alone can be told from one it wrote.
constexpr uint8_t kInfoRecordFill = 0xA5;

struct VersionNumber {
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
    bool operator==(const VersionNumber&) const = default;
};
struct VersionInfo {
    VersionNumber file;
    VersionNumber product;
};

// An entry's info record as the editor side hands it out (from word 2 on):
// number, flags, parameter types, parameter title identifiers.
struct InfoRecord {
    const uint16_t* words = nullptr;  // the library's own words, from word 2
    uint16_t number = 0;
    uint16_t flags = 0;
    std::span<const uint16_t> paramTypes;
    std::span<const uint16_t> titleIds;
    // Words 0 and 1, which lie before the returned address.
    uint16_t menuId() const { return words[-2]; }
    uint16_t menuIdAgain() const { return words[-1]; }
};

enum class AceKind { Condition, Action, Expression };

class Plugin {
public:
    // Loads the library at `path`; null with a reason in `error` when it is
    // not a loadable extension (no file, string 1 not "MF2", an entry point
    // missing, GetRunObjectInfos refusing).
    static std::unique_ptr<Plugin> Load(const std::string& path, std::string* error = nullptr);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::string& Path() const { return path_; }
    HMODULE Module() const { return module_; }
    // Any export by its plain name, or null.
    void* Proc(const char* name) const;

    // ---- Resources --------------------------------------------------------------
    // String resource `id`, empty when absent.
    std::string String(uint32_t id) const;
    // The bytes of resource `id` of `type` (RT_RCDATA, ...); empty when absent.
    std::span<const uint8_t> Resource(LPCSTR type, uint32_t id) const;
    std::optional<VersionInfo> Version() const;

    // ---- Library-wide entry points -------------------------------------------------
    int32_t GetInfos(int32_t query) const;
    const ObjectInfos& Infos() const { return infos_; }
    // The record bytes as GetRunObjectInfos left them.
    std::span<const uint8_t> RawInfos() const { return rawInfos_; }
    int32_t EnumElts(EditData* edit, EnumEltsRoutine enumerate, EnumEltsRoutine undo,
                     int32_t value1, int32_t value2) const;
    // True for the editor plug-in: it describes its vocabulary.
    bool DescribesVocabulary() const;

    // ---- Vocabulary ---------------------------------------------------------------
    int32_t Count(AceKind kind) const;
    // Jump table element `number` (0 to Count, the last being the end marker).
    void* JumpTableEntry(AceKind kind, int32_t number) const;
    // The info record of a registered entry; nullopt outside the counts (the
    // library's walk has no end test, so the host never asks past them) or
    // when the library hands out none.
    std::optional<InfoRecord> Info(AceKind kind, int32_t number) const;
    // The registered display text (GetConditionString and its kin), empty
    // when the library gives none.
    std::string Text(AceKind kind, int32_t number) const;
    // The title of parameter `param` of an entry, empty when none is given.
    std::string ParamTitle(AceKind kind, int32_t number, int32_t param) const;

    // ---- Run-time entry points ----------------------------------------------------
    int32_t RunDataSize(void* runHeader = nullptr, void* editData = nullptr) const;
    int32_t CreateRunObject(void* runData, void* editData, void* creation) const;
    int32_t DestroyRunObject(void* runData, int32_t flag) const;
    int32_t HandleRunObject(void* runData) const;
    HostImage* GetRunObjectKanvo(void* runData) const;
    uint8_t* GetRunObjectCollisionMask(void* runData, uint32_t flags) const;

    // The host context handed to entry points that take one.
    void* HostContext() const { return hostContext_.get(); }

private:
    Plugin() = default;
    bool Bind(std::string* error);

    std::string path_;
    HMODULE module_ = nullptr;
    ObjectInfos infos_;
    std::array<uint8_t, sizeof(RunObjectInfos)> rawInfos_{};
    std::unique_ptr<uint8_t[]> hostContext_;
    struct EntryPoints;
    std::unique_ptr<EntryPoints> entries_;
};

}  // namespace host
