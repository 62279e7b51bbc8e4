// The host's image filters listed for a game: E28 to E32 and E35. They read
// the filter manager and change nothing; an index outside the list gives
// 0, or the constant empty string.
#include <string>

#include "ace/routines.h"
#include "io/file_worker.h"
#include "mmfs2/mmfs2.h"

namespace {

bool FilterIndexValid(RunData* rd, int32_t index) {
    return index >= 0 && index < GetFilterCount(FilterManagerOf(rd));
}

// A string of a filter that is there, in string space even when it is empty
// (only an index outside gives the constant empty string).
int32_t ReturnFilterString(RunData* rd, const char* text) {
    if (text && *text) return ReturnString(rd, text);
    char* space = StringSpace(rd, 1);
    if (space) *space = '\0';
    MarkStringResult(rd);
    return reinterpret_cast<int32_t>(space ? space : "");
}

// Entries of a filter's extension list, up to its null terminator.
int32_t ExtensionCount(const char* const* extensions) {
    int32_t count = 0;
    while (extensions[count]) ++count;
    return count;
}

}  // namespace

KANVO_EXPRESSION(ExpFilterCount) {
    (void)paramHandle;
    return GetFilterCount(FilterManagerOf(rd));
}

KANVO_EXPRESSION(ExpFilter) {
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    if (!FilterIndexValid(rd, index)) return ReturnString(rd, "");
    return ReturnFilterString(rd, GetFilterName(FilterManagerOf(rd), index));
}

// Both indexes are read before either is checked.
KANVO_EXPRESSION(ExpFilterExt) {
    ExpressionCall call(rd, paramHandle);
    const int32_t filter = call.Int();
    const int32_t extension = call.Int();
    if (!FilterIndexValid(rd, filter)) return ReturnString(rd, "");
    const char* const* extensions = GetFilterExtensions(FilterManagerOf(rd), filter);
    if (extension < 0 || extension >= ExtensionCount(extensions)) return ReturnString(rd, "");
    return ReturnFilterString(rd, extensions[extension]);
}

KANVO_EXPRESSION(ExpFilterExtCount) {
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    if (!FilterIndexValid(rd, index)) return 0;
    return ExtensionCount(GetFilterExtensions(FilterManagerOf(rd), index));
}

// The host's inspector's answer, passed on as it is.
KANVO_EXPRESSION(ExpFilterCanSave) {
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    if (!FilterIndexValid(rd, index)) return 0;
    ImageFilterInspector inspector(FilterManagerOf(rd));
    if (!inspector.UseFilterIndex(index)) return 0;
    return inspector.CanSave();
}

// A file-dialog pattern: "*.png;*.PNG"; empty for a filter without extensions.
KANVO_EXPRESSION(ExpFilterAllExts) {
    ExpressionCall call(rd, paramHandle);
    const int32_t index = call.Int();
    if (!FilterIndexValid(rd, index)) return ReturnString(rd, "");
    const char* const* extensions = GetFilterExtensions(FilterManagerOf(rd), index);
    std::string pattern;
    for (int32_t i = 0; extensions[i]; ++i) {
        if (i > 0) pattern += ';';
        pattern += "*.";
        pattern += extensions[i];
    }
    return ReturnFilterString(rd, pattern.c_str());
}
