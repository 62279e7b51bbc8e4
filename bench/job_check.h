// What a finished benchmark job drew, kept for the harness to compare: the
// pixels it covered, one bit per pixel. Each program (Kanvo's, each peer's)
// writes the mask of its job's image after timing it; bench/ratios.py then
// compares Kanvo's mask with the peer's and refuses the job's ratio when they
// differ beyond the job's tolerance. Plain C++, shared by every program.
//
// File: the width and height as two little-endian 32-bit values, then the
// rows top first, each (width + 7) / 8 bytes, column x in bit x % 8 of byte
// x / 8 (least significant first).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace job_check {

// The folder masks go to, from --mask_dir=DIR (taken out of argv so that
// Google Benchmark does not see it); empty when none was given.
inline std::string& MaskDir() {
    static std::string dir;
    return dir;
}

inline void TakeMaskDirArgument(int& argc, char** argv) {
    static const char kFlag[] = "--mask_dir=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) {
            MaskDir() = argv[i] + sizeof kFlag - 1;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

// The name of the job running now (Google Benchmark's State does not carry
// it): set by Register around each run of the job.
inline std::string& CurrentJob() {
    static std::string name;
    return name;
}

// Registers job(state, args...) under `name`, "<job>/<who>"; the
// benchmark, for settings such as UseManualTime.
template <class Job, class... Args>
benchmark::internal::Benchmark* Register(const std::string& name, Job job, Args... args) {
    return benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        CurrentJob() = name;
        job(state, args...);
    });
}

// Counts the pixels for which covered(x, y) holds, as the run's "covered"
// counter, and, when a mask folder was given, writes them as
// `<dir>/<job>.mask` ('/' in the name becomes '-').
template <class Covered>
void RecordCoverage(benchmark::State& state, int32_t width, int32_t height, Covered covered) {
    const std::string& name = CurrentJob();
    const size_t rowBytes = (size_t(width) + 7) / 8;
    std::vector<uint8_t> bits(8 + rowBytes * size_t(height), 0);
    for (int i = 0; i < 4; ++i) {
        bits[size_t(i)] = uint8_t(uint32_t(width) >> (8 * i));
        bits[size_t(4 + i)] = uint8_t(uint32_t(height) >> (8 * i));
    }
    int64_t count = 0;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bits.data() + 8 + size_t(y) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            if (!covered(x, y)) continue;
            row[x / 8] |= uint8_t(1u << (x % 8));
            ++count;
        }
    }
    if (!MaskDir().empty()) {
        std::string file = name;
        for (char& c : file) {
            if (c == '/') c = '-';
        }
        file = MaskDir() + "/" + file + ".mask";
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(bits.data(), 1, bits.size(), out);
            std::fclose(out);
        }
    }
    state.counters["covered"] = double(count);
}

}  // namespace job_check
