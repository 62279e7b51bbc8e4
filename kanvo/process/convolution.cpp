// The convolution: the reference pass, the fast pass's rows and its choice of
// lanes, and the iterations with their cycle detection.
#include "process/convolution.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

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

// Three converted source rows, kept while the output rows move down: row r
// sits in slot r % 3 until no output row needs it.
template <typename Lane>
class RowLanes {
public:
    explicit RowLanes(const PixelRows& source)
        : source_(source),
          stride_((source.width * 3 + kBlockLanes - 1) / kBlockLanes * kBlockLanes + 6 +
                  kBlockLanes),
          lanes_(new(std::nothrow) Lane[size_t(stride_) * 3]()) {}
    bool Valid() const { return lanes_ != nullptr; }

    const Lane* Row(int32_t y) {
        const int32_t slot = y % 3;
        Lane* lanes = lanes_.get() + size_t(slot) * size_t(stride_);
        if (held_[slot] != y) {
            const uint8_t* row = source_.Row(y);
            const int32_t bytes = source_.width * 3;
            for (int32_t i = 0; i < 3; ++i) {
                lanes[i] = Lane(row[i]);
                lanes[bytes + 3 + i] = Lane(row[bytes - 3 + i]);
            }
            for (int32_t i = 0; i < bytes; ++i) lanes[i + 3] = Lane(row[i]);
            held_[slot] = y;
        }
        return lanes;
    }

private:
    const PixelRows& source_;
    int32_t stride_;
    std::unique_ptr<Lane[]> lanes_;
    int32_t held_[3] = {-1, -1, -1};
};

template <typename Lane, typename RowLoop>
bool FastPass(const PixelRows& source, const PixelRows& destination, const ConvolutionTaps& taps,
              RowLoop rowLoop) {
    RowLanes<Lane> lanes(source);
    const int32_t bytes = source.width * 3;
    const int32_t rounded = (bytes + kBlockLanes - 1) / kBlockLanes * kBlockLanes;
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[size_t(rounded)]);
    if (!lanes.Valid() || !out) return false;
    const int32_t last = source.height - 1;
    for (int32_t y = 0; y < source.height; ++y) {
        // Group 1 weighs the row below, group 3 the row above.
        const Lane* rows[3] = {lanes.Row(Clamp(y + 1, last)), lanes.Row(y),
                               lanes.Row(Clamp(y - 1, last))};
        rowLoop(rows, taps, out.get(), bytes);
        memcpy(destination.Row(y), out.get(), size_t(bytes));
    }
    return true;
}

}  // namespace

void ConvolvePass(const PixelRows& source, const PixelRows& destination,
                  const ConvolutionKernel& kernel) {
    ConvolvePassUsing(source, destination, kernel, ConvolutionHasAvx2());
}

void ConvolvePassUsing(const PixelRows& source, const PixelRows& destination,
                       const ConvolutionKernel& kernel, bool avx2) {
    bool whole = false;
    const ConvolutionTaps taps = MakeTaps(kernel, whole);
    bool done = false;
    if (source.bytesPerPixel == 3 && source.width > 0) {
        if (whole) {
            done = FastPass<int16_t>(source, destination, taps,
                                     avx2 ? ConvolveRowWholeAvx2 : ConvolveRowWholeSse2);
        } else {
            done = FastPass<float>(source, destination, taps,
                                   avx2 ? ConvolveRowFloatAvx2 : ConvolveRowFloatSse2);
        }
    }
    if (!done) ConvolvePassReference(source, destination, kernel);
}

// ---- Iterations -------------------------------------------------------------------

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

}  // namespace

bool Convolve(const PixelRows& image, const ConvolutionKernel& kernel, int32_t iterations) {
    if (iterations < 1 || image.width <= 0 || image.height <= 0) return true;
    const BufferBytes buffer = BytesOf(image);
    std::unique_ptr<uint8_t[]> working(new (std::nothrow) uint8_t[buffer.size]);
    if (!working) return false;
    memcpy(working.get(), buffer.lowest, buffer.size);
    PixelRows copy = image;
    copy.topRow = working.get() + (image.topRow - buffer.lowest);

    // Brent: `snapshot` holds the image of pass `power` - 1's end (at first
    // the original); an image equal to it after `length` more passes repeats
    // with that period. Without memory for it, every pass is run.
    std::unique_ptr<uint8_t[]> snapshot;
    if (iterations > 2) {
        snapshot.reset(new (std::nothrow) uint8_t[buffer.size]);
        if (snapshot) memcpy(snapshot.get(), buffer.lowest, buffer.size);
    }
    int64_t power = 1;
    int32_t length = 1;
    for (int32_t pass = 1;; ++pass) {
        ConvolvePass(copy, image, kernel);
        if (pass == iterations) break;
        if (snapshot) {
            if (memcmp(buffer.lowest, snapshot.get(), buffer.size) == 0) {
                // Pass p's image is pass (p - length)'s: the count's end is
                // (iterations - pass) mod length passes further.
                for (int32_t rest = (iterations - pass) % length; rest > 0; --rest) {
                    memcpy(working.get(), buffer.lowest, buffer.size);
                    ConvolvePass(copy, image, kernel);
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
        memcpy(working.get(), buffer.lowest, buffer.size);
    }
    return true;
}
