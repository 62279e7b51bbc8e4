// Message boxes: nobody sits at the stand-in's desktop, so the answer is the
// one a test chose, and each box is remembered for the test to read back.
#include <cstring>
#include <mutex>
#include <string>

#include "winapi/testing.h"
#include "winapi/windows.h"

namespace {

struct MessageBoxes {
    std::mutex lock;
    int answer = 0;
    DWORD shown = 0;
    std::string text, caption;
    UINT type = 0;
    HWND owner = nullptr;
};

MessageBoxes& Boxes() {
    static MessageBoxes* boxes = new MessageBoxes;  // alive until the process ends
    return *boxes;
}

// What a user who declines presses, by the buttons the box has.
int DecliningAnswer(UINT type) {
    switch (type & 0xF) {
        case MB_YESNO:
            return IDNO;
        case MB_OK:
            return IDOK;
        default:
            return IDCANCEL;
    }
}

void CopyBounded(const std::string& text, LPSTR buffer, int sizeBytes) {
    if (!buffer || sizeBytes <= 0) return;
    size_t length = text.size();
    if (length > size_t(sizeBytes - 1)) length = size_t(sizeBytes - 1);
    memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

WINAPI_EXPORT int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxes& boxes = Boxes();
    std::lock_guard<std::mutex> guard(boxes.lock);
    ++boxes.shown;
    try {
        boxes.text = text ? text : "";
        boxes.caption = caption ? caption : "Error";  // Windows' caption when none is given
    } catch (const std::bad_alloc&) {
        boxes.text.clear(), boxes.caption.clear();
    }
    boxes.type = type;
    boxes.owner = owner;
    return boxes.answer != 0 ? boxes.answer : DecliningAnswer(type);
}

WINAPI_EXPORT void WINAPI WinapiTestAnswerMessageBoxes(int answer) {
    MessageBoxes& boxes = Boxes();
    std::lock_guard<std::mutex> guard(boxes.lock);
    boxes.answer = answer;
}

WINAPI_EXPORT DWORD WINAPI WinapiTestMessageBoxCount() {
    MessageBoxes& boxes = Boxes();
    std::lock_guard<std::mutex> guard(boxes.lock);
    return boxes.shown;
}

WINAPI_EXPORT BOOL WINAPI WinapiTestLastMessageBox(LPSTR text, int textBytes, LPSTR caption,
                                                   int captionBytes, UINT* type, HWND* owner) {
    MessageBoxes& boxes = Boxes();
    std::lock_guard<std::mutex> guard(boxes.lock);
    if (boxes.shown == 0) return FALSE;
    CopyBounded(boxes.text, text, textBytes);
    CopyBounded(boxes.caption, caption, captionBytes);
    if (type) *type = boxes.type;
    if (owner) *owner = boxes.owner;
    return TRUE;
}
