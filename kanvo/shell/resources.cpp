// The resources both plug-ins carry: the host reads string 1 to recognise an
// extension and string 2 for its name.
#include "shell/entry_points.h"
#include "winapi/windows.h"

namespace {

const char kMagic[] = "MF2";
const char kName[] = "Kanvo";
const uint32_t kRawData200 = 0x59082516;  // little-endian on every target we build

constexpr DWORD kVersion1000High = (1u << 16) | 0;  // 1.0
constexpr DWORD kVersion1000Low = (0u << 16) | 0;   // .0.0
const VS_FIXEDFILEINFO kVersion = {0xFEEF04BD,
                                   0x00010000,
                                   kVersion1000High,
                                   kVersion1000Low,
                                   kVersion1000High,
                                   kVersion1000Low,
                                   0x3F,
                                   0,
                                   0x40004 /* Windows NT, 32-bit */,
                                   2 /* DLL */,
                                   0,
                                   0,
                                   0};

}  // namespace

KANVO_EXPORT const Win32Resource __win32_resources[] = {
    {RT_STRING, 1, kMagic, sizeof kMagic},
    {RT_STRING, 2, kName, sizeof kName},
    {RT_RCDATA, 200, &kRawData200, sizeof kRawData200},
    {RT_VERSION, 1, &kVersion, sizeof kVersion},
    {0, 0, nullptr, 0},
};
