// One 64-bit peer library doing the jobs of shape_jobs.h, blit_jobs.h,
// process_jobs.h and fill_jobs.h (see CMakeLists.txt): built once with
// OpenCV, once with Cairo, once with pixman.
#include <benchmark/benchmark.h>

#include "blit_peers.h"
#include "fill_peers.h"
#include "job_check.h"
#include "peer_benchmarks.h"
#include "process_peers.h"

int main(int argc, char** argv) {
    job_check::TakeMaskDirArgument(argc, argv);
    peer_benchmarks::Register();
    blit_peers::Register();
    process_peers::Register();
    fill_peers::Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
