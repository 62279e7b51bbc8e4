// Modules and resources: dlopen underneath, the loader's DllMain call on top.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "winapi/windows.h"

namespace {

using DllMainRoutine = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

// DllMain is optional: a module that doesn't export it loads and unloads without the call.
void CallDllMain(HMODULE module, DWORD reason) {
    if (auto entry = reinterpret_cast<DllMainRoutine>(dlsym(module, "DllMain"))) {
        entry(module, reason, nullptr);
    }
}

// Windows attaches a module on its first load and detaches it on its last
// free; dlopen hands out the same handle each time, so count per handle.
std::mutex loadsMutex;
// Callers hold loadsMutex while they use the map. Being a local static, it is built on first use.
std::map<HMODULE, int>& LoadCounts() {
    static std::map<HMODULE, int> counts;
    return counts;
}

// Yields null for a null module and for one that doesn't export the table, so callers treat both
// as having no resources.
const Win32Resource* ResourceTable(HMODULE module) {
    if (!module) return nullptr;
    return static_cast<const Win32Resource*>(dlsym(module, "__win32_resources"));
}

}  // namespace

WINAPI_EXPORT HMODULE WINAPI LoadLibraryA(LPCSTR path) {
    if (!path) return nullptr;
    // As Windows appends ".dll" to a file name without an extension, the
    // stand-in appends this system's ".so".
    std::string file = path;
    // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole string is the
    // name. Dots in directories don't count: "a.b/foo" becomes "a.b/foo.so", while "foo.dll" stays
    // as it is.
    const size_t name = file.find_last_of('/') + 1;
    if (file.find('.', name) == std::string::npos) file += ".so";
    HMODULE module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    std::lock_guard<std::mutex> lock(loadsMutex);
    // A handle seen for the first time enters the map at 0, so only that load attaches; later ones
    // just raise the count.
    if (LoadCounts()[module]++ == 0) CallDllMain(module, DLL_PROCESS_ATTACH);
    return module;
}

WINAPI_EXPORT BOOL WINAPI FreeLibrary(HMODULE module) {
    if (!module) return FALSE;
    {
        // The inner scope releases the lock before dlclose, which may run the module's own
        // destructors.
        std::lock_guard<std::mutex> lock(loadsMutex);
        auto loaded = LoadCounts().find(module);
        if (loaded == LoadCounts().end()) return FALSE;  // not a handle of ours
        if (--loaded->second == 0) {
            // With the entry gone, a later load counts from 0 and attaches again. The detach call
            // has to come before dlclose, while the module's code is still mapped.
            LoadCounts().erase(loaded);
            CallDllMain(module, DLL_PROCESS_DETACH);
        }
    }
    return dlclose(module) == 0 ? TRUE : FALSE;
}

WINAPI_EXPORT DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR path, DWORD sizeBytes) {
    if (!path || sizeBytes == 0) return 0;
    std::string file;
    if (!module) {
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
        // readlink neither terminates nor reports a cut, so a completely filled buffer counts as
        // failure.
        if (length <= 0 || size_t(length) >= sizeof self) return 0;
        file.assign(self, size_t(length));
    } else {
        link_map* map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return 0;
        file = map->l_name;
    }
    // Cut to the buffer, terminated, as Windows does.
    const size_t copied = file.size() < sizeBytes ? file.size() : size_t(sizeBytes - 1);
    memcpy(path, file.data(), copied);
    path[copied] = '\0';
    // The terminator isn't counted: "/a/b/c" with sizeBytes 5 gives "/a/b" and returns 4.
    return DWORD(copied);
}

WINAPI_EXPORT FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

WINAPI_EXPORT HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    // An entry with a zero type ends the table.
    for (const Win32Resource* entry = ResourceTable(module); entry && entry->type; ++entry) {
        if (entry->type == type && entry->id == reinterpret_cast<ULONG_PTR>(name))
            return const_cast<Win32Resource*>(entry);
    }
    return nullptr;
}

WINAPI_EXPORT DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    return resource ? static_cast<const Win32Resource*>(resource)->sizeBytes : 0;
}

// The resource handle, already a pointer to the table entry, doubles as the data handle; nothing
// is allocated, and LockResource reads the data pointer from it.
WINAPI_EXPORT HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    return resource;
}

WINAPI_EXPORT LPVOID WINAPI LockResource(HGLOBAL data) {
    return data ? const_cast<void*>(static_cast<const Win32Resource*>(data)->data) : nullptr;
}

WINAPI_EXPORT int WINAPI LoadStringA(HMODULE module, UINT id, LPSTR buffer, int sizeBytes) {
    if (!buffer || sizeBytes <= 0) return 0;
    // A string that isn't found leaves the buffer empty rather than untouched.
    buffer[0] = '\0';
    auto entry =
        static_cast<const Win32Resource*>(FindResourceA(module, MAKEINTRESOURCEA(id), RT_STRING));
    if (!entry || !entry->data) return 0;
    const char* text = static_cast<const char*>(entry->data);
    // The text ends at its first NUL or at the entry's size, so the stored data needs no
    // terminator.
    size_t length = strnlen(text, entry->sizeBytes);
    if (length > size_t(sizeBytes - 1)) length = size_t(sizeBytes - 1);
    memcpy(buffer, text, length);
    buffer[length] = '\0';
    return int(length);
}
