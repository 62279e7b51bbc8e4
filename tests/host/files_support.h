// What the file and clipboard tests share: a Kanvo object whose outcome
// events are counted, image files written through the host's filters in a
// folder of the test's own, and the loads and saves called by number.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../support/temp_folder.h"
#include "host/filters.h"
#include "images_support.h"
#include "mmfs2/mmfs2.h"
#include "vocabulary_numbers.h"
#include "winapi/testing.h"

namespace files_test {

namespace vn = vocabulary_numbers;
using host::Action;
using host::Condition;
using host::Event;
using host::ExprOp;
using images_test::C;
using images_test::Expr;
using images_test::N;
using images_test::Param;

// host value `slot` = host value `slot` + 1
inline Action CountUp(int32_t slot) {
    return Action::SetGlobal(slot, Expr::Binary(ExprOp::Add, Expr::Global(slot), Expr::Int(1)));
}

// Host values the outcome events count into.
constexpr int32_t kFailedLoads = vn::cnd::kOnLoadingFailed;  // 2
constexpr int32_t kFailedSaves = vn::cnd::kOnSavingFailed;   // 3
constexpr int32_t kLoads = vn::cnd::kOnLoadingSucceeded;     // 4
constexpr int32_t kSaves = vn::cnd::kOnSavingSucceeded;      // 5
constexpr int32_t kInProgressWhileRaised = 20;               // C17 held inside an outcome's lines

using test_support::TempFolder;

// An image of w × h: noise from `seed`, or one colour when `seed` is 0; an
// alpha plane of noise when asked.
inline std::unique_ptr<HostImage> MakeImage(int32_t w, int32_t h, uint32_t seed, bool alpha = false,
                                            uint32_t colour = 0) {
    auto image = std::make_unique<HostImage>();
    image->Create(w, h, HostImage::GetPrototype(24));
    std::mt19937 random(seed);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) image->SetPixel(x, y, seed ? random() & 0xFFFFFF : colour);
    }
    if (alpha) {
        image->CreateAlpha();
        HostImage* plane = image->GetAlphaImage();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) plane->SetPixel(x, y, random() & 0xFF);
        }
        image->ReleaseAlphaImage(plane);
    }
    return image;
}

inline bool WriteImageFile(const std::string& path, HostImage& image,
                           uint32_t filter = host::kPngFilter) {
    return ExportImage(host::FilterManager::Standard().record(), path.c_str(), &image, filter);
}
inline std::unique_ptr<HostImage> ReadImageFile(const std::string& path) {
    auto image = std::make_unique<HostImage>();
    uint32_t filter = 0;
    if (!ImportImage(host::FilterManager::Standard().record(), path.c_str(), image.get(), &filter,
                     0)) {
        return nullptr;
    }
    return image;
}

// Same size, pixels and alpha.
inline bool SameImage(HostImage& a, HostImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.HasAlpha() != b.HasAlpha()) {
        return false;
    }
    HostImage* pa = a.GetAlphaImage();
    HostImage* pb = b.GetAlphaImage();
    bool same = true;
    for (int32_t y = 0; y < a.GetHeight() && same; ++y) {
        for (int32_t x = 0; x < a.GetWidth() && same; ++x) {
            same = a.GetPixel(x, y) == b.GetPixel(x, y) &&
                   (!pa || pa->GetPixelValue(x, y) == pb->GetPixelValue(x, y));
        }
    }
    if (pa) a.ReleaseAlphaImage(pa);
    if (pb) b.ReleaseAlphaImage(pb);
    return same;
}

class FilesTest : public images_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        CountOutcomes(canvas);
    }

    // Each outcome event counts itself, and counts C17 holding in its lines.
    void CountOutcomes(host::ObjectId object) {
        for (int32_t c : {kFailedLoads, kFailedSaves, kLoads, kSaves}) {
            Add({{Condition::OfObject(object, c)}, {CountUp(c)}});
            Add({{Condition::OfObject(object, c),
                  Condition::OfObject(object, vn::cnd::kFileIoInProgress)},
                 {CountUp(kInProgressWhileRaised)}});
        }
    }
    void Add(Event event) {
        std::string error;
        ASSERT_TRUE(frame->AddEvent(std::move(event), &error)) << error;
    }

    void Load(const std::string& name, const std::string& override = "") {
        Act(vn::act::kLoadImage,
            {Param::FileName(Expr::String(name)), Param::String(Expr::String(override))});
    }
    void Save(const std::string& name, const std::string& override = "") {
        Act(vn::act::kSaveImage,
            {Param::FileName(Expr::String(name)), Param::String(Expr::String(override))});
    }
    void SetThreaded(bool on) { Act(vn::act::kSetThreadedFileIo, {N(on ? 1 : 0)}); }
    bool InProgress() { return Cnd(vn::cnd::kFileIoInProgress).truth; }
    int32_t Raised(int32_t slot) { return frame->Global(slot).AsInt(); }
    int32_t Outcomes() {
        return Raised(kFailedLoads) + Raised(kFailedSaves) + Raised(kLoads) + Raised(kSaves);
    }
    // Runs frames until the running operation's outcome has been raised (at
    // most `frames` of them, a millisecond apart); the frames it took.
    int32_t RunUntilRaised(int32_t frames = 20000) {
        const int32_t before = Outcomes();
        for (int32_t i = 1; i <= frames; ++i) {
            frame->RunFrame();
            if (Outcomes() > before) return i;
            usleep(1000);
        }
        return -1;
    }

    // The editing image's fingerprint: size, transparent colour, pixels, alpha.
    std::vector<uint32_t> EditingFingerprint() {
        std::vector<uint32_t> values;
        HostImage* image = Image(Edit());
        if (!image) return values;
        values = {uint32_t(image->GetWidth()), uint32_t(image->GetHeight()),
                  image->GetTransparentColor(), image->HasAlpha() ? 1u : 0u};
        HostImage* plane = image->GetAlphaImage();
        for (int32_t y = 0; y < image->GetHeight(); ++y) {
            for (int32_t x = 0; x < image->GetWidth(); ++x) {
                values.push_back(image->GetPixel(x, y));
                if (plane) values.push_back(plane->GetPixelValue(x, y));
            }
        }
        if (plane) image->ReleaseAlphaImage(plane);
        return values;
    }

    TempFolder folder;
};

}  // namespace files_test
