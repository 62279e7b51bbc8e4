// The convolution: the reference pass, the fast pass's rows and its choice of
// lanes, and the iterations with their cycle detection.
#include "process/convolution.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "process/cpu_features.h"

namespace {

constexpr int32_t kBlockLanes = 32;  // what one step of the fast row loops writes

int32_t Clamp(int32_t value, int32_t last) {
    return value < 0 ? 0 : value > last ? last : value;
}

uint8_t ToByte(float v) {
    if (!(v >= 0)) return 0;  // below 0, and NaN
    if (v > 255) return 255;
    return uint8_t(v);
}

}  // namespace

void ConvolvePassReference(const PixelRows& source, const PixelRows& destination,
                           const ConvolutionKernel& kernel) {
    const int32_t bpp = source.bytesPerPixel;
    for (int32_t y = 0; y < source.height; ++y) {
        uint8_t* out = destination.Row(y);
        for (int32_t x = 0; x < source.width; ++x) {
            for (int32_t channel = 0; channel < 3; ++channel) {
                float sum = 0;
                for (int32_t r = 1; r <= 3; ++r) {
                    const uint8_t* row = source.Row(Clamp(y + 2 - r, source.height - 1));
                    for (int32_t c = 1; c <= 3; ++c) {
                        const uint8_t in = row[Clamp(x + 2 - c, source.width - 1) * bpp + channel];
                        sum = sum + float(in) * kernel.weights[r - 1][c - 1];
                    }
                }
                const float v = sum / kernel.divisor + kernel.offset;
                out[x * bpp + channel] = ToByte(v);
            }
        }
    }
}

namespace {

// A buffer's bytes from its lowest address.
struct BufferBytes {
    uint8_t* lowest;
    size_t size;
};
BufferBytes BytesOf(const PixelRows& rows) {
    const int32_t magnitude = rows.pitchBytes < 0 ? -rows.pitchBytes : rows.pitchBytes;
    uint8_t* lowest = rows.pitchBytes < 0 ? rows.Row(rows.height - 1) : rows.topRow;
    return BufferBytes{lowest, size_t(magnitude) * size_t(rows.height)};
}

// The weights are whole numbers whose products with any byte, and every
// partial sum of those, lie within ±32767: 16-bit lanes hold them exactly,
// and so does single precision, so the two sums agree.
bool WholeWeights(const ConvolutionKernel& kernel, int16_t whole[3][3]) {
    float magnitudes = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const float w = kernel.weights[r][c];
            if (!(std::fabs(w) <= 128) || w != std::trunc(w)) return false;
            magnitudes += std::fabs(w);
            whole[r][c] = int16_t(w);
        }
    }
    return magnitudes * 255 <= 32767;
}

ConvolutionTaps MakeTaps(const ConvolutionKernel& kernel, bool& whole) {
    ConvolutionTaps taps{};
    memcpy(taps.weights, kernel.weights, sizeof taps.weights);
    taps.divisor = kernel.divisor;
    taps.offset = kernel.offset;
    // x / d and x × (1 / d) are the same real number when 1 / d is a power of
    // two that single precision holds, so they round alike.
    int exponent = 0;
    const float reciprocal = 1.0f / kernel.divisor;
    taps.useReciprocal = std::isfinite(kernel.divisor) && kernel.divisor != 0 &&
                         std::fabs(std::frexp(kernel.divisor, &exponent)) == 0.5f &&
                         std::isfinite(reciprocal) && reciprocal != 0;
    taps.reciprocal = reciprocal;
    whole = WholeWeights(kernel, taps.wholeWeights);
    return taps;
}

// The fast pass's buffers: three source rows converted to lanes, kept while
// the output rows move down (row r sits in slot r % 3 until no output row
// needs it), and one output row. Every source row is converted before the
// output row of the same number is written, so the pass may write over its
// source.
template <typename Lane>
class LanePass {
public:
    explicit LanePass(int32_t width)
        : bytes_(width * 3),
          rounded_((bytes_ + kBlockLanes - 1) / kBlockLanes * kBlockLanes),
          stride_(rounded_ + 6 + kBlockLanes),
          lanes_(new (std::nothrow) Lane[size_t(stride_) * 3]()),
          out_(new (std::nothrow) uint8_t[size_t(rounded_)]) {}
    bool Valid() const { return lanes_ && out_; }

    template <typename RowLoop>
    void Run(const PixelRows& source, const PixelRows& destination, const ConvolutionTaps& taps,
             RowLoop rowLoop) {
        held_[0] = held_[1] = held_[2] = -1;
        const int32_t last = source.height - 1;
        for (int32_t y = 0; y < source.height; ++y) {
            // Group 1 weighs the row below, group 3 the row above.
            const Lane* rows[3] = {Row(source, Clamp(y + 1, last)), Row(source, y),
                                   Row(source, Clamp(y - 1, last))};
            rowLoop(rows, taps, out_.get(), bytes_);
            memcpy(destination.Row(y), out_.get(), size_t(bytes_));
        }
    }

private:
    const Lane* Row(const PixelRows& source, int32_t y) {
        const int32_t slot = y % 3;
        Lane* lanes = lanes_.get() + size_t(slot) * size_t(stride_);
        if (held_[slot] != y) {
            const uint8_t* row = source.Row(y);
            WidenRowSse2(row, bytes_, lanes + 3);
            for (int32_t i = 0; i < 3; ++i) {  // the edge pixels, repeated
                lanes[i] = lanes[i + 3];
                lanes[bytes_ + 3 + i] = lanes[bytes_ + i];
            }
            held_[slot] = y;
        }
        return lanes;
    }

