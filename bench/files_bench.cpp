// Loading and saving a 1920 x 1080 picture through the object's actions
// (A15, A14), beside the codec libraries called directly on the same file:
// the bound. The filter path reads the file, decodes into an image of the
// host library's, then replaces the editing image with it (created anew and
// blitted); the direct path decodes the file into a plain buffer allocated
// once (libpng, libjpeg-turbo, same transforms, same settings). Saving: the
// editing image through A14, and the same rows through the libraries into
// a file. Goal: the filter path at most 1.1 times the direct one.
//
// And a threaded load: the frames the host draws while the worker decodes,
// counted (the frame loop goes on), beside the load inside the action, during
// which none can be.
//
//   build/<dir>/bin/files_bench --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true
//
// With repetitions, the ratios are taken repetition by repetition (the i-th
// of one side over the i-th of the other) and their median and range given.
// Times are the calling thread's CPU time, steadier than the wall clock on a
// shared machine; the threaded load is timed on the wall clock.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "host/filters.h"
#include "host/frame.h"
#include "mmfs2/mmfs2.h"

// After the Windows header: jpeglib.h then defines TRUE and FALSE as macros of
// its own only where they are not names already.
#include <jpeglib.h>

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int32_t kLoadImage = 15, kSaveImage = 14, kSetThreaded = 135, kFileIoInProgress = 17,
                  kLoadingSucceeded = 4;

// A picture like a photograph's: smooth colour ramps, soft patches, grain.
std::unique_ptr<HostImage> Picture() {
    auto image = std::make_unique<HostImage>();
    image->Create(kWidth, kHeight, HostImage::GetPrototype(24));
    std::mt19937 random(3);
    uint8_t* top = image->LockBuffer();
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = top + ptrdiff_t(y) * image->GetPitch();
        for (int32_t x = 0; x < kWidth; ++x) {
            const int32_t grain = int32_t(random() % 9) - 4;
            const int32_t patch = ((x / 97 + y / 61) % 3) * 20;
            row[3 * x] = uint8_t(std::clamp(x * 255 / kWidth + grain, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(y * 255 / kHeight + patch + grain, 0, 255));
            row[3 * x + 2] =
                uint8_t(std::clamp((x + y) * 127 / (kWidth + kHeight) + 60 + grain, 0, 255));
        }
    }
    image->UnlockBuffer(top);
    return image;
}

