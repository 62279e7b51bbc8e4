// The editor's bitmap resources loaded into images.
#include "editor/bitmaps.h"

#include <cstring>

#include "sdk/host_image.h"
#include "shell/module.h"
#include "winapi/windows.h"

bool LoadBitmapResource(HostImage& image, uint16_t id) {
    HMODULE module = KanvoModule();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    const DWORD bytes = found ? SizeofResource(module, found) : 0;
    auto dib = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    // A resource that wasn't found arrives here as a null `dib` with zero bytes.
    if (!dib || bytes < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER header;
    memcpy(&header, dib, sizeof header);
    // A negative biHeight marks a top-down bitmap; its magnitude is the row count.
    const int32_t height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // The depth is read before Create, which rebuilds the image in the chosen format.
    const int32_t depth = image.GetDepth() == 8 ? 8 : 24;
    if (!image.Create(header.biWidth, height, HostImage::GetPrototype(depth))) return false;
    return image.LoadFromDIB(dib, HostImage::GetDIBBits(dib, bytes), bytes);
}
