// The 64-bit peers doing the jobs of shape_jobs.h (see CMakeLists.txt).
#include <benchmark/benchmark.h>

#include "peer_benchmarks.h"

int main(int argc, char** argv) {
    peer_benchmarks::Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
