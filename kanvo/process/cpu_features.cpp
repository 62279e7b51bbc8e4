#include "process/cpu_features.h"

namespace {

struct Features {
    bool ssse3, avx2;
    Features() {
        __builtin_cpu_init();  // may run before the library's own start-up code
        ssse3 = __builtin_cpu_supports("ssse3");
        avx2 = __builtin_cpu_supports("avx2");
    }
};

const Features& Cpu() {
    static const Features features;
    return features;
}

}  // namespace

bool HasSsse3() {
    return Cpu().ssse3;
}
bool HasAvx2() {
    return Cpu().avx2;
}
