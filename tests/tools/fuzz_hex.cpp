// libFuzzer target of the "HEX2RGB(" parser (configure with clang and
// -DKANVO_FUZZ=ON): any bytes, compared with strtoul at base 16.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/colour_arithmetic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const uint32_t parsed = colour_tools::ParseHex32(text.c_str());
    if (parsed != uint32_t(strtoul(text.c_str(), nullptr, 16))) abort();
    (void)colour_tools::HexToRgb(text.c_str());
    return 0;
}