struct Files {
    std::filesystem::path dir;
    std::string png, jpeg;
    std::unique_ptr<HostImage> picture = Picture();
    Files() {
        dir = std::filesystem::temp_directory_path() /
              ("kanvo-files-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        png = (dir / "picture.png").string();
        jpeg = (dir / "picture.jpg").string();
        ImageFilterManager* manager = host::FilterManager::Standard().record();
        ExportImage(manager, png.c_str(), picture.get(), host::kPngFilter);
        ExportImage(manager, jpeg.c_str(), picture.get(), host::kJpegFilter);
    }
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

// One Kanvo object whose editing image is displayed, in a frame of the
// run-time plug-in.
struct Scene {
    std::unique_ptr<host::Plugin> runtime, editor;
    host::Vocabulary vocabulary;
    std::unique_ptr<host::Frame> frame;
    host::ObjectId canvas = host::kNoObject;
    int32_t loads = 0;

    Scene() {
        runtime = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-runtime.so");
        editor = host::Plugin::Load(std::string(KANVO_PLUGIN_DIR) + "/kanvo-editor.so");
        if (!runtime || !editor) return;
        vocabulary = host::Vocabulary::Read(*editor);
        frame = std::make_unique<host::Frame>(*runtime, &vocabulary, host::FrameSettings{640, 480});
        host::KanvoPlacement placement;
        placement.name = "Canvas";
        placement.edit.blankWidth = placement.edit.objectWidth = 640;
        placement.edit.blankHeight = placement.edit.objectHeight = 480;
        canvas = frame->AddKanvo(placement);
        host::Event counted;
        counted.conditions.push_back(host::Condition::OfObject(canvas, kLoadingSucceeded));
        counted.actions.push_back(host::Action::SetGlobal(
            0, host::Expr::Binary(host::ExprOp::Add, host::Expr::Global(0), host::Expr::Int(1))));
        frame->AddEvent(counted);
    }
    void File(int32_t action, const std::string& name) {
        frame->CallAction(
            canvas, action,
            {host::Param::FileName(host::Expr::String(name)), host::Param::String("")});
    }
    int32_t Loaded() const { return frame->Global(0).AsInt(); }
};

// ---- Loading --------------------------------------------------------------------------

void LoadPng_Kanvo(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.File(kLoadImage, TheFiles().png);
    if (scene.Loaded() != int32_t(state.iterations())) state.SkipWithError("a load failed");
}

// The direct decoders write into a buffer of their own: allocated for each
// load, as a program reading a file into a new picture does, or allocated
// once and kept, the strictest bound (no allocation in the timed loop).
struct DirectBuffer {
    explicit DirectBuffer(bool kept) : kept_(kept) {
        if (kept_) pixels_ = static_cast<uint8_t*>(malloc(kBytes));
    }
    ~DirectBuffer() {
        if (kept_) free(pixels_);
    }
    uint8_t* Get() {
        if (!kept_) pixels_ = static_cast<uint8_t*>(malloc(kBytes));
        return pixels_;
    }
    void Done() {
        benchmark::DoNotOptimize(pixels_);
        if (!kept_) free(pixels_);
    }

private:
    static constexpr size_t kBytes = size_t(kWidth) * kHeight * 3;
    bool kept_;
    uint8_t* pixels_ = nullptr;
};

// libpng on the same file, into blue-green-red rows.
bool DecodePng(FILE* file, uint8_t* pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const size_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    for (size_t y = 0; y < height; ++y) png_read_row(png, pixels + y * width * 3, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void LoadPng(benchmark::State& state, bool keptBuffer) {
    DirectBuffer buffer(keptBuffer);
    for (auto _ : state) {
        FILE* file = fopen(TheFiles().png.c_str(), "rb");
        const bool read = DecodePng(file, buffer.Get());
        fclose(file);
        buffer.Done();
        if (!read) {
            state.SkipWithError("libpng failed");
            break;
        }
    }
}
void LoadPng_Direct(benchmark::State& state) {
    LoadPng(state, false);
}
void LoadPng_DirectKept(benchmark::State& state) {
    LoadPng(state, true);
}

void LoadJpeg_Kanvo(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.File(kLoadImage, TheFiles().jpeg);
    if (scene.Loaded() != int32_t(state.iterations())) state.SkipWithError("a load failed");
}

void LoadJpeg(benchmark::State& state, bool keptBuffer) {
    DirectBuffer buffer(keptBuffer);
    for (auto _ : state) {
        uint8_t* pixels = buffer.Get();
        FILE* file = fopen(TheFiles().jpeg.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        const size_t rowBytes = size_t(info.output_width) * 3;
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels + info.output_scanline * rowBytes;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        fclose(file);
        buffer.Done();
    }
}
void LoadJpeg_Direct(benchmark::State& state) {
    LoadJpeg(state, false);
}
void LoadJpeg_DirectKept(benchmark::State& state) {
    LoadJpeg(state, true);
}

// ---- Saving ---------------------------------------------------------------------------

// The editing image holds the picture, loaded once.
struct SavingScene : Scene {
    SavingScene() { File(kLoadImage, TheFiles().png); }
};

void SavePng_Kanvo(benchmark::State& state) {
    SavingScene scene;
    const std::string out = (TheFiles().dir / "kanvo-out.png").string();
    for (auto _ : state) scene.File(kSaveImage, out);
}

void SavePng_Direct(benchmark::State& state) {
    const std::string out = (TheFiles().dir / "direct-out.png").string();
    HostImage& picture = *TheFiles().picture;
    uint8_t* top = picture.LockBuffer();
    for (auto _ : state) {
        FILE* file = fopen(out.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_bgr(png);
        for (int32_t y = 0; y < kHeight; ++y)
            png_write_row(png, top + ptrdiff_t(y) * picture.GetPitch());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        fclose(file);
    }
    picture.UnlockBuffer(top);
}

void SaveJpeg_Kanvo(benchmark::State& state) {
    SavingScene scene;
    const std::string out = (TheFiles().dir / "kanvo-out.jpg").string();
    for (auto _ : state) scene.File(kSaveImage, out);
}

void SaveJpeg_Direct(benchmark::State& state) {
    const std::string out = (TheFiles().dir / "direct-out.jpg").string();
    HostImage& picture = *TheFiles().picture;
    uint8_t* top = picture.LockBuffer();
    for (auto _ : state) {
        FILE* file = fopen(out.c_str(), "wb");
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);  // the JPEG filter's default
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = top + ptrdiff_t(info.next_scanline) * picture.GetPitch();
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        fclose(file);
    }
    picture.UnlockBuffer(top);
}

// ---- A threaded load and the frame loop ----------------------------------------------------

// The frames the host runs and draws from A15 to the outcome arriving.
void ThreadedLoad_FramesDrawn(benchmark::State& state) {
    Scene scene;
    scene.frame->CallAction(scene.canvas, kSetThreaded, {host::Param::Number(1)});
    int64_t frames = 0;
    for (auto _ : state) {
        const int32_t before = scene.Loaded();
        scene.File(kLoadImage, TheFiles().png);
        while (scene.Loaded() == before) {
            scene.frame->RunFrame();
            ++frames;
        }
    }
    state.counters["frames_per_load"] = double(frames) / double(state.iterations());
    state.counters["in_progress_after"] =
        scene.frame->CallCondition(scene.canvas, kFileIoInProgress).truth ? 1 : 0;
}

BENCHMARK(LoadPng_Kanvo)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPng_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPng_DirectKept)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJpeg_Kanvo)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJpeg_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJpeg_DirectKept)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePng_Kanvo)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePng_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_Kanvo)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreadedLoad_FramesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints, after the table, each Kanvo job's time over the direct one's,
// repetition by repetition: the median and the range of those ratios.
class RoundRatios : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-32s %8s %8s %8s %6s\n", "Kanvo / direct (CPU), per round", "median",
                    "lowest", "highest", "rounds");
        for (const char* job : {"LoadPng", "LoadJpeg", "SavePng", "SaveJpeg"}) {
            for (const char* peer : {"_Direct", "_DirectKept"}) {
                const auto& kanvo = times_[std::string(job) + "_Kanvo"];
                const auto& direct = times_[std::string(job) + peer];
                const size_t rounds = std::min(kanvo.size(), direct.size());
                if (rounds == 0) continue;
                std::vector<double> ratios;
                for (size_t i = 0; i < rounds; ++i) ratios.push_back(kanvo[i] / direct[i]);
                std::sort(ratios.begin(), ratios.end());
                std::printf("%-32s %8.3f %8.3f %8.3f %6zu\n", (job + std::string(peer)).c_str(),
                            ratios[rounds / 2], ratios.front(), ratios.back(), rounds);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    TheFiles();  // the files written before anything is timed
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RoundRatios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