    int32_t bytes_, rounded_, stride_;
    std::unique_ptr<Lane[]> lanes_;
    std::unique_ptr<uint8_t[]> out_;
    int32_t held_[3] = {-1, -1, -1};
};

// The passes of one action: the fast lanes where the pixels have 3 bytes and
// the buffers can be had, else the reference through a working copy.
class Passes {
public:
    Passes(const PixelRows& image, const ConvolutionKernel& kernel, bool avx2)
        : kernel_(kernel), taps_(MakeTaps(kernel, whole_)), avx2_(avx2) {
        if (image.bytesPerPixel == 3) {
            if (whole_) {
                whole16_ = std::make_unique<LanePass<int16_t>>(image.width);
                if (!whole16_->Valid()) whole16_.reset();
            } else {
                float_ = std::make_unique<LanePass<float>>(image.width);
                if (!float_->Valid()) float_.reset();
            }
        }
        if (!whole16_ && !float_) {
            const BufferBytes buffer = BytesOf(image);
            working_.reset(new (std::nothrow) uint8_t[buffer.size]);
        }
    }
    bool Ready() const { return whole16_ || float_ || working_; }

    // One pass from `source` into `destination` (the same buffer allowed).
    void Run(const PixelRows& source, const PixelRows& destination) {
        if (whole16_) {
            whole16_->Run(source, destination, taps_,
                          avx2_ ? ConvolveRowWholeAvx2 : ConvolveRowWholeSse2);
        } else if (float_) {
            float_->Run(source, destination, taps_,
                        avx2_ ? ConvolveRowFloatAvx2 : ConvolveRowFloatSse2);
        } else {
            const BufferBytes from = BytesOf(source);
            memcpy(working_.get(), from.lowest, from.size);
            PixelRows copy = source;
            copy.topRow = working_.get() + (source.topRow - from.lowest);
            ConvolvePassReference(copy, destination, kernel_);
        }
    }

private:
    ConvolutionKernel kernel_;
    bool whole_ = false;
    ConvolutionTaps taps_;
    bool avx2_;
    std::unique_ptr<LanePass<int16_t>> whole16_;
    std::unique_ptr<LanePass<float>> float_;
    std::unique_ptr<uint8_t[]> working_;
};

}  // namespace

void ConvolvePass(const PixelRows& source, const PixelRows& destination,
                  const ConvolutionKernel& kernel) {
    ConvolvePassUsing(source, destination, kernel, HasAvx2());
}

void ConvolvePassUsing(const PixelRows& source, const PixelRows& destination,
                       const ConvolutionKernel& kernel, bool avx2) {
    if (source.width <= 0 || source.height <= 0) return;
    Passes passes(source, kernel, avx2);
    if (passes.Ready()) {
        passes.Run(source, destination);
    } else {
        ConvolvePassReference(source, destination, kernel);
    }
}

// ---- Iterations -------------------------------------------------------------------

bool Convolve(const PixelRows& image, const ConvolutionKernel& kernel, int32_t iterations) {
    if (iterations < 1 || image.width <= 0 || image.height <= 0) return true;
    Passes passes(image, kernel, HasAvx2());
    if (!passes.Ready()) return false;
    const BufferBytes buffer = BytesOf(image);

    // Brent: `snapshot` holds an earlier image (at first the original), taken
    // anew, and `power` doubled, whenever `length` passes since it reach
    // `power`; an image equal to it repeats with period `length`. Without
    // memory for it, every pass is run.
    std::unique_ptr<uint8_t[]> snapshot;
    if (iterations > 2) {
        snapshot.reset(new (std::nothrow) uint8_t[buffer.size]);
        if (snapshot) memcpy(snapshot.get(), buffer.lowest, buffer.size);
    }
    int64_t power = 1;
    int32_t length = 1;
    for (int32_t pass = 1;; ++pass) {
        passes.Run(image, image);
        if (pass == iterations) break;
        if (!snapshot) continue;
        if (memcmp(buffer.lowest, snapshot.get(), buffer.size) == 0) {
            // Pass p's image is pass (p - length)'s: the count's end is
            // (iterations - pass) mod length passes further.
            for (int32_t rest = (iterations - pass) % length; rest > 0; --rest) {
                passes.Run(image, image);
            }
            break;
        }
        if (power == length) {
            memcpy(snapshot.get(), buffer.lowest, buffer.size);
            power *= 2;
            length = 0;
        }
        ++length;
    }
    return true;
}
