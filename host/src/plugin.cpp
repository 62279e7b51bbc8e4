/*
 * Loads an extension DLL and wraps its exported routines as methods of one object. Load opens the
 * module, checks its identity string, then has Bind resolve the exports and ask the extension to
 * fill an info record, which is unpacked into counts and jump tables. Queries for records and
 * texts check their numbers against those counts before they call into the DLL, while the run-time
 * calls go straight through. String and resource lookups need the module handle alone, so they
 * work before Bind has run. Resource spans point into the module's memory and end with the Plugin.
 */
#include "host/plugin.h"

#include <cstring>

namespace host {

namespace {

using GetInfosFn = int32_t(KANVO_STDCALL*)(int32_t query);
using GetRunObjectInfosFn = int32_t(KANVO_STDCALL*)(void* hostContext, void* infos);
using GetRunObjectDataSizeFn = int32_t(KANVO_STDCALL*)(void* runHeader, void* editData);
using CreateRunObjectFn = int32_t(KANVO_STDCALL*)(void* runData, void* editData, void* creation);
using DestroyRunObjectFn = int32_t(KANVO_STDCALL*)(void* runData, int32_t flag);
using HandleRunObjectFn = int32_t(KANVO_STDCALL*)(void* runData);
using GetRunObjectKanvoFn = HostImage*(KANVO_STDCALL*)(void* runData);
using GetCollisionMaskFn = uint8_t*(KANVO_STDCALL*)(void* runData, uint32_t flags);
using EnumEltsFn = int32_t(KANVO_STDCALL*)(void* hostContext, void* editData,
                                           EnumEltsRoutine enumerate, EnumEltsRoutine undo,
                                           int32_t value1, int32_t value2);
using GetInfoRecordFn = const uint16_t*(KANVO_STDCALL*)(void* hostContext, int32_t number);
using GetStringFn = void(KANVO_STDCALL*)(void* hostContext, int16_t number, char* buffer,
                                         int16_t sizeBytes);
using GetTitleFn = void(KANVO_STDCALL*)(void* hostContext, int16_t number, int16_t param,
                                        char* buffer, int16_t sizeBytes);

constexpr size_t kHostContextBytes = 256;
// An int16_t because the extension's text routines take the buffer size in that type.
constexpr int16_t kTextBufferBytes = 1024;

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment for T. The
// caller must make sure that sizeof(T) bytes exist at the offset.
template <typename T>
T ReadAt(const uint8_t* bytes, size_t offset) {
    T value;
    memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Each DWORD packs two parts, the more significant in its upper half: high 0x00020005 with low
// 0x0001000A gives 2, 5, 1, 10.
VersionNumber SplitVersion(DWORD high, DWORD low) {
    return {uint16_t(high >> 16), uint16_t(high & 0xFFFF), uint16_t(low >> 16),
            uint16_t(low & 0xFFFF)};
}

// A null error means that the caller does not want the text.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// Bind leaves the first seven slots non-null or fails; the rest stay null when the extension lacks
// the export, so their callers must test them. The three arrays are indexed by int(AceKind), which
// has to agree with the order condition, action, expression used in Bind.
struct Plugin::EntryPoints {
    GetInfosFn getInfos = nullptr;
    GetRunObjectInfosFn getRunObjectInfos = nullptr;
    GetRunObjectDataSizeFn getRunObjectDataSize = nullptr;
    CreateRunObjectFn createRunObject = nullptr;
    DestroyRunObjectFn destroyRunObject = nullptr;
    HandleRunObjectFn handleRunObject = nullptr;
    GetRunObjectKanvoFn getRunObjectKanvo = nullptr;
    GetCollisionMaskFn getCollisionMask = nullptr;
    EnumEltsFn enumElts = nullptr;
    GetInfoRecordFn infoRecord[3] = {};
    GetStringFn text[3] = {};
    GetTitleFn title[3] = {};  // conditions, actions: titles; expressions: GetExpressionParam
};

// On each failure the unique_ptr destroys the half-built Plugin, whose destructor releases the
// module if one was loaded. A caller therefore gets either a fully bound object or null.
std::unique_ptr<Plugin> Plugin::Load(const std::string& path, std::string* error) {
    std::unique_ptr<Plugin> plugin(new Plugin);
    plugin->path_ = path;
    plugin->module_ = LoadLibraryA(path.c_str());
    if (!plugin->module_) {
        SetError(error, "cannot load " + path);
        return nullptr;
    }
    // An extension says what it is in string 1 before anything else is asked.
    if (plugin->String(1) != "MF2") {
        SetError(error, path + " is not an extension: string 1 is not \"MF2\"");
        return nullptr;
    }
    if (!plugin->Bind(error)) return nullptr;
    return plugin;
}

// The handle is null when LoadLibraryA failed in Load. Pointers to the module's routines and
// resources must not be used after this.
Plugin::~Plugin() {
    if (module_) FreeLibrary(module_);
}

// Gives null for a name the module does not export, which is how Bind tells missing entry points
// from present ones.
void* Plugin::Proc(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(module_, name));
}

bool Plugin::Bind(std::string* error) {
    entries_ = std::make_unique<EntryPoints>();
    EntryPoints& e = *entries_;
    std::string missing;
    // The slot's own type supplies the cast, so one lambda serves every signature. Missing names
    // are gathered instead of stopping at the first, so the error lists them together, as in
    // "GetInfos, HandleRunObject".
    auto need = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(Proc(name));
        if (!slot) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    auto may = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(Proc(name));
    };
    need(e.getInfos, "GetInfos");
    need(e.getRunObjectInfos, "GetRunObjectInfos");
    need(e.getRunObjectDataSize, "GetRunObjectDataSize");
    need(e.createRunObject, "CreateRunObject");
    need(e.destroyRunObject, "DestroyRunObject");
    need(e.handleRunObject, "HandleRunObject");
    need(e.getRunObjectKanvo, "GetRunObjectKanvo");
    may(e.getCollisionMask, "GetRunObjectCollisionMask");
    may(e.enumElts, "EnumElts");
    may(e.infoRecord[0], "GetConditionInfos");
    may(e.infoRecord[1], "GetActionInfos");
    may(e.infoRecord[2], "GetExpressionInfos");
    may(e.text[0], "GetConditionString");
    may(e.text[1], "GetActionString");
    may(e.text[2], "GetExpressionString");
    may(e.title[0], "GetConditionTitle");
    may(e.title[1], "GetActionTitle");
    may(e.title[2], "GetExpressionParam");
    // Has to come before the call below, which goes through one of the required pointers.
    if (!missing.empty()) {
        SetError(error, path_ + " lacks the entry points " + missing);
        return false;
    }

