// A console reporter that also prints, after the run, each Kanvo benchmark's
// time divided by its peer's: the figure the benchmarks are judged by. Pairs
// are named by benchmark name; with --benchmark_repetitions the medians are
// compared, otherwise the single runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kanvo_bench {

struct RatioPair {
    std::string kanvo;  // benchmark names as registered
    std::string peer;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioPair> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                // The aggregate comes last and replaces the single runs.
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %12s %12s %8s\n", "Kanvo / peer (real time)", "Kanvo", "peer",
                    "ratio");
        for (const RatioPair& pair : pairs_) {
            auto kanvo = times_.find(pair.kanvo), peer = times_.find(pair.peer);
            if (kanvo == times_.end() || peer == times_.end() || peer->second <= 0) continue;
            std::printf("%-44s %12.1f %12.1f %8.3f\n", (pair.kanvo + " / " + pair.peer).c_str(),
                        kanvo->second, peer->second, kanvo->second / peer->second);
        }
        std::fflush(stdout);
    }

private:
    std::vector<RatioPair> pairs_;
    std::map<std::string, double> times_;
};

// The whole main of a benchmark program comparing the given pairs. With
// --benchmark_format=json or csv the plain reporter of that format runs, for
// scripts (bench/run-peers.sh) to read.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioPair> pairs) {
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_format=", 0) == 0 && arg != "--benchmark_format=console") {
            console = false;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (console) {
        RatioReporter reporter(std::move(pairs));
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace kanvo_bench
