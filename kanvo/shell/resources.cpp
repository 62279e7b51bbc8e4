// The resources both plug-ins carry, as the Linux stand-in's table holds them
// (a PE file has the same from shell/resources.rc).
#include "shell/resources.h"

namespace {

constexpr DWORD kVersion1000High = (1u << 16) | 0;  // 1.0
constexpr DWORD kVersion1000Low = (0u << 16) | 0;   // .0.0

}  // namespace

const char kResourceMagic[4] = "MF2";
const char kResourceName[6] = "Kanvo";
const uint32_t kResourceRawData200 = 0x59082516;  // little-endian on every target we build

const ResourceVersionBlock kResourceVersion = {
    sizeof(ResourceVersionBlock),
    sizeof(VS_FIXEDFILEINFO),
    0,
    u"VS_VERSION_INFO",
    {0xFEEF04BD, 0x00010000, kVersion1000High, kVersion1000Low, kVersion1000High, kVersion1000Low,
     0x3F, 0, 0x40004 /* Windows NT, 32-bit */, 2 /* DLL */, 0, 0, 0}};
