// The clipboard: one per process. The thread that opened it is the only one
// that may use it until it closes it; "another program" (the test calls of
// winapi/testing.h) may hold it open, or copy onto it while it is closed.
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "global_memory.h"
#include "winapi/testing.h"

namespace {

struct Clipboard {
    std::mutex mutex;
    std::optional<std::thread::id> openBy;  // the thread of this process holding it open
    bool busyElsewhere = false;             // another program holds it open
    std::map<UINT, HGLOBAL> formats;        // the blocks it owns

    bool OpenHere() const { return openBy && *openBy == std::this_thread::get_id(); }
    bool Open() const { return openBy.has_value() || busyElsewhere; }
    void Empty() {
        for (auto& entry : formats) GlobalFree(entry.second);
        formats.clear();
    }
};

// Never destroyed, like the blocks it owns (global_memory.cpp).
Clipboard& TheClipboard() {
    static Clipboard* clipboard = new Clipboard;
    return *clipboard;
}

// Puts a copy of `bytes` on the closed clipboard as `format`, as another
// program copying would.
BOOL CopyFromElsewhere(UINT format, const void* data, DWORD bytes) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    if (clipboard.Open()) return FALSE;
    clipboard.Empty();
    if (bytes == 0) return TRUE;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return FALSE;
    memcpy(GlobalLock(block), data, bytes);
    GlobalUnlock(block);
    clipboard.formats[format] = block;
    return TRUE;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI OpenClipboard(HWND) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    if (clipboard.OpenHere()) return TRUE;
    if (clipboard.Open()) return FALSE;
    clipboard.openBy = std::this_thread::get_id();
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI CloseClipboard() {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    if (!clipboard.OpenHere()) return FALSE;
    clipboard.openBy.reset();
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI EmptyClipboard() {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    if (!clipboard.OpenHere()) return FALSE;
    clipboard.Empty();
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    return clipboard.formats.count(format) ? TRUE : FALSE;
}

WINAPI_EXPORT HANDLE WINAPI GetClipboardData(UINT format) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    if (!clipboard.OpenHere()) return nullptr;
    auto found = clipboard.formats.find(format);
    return found == clipboard.formats.end() ? nullptr : found->second;
}

WINAPI_EXPORT HANDLE WINAPI SetClipboardData(UINT format, HANDLE block) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    if (!clipboard.OpenHere() || !winapi::IsGlobalBlock(block)) return nullptr;
    HGLOBAL& slot = clipboard.formats[format];
    if (slot && slot != block) GlobalFree(slot);
    slot = block;
    return block;
}

WINAPI_EXPORT BOOL WINAPI WinapiTestCopyDib(const void* packedDib, DWORD bytes) {
    return CopyFromElsewhere(CF_DIB, packedDib, bytes);
}

WINAPI_EXPORT BOOL WINAPI WinapiTestCopyText(const char* text) {
    return CopyFromElsewhere(CF_TEXT, text, text ? DWORD(strlen(text) + 1) : 0);
}

WINAPI_EXPORT BOOL WINAPI WinapiTestEmptyClipboard() {
    return CopyFromElsewhere(CF_TEXT, nullptr, 0);
}

WINAPI_EXPORT BOOL WINAPI WinapiTestSetClipboardBusy(BOOL busy) {
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    if (clipboard.openBy) return FALSE;
    clipboard.busyElsewhere = busy != FALSE;
    return TRUE;
}