    hostContext_ = std::make_unique<uint8_t[]>(kHostContextBytes);
    memset(hostContext_.get(), 0, kHostContextBytes);
    // Bytes the extension leaves unwritten keep this fill value, so what is read below does not
    // depend on earlier contents.
    rawInfos_.fill(kInfoRecordFill);
    if (e.getRunObjectInfos(HostContext(), rawInfos_.data()) == 0) {
        SetError(error, path_ + ": GetRunObjectInfos refused");
        return false;
    }
    // The record is read at fixed byte offsets. The three table pointers lie four bytes apart, so
    // the layout holds for 32-bit pointers; the last field, a word at 32, ends the part read here
    // at 34 bytes.
    const uint8_t* raw = rawInfos_.data();
    infos_.conditionJumps = ReadAt<void* const*>(raw, 0);
    infos_.actionJumps = ReadAt<void* const*>(raw, 4);
    infos_.expressionJumps = ReadAt<void* const*>(raw, 8);
    infos_.conditionCount = ReadAt<uint16_t>(raw, 12);
    infos_.actionCount = ReadAt<uint16_t>(raw, 14);
    infos_.expressionCount = ReadAt<uint16_t>(raw, 16);
    infos_.editDataSize = ReadAt<uint16_t>(raw, 18);
    infos_.optionFlags = ReadAt<uint32_t>(raw, 20);
    infos_.byte24 = ReadAt<uint8_t>(raw, 24);
    infos_.byte25 = ReadAt<uint8_t>(raw, 25);
    infos_.word26 = ReadAt<uint16_t>(raw, 26);
    infos_.identifier = ReadAt<uint32_t>(raw, 28);
    infos_.word32 = ReadAt<uint16_t>(raw, 32);
    // All three tables are required, even for a kind whose count is 0. JumpTableEntry relies on
    // this and does not test the table it picks.
    if (!infos_.conditionJumps || !infos_.actionJumps || !infos_.expressionJumps) {
        SetError(error, path_ + ": the info record holds no jump tables");
        return false;
    }
    return true;
}

// ---- Resources ------------------------------------------------------------------

std::string Plugin::String(uint32_t id) const {
    char buffer[kTextBufferBytes];
    // LoadStringA returns the length without the terminator and cuts longer strings to fit the
    // buffer. It returns 0 for a missing string, so the caller sees that the same way as an empty
    // one.
    int length = LoadStringA(module_, id, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

// The span views the module's own copy of the resource: nothing is allocated and nothing needs
// freeing. A missing, unloadable or zero-length resource gives an empty span.
std::span<const uint8_t> Plugin::Resource(LPCSTR type, uint32_t id) const {
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (!found) return {};
    DWORD size = SizeofResource(module_, found);
    auto data = static_cast<const uint8_t*>(LockResource(LoadResource(module_, found)));
    if (!data || size == 0) return {};
    return {data, size_t(size)};
}

// A version resource is a VS_VERSIONINFO block: its length, the length of its
// value, its type, the key "VS_VERSION_INFO" in UTF-16 and, at the next
// 32-bit boundary, the value: the fixed part. Its children (the strings)
// follow.
std::optional<VersionInfo> Plugin::Version() const {
    std::span<const uint8_t> block = Resource(RT_VERSION, 1);
    static const char16_t kKey[] = u"VS_VERSION_INFO";
    // The key follows three 16-bit words, so it starts at 6. Its 15 characters and terminator take
    // 32 bytes, ending at 38, and the next 32-bit boundary is 40.
    constexpr size_t kKeyAt = 6, kValueAt = 40;
    // Makes sure the fixed part lies wholly inside the block, so the reads and the key comparison
    // below stay within it.
    if (block.size() < kValueAt + sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
    const uint16_t length = ReadAt<uint16_t>(block.data(), 0);
    const uint16_t valueLength = ReadAt<uint16_t>(block.data(), 2);
    // The stated length may be less than the resource's size but not more. The value must be
    // exactly one VS_FIXEDFILEINFO, since it is copied whole below.
    if (length > block.size() || valueLength != sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
    // sizeof kKey counts the terminator, so a longer key with the same beginning does not match.
    if (memcmp(block.data() + kKeyAt, kKey, sizeof kKey) != 0) return std::nullopt;
    VS_FIXEDFILEINFO fixed;
    memcpy(&fixed, block.data() + kValueAt, sizeof fixed);
    if (fixed.dwSignature != 0xFEEF04BD) return std::nullopt;
    return VersionInfo{SplitVersion(fixed.dwFileVersionMS, fixed.dwFileVersionLS),
                       SplitVersion(fixed.dwProductVersionMS, fixed.dwProductVersionLS)};
}

// ---- Library-wide entry points -------------------------------------------------------

int32_t Plugin::GetInfos(int32_t query) const {
    return entries_->getInfos(query);
}

int32_t Plugin::EnumElts(EditData* edit, EnumEltsRoutine enumerate, EnumEltsRoutine undo,
                         int32_t value1, int32_t value2) const {
    // The entry point is optional; without it the result is 0, as if the call had returned that
    // itself.
    if (!entries_->enumElts) return 0;
    return entries_->enumElts(HostContext(), edit, enumerate, undo, value1, value2);
}

// Probing number 0 of each kind is enough: Info gives nothing when the export is missing, the
// count is 0 or the routine returns null. One described kind makes the answer true.
bool Plugin::DescribesVocabulary() const {
    return Info(AceKind::Condition, 0).has_value() || Info(AceKind::Action, 0).has_value() ||
           Info(AceKind::Expression, 0).has_value();
}

// ---- Vocabulary -----------------------------------------------------------------------

int32_t Plugin::Count(AceKind kind) const {
    switch (kind) {
        case AceKind::Condition:
            return infos_.conditionCount;
        case AceKind::Action:
            return infos_.actionCount;
        case AceKind::Expression:
            return infos_.expressionCount;
    }
    return 0;
}

void* Plugin::JumpTableEntry(AceKind kind, int32_t number) const {
    if (number < 0 || number > Count(kind)) return nullptr;
    void* const* table = kind == AceKind::Condition ? infos_.conditionJumps
                         : kind == AceKind::Action  ? infos_.actionJumps
                                                    : infos_.expressionJumps;
    return table[number];
}

// The record is a run of 16-bit words: number, flags, parameter count n, then n parameter types
// and n title ids. With n = 2 the types are words 3 and 4 and the titles words 5 and 6. The result
// only views the memory the extension returned, so it is valid no longer than that memory.
std::optional<InfoRecord> Plugin::Info(AceKind kind, int32_t number) const {
    GetInfoRecordFn routine = entries_->infoRecord[int(kind)];
    if (!routine || number < 0 || number >= Count(kind)) return std::nullopt;
    const uint16_t* words = routine(HostContext(), number);
    if (!words) return std::nullopt;
    InfoRecord record;
    record.words = words;
    record.number = words[0];
    record.flags = words[1];
    const uint16_t paramCount = words[2];
    record.paramTypes = {words + 3, paramCount};
    record.titleIds = {words + 3 + paramCount, paramCount};
    return record;
}

std::string Plugin::Text(AceKind kind, int32_t number) const {
    GetStringFn routine = entries_->text[int(kind)];
    if (!routine || number < 0 || number >= Count(kind)) return {};
    // Zeroed so that a routine that writes nothing yields an empty string.
    char buffer[kTextBufferBytes] = {};
    routine(HostContext(), int16_t(number), buffer, kTextBufferBytes);
    // Ends the text even if the routine filled the whole buffer without a terminator.
    buffer[kTextBufferBytes - 1] = '\0';
    return buffer;
}

std::string Plugin::ParamTitle(AceKind kind, int32_t number, int32_t param) const {
    GetTitleFn routine = entries_->title[int(kind)];
    // The upper limit on param keeps the cast to int16_t below from turning it negative: 0x8000
    // would arrive as -32768.
    if (!routine || number < 0 || number >= Count(kind) || param < 0 || param > 0x7FFF) return {};
    char buffer[kTextBufferBytes] = {};
    routine(HostContext(), int16_t(number), int16_t(param), buffer, kTextBufferBytes);
    buffer[kTextBufferBytes - 1] = '\0';
    return buffer;
}

// ---- Run-time entry points ----------------------------------------------------------

int32_t Plugin::RunDataSize(void* runHeader, void* editData) const {
    // Called without a null test, like the other required entry points, because Load returns no
    // Plugin whose Bind failed.
    return entries_->getRunObjectDataSize(runHeader, editData);
}
int32_t Plugin::CreateRunObject(void* runData, void* editData, void* creation) const {
    return entries_->createRunObject(runData, editData, creation);
}
int32_t Plugin::DestroyRunObject(void* runData, int32_t flag) const {
    return entries_->destroyRunObject(runData, flag);
}
int32_t Plugin::HandleRunObject(void* runData) const {
    return entries_->handleRunObject(runData);
}
HostImage* Plugin::GetRunObjectKanvo(void* runData) const {
    return entries_->getRunObjectKanvo(runData);
}
uint8_t* Plugin::GetRunObjectCollisionMask(void* runData, uint32_t flags) const {
    // An extension without this optional export gives null, which the caller cannot tell from a
    // null returned by the routine.
    return entries_->getCollisionMask ? entries_->getCollisionMask(runData, flags) : nullptr;
}

}  // namespace host
