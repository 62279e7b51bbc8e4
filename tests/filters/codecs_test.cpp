// What the JPEG, WebP and QOI filters do beyond the round trips: grey and
// CMYK JPEG files, the quality setting, animations (their first frame read
// back), and truncated files refused rather than shown half made.
#include <cstddef>
#include <cstdio>
// jpeglib.h wants size_t and FILE declared before it.
#include <jpeglib.h>

#include "filter_test_support.h"

namespace {

using namespace filters_test;

// A JPEG written by libjpeg itself: `components` channels per pixel of
// `colourSpace`, every pixel the same `value` bytes.
std::vector<uint8_t> SolidJpeg(int width, int height, J_COLOR_SPACE colourSpace,
                               const std::vector<uint8_t>& value) {
    // libjpeg wants this order: the error handler is set before the compressor is created, then
    // the destination, the picture's fields, the defaults, and only then the start.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outBytes = 0;
    // With a null pointer and a size of zero libjpeg allocates the buffer itself, growing it as
    // needed; out and outBytes hold their final values only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &outBytes);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = int(value.size());
    info.in_color_space = colourSpace;
    // The defaults depend on in_color_space, so that is set first. They also reset the
    // quantisation tables, so the quality has to come after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    // One row serves the whole picture. For a CMYK file 8 pixels wide it is 8 copies of 4 bytes,
    // 32 bytes in all.
    for (int x = 0; x < width; ++x) row.insert(row.end(), value.begin(), value.end());
    // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer belongs to the caller and outlives the compressor, so it is copied here and then
    // released with free, matching libjpeg's malloc.
    std::vector<uint8_t> file(out, out + outBytes);
    free(out);
    return file;
}

// Decodes from memory with the standard manager. The filter is passed by the address of this
// function's own copy, so the caller's value stays as it was. The picture is assigned even when
// decoding fails, and is then whatever the storage last held, or empty.
bool Decode(const std::vector<uint8_t>& file, uint32_t filter, Picture& picture) {
    PictureStorage storage;
    const bool read = host::FilterManager::Standard().Decode(file.data(), file.size(), &filter,
                                                             storage.storage());
    picture = storage.picture();
    return read;
}

// Compares the three colour bytes one at a time, so that a difference in one channel cannot carry
// into the next. With 0x5A5A5A and a tolerance of 1, each channel may be 0x59 to 0x5B; the top
// byte is ignored.
bool Near(uint32_t got, uint32_t want, int32_t tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int32_t((got >> shift) & 255) - int32_t((want >> shift) & 255)) > tolerance) {
            return false;
        }
    }
    return true;
}

TEST(Jpeg, GreyFilesAreGreyOnEveryChannel) {
    Picture got;
    // The single grey value 90 is 0x5A, expected again in blue, green and red.
    ASSERT_TRUE(Decode(SolidJpeg(16, 8, JCS_GRAYSCALE, {90}), host::kJpegFilter, got));
    ASSERT_EQ(got.width, 16);
    EXPECT_FALSE(got.hasAlpha);
    EXPECT_TRUE(Near(got.Colour(3, 3), 0x5A5A5A, 1)) << std::hex << got.Colour(3, 3);
}

TEST(Jpeg, AdobeCmykIsTurnedIntoRgb) {
    // Adobe's inverted inks: 255 is no ink. Red is no cyan ink, full magenta
    // and yellow; a half-grey is no ink but half black.
    Picture got;
    // The bytes are cyan, magenta, yellow, black. Red sits in the low byte of a colour, so pure
    // red reads as 0x0000FF.
    ASSERT_TRUE(Decode(SolidJpeg(8, 8, JCS_CMYK, {255, 0, 0, 255}), host::kJpegFilter, got));
    EXPECT_TRUE(Near(got.Colour(4, 4), 0x0000FF, 3)) << std::hex << got.Colour(4, 4);
    ASSERT_TRUE(Decode(SolidJpeg(8, 8, JCS_CMYK, {255, 255, 255, 128}), host::kJpegFilter, got));
    EXPECT_TRUE(Near(got.Colour(4, 4), 0x808080, 3)) << std::hex << got.Colour(4, 4);
}

// Saves the same picture at quality 30 and 95, each through a manager with its own settings, and
// compares file size and mean error. Only the order of the results is checked, not their values,
// so a change of encoder tuning does not break it.
TEST(Jpeg, QualitySettingTradesSizeForError) {
    TempFolder folder;
    Picture picture = SmoothPicture(96, 64, false, 3);
    // Entry 0 belongs to quality 30 and entry 1 to quality 95, following the order of the loop.
    size_t bytes[2];
    double error[2];
    int i = 0;
    for (int32_t quality : {30, 95}) {
        host::FilterManager manager(host::StandardFilters());
        host::FilterSettings settings;
        settings.jpegQuality = quality;
        manager.SetSettings(settings);
        const std::string path = folder.File("q" + std::to_string(quality) + ".jpg");
        ASSERT_TRUE(WritePicture(manager, path, host::kJpegFilter, picture));
        bytes[i] = ReadBytes(path).size();
        uint32_t filter = host::kJpegFilter;
        Picture got;
        ASSERT_TRUE(ReadPicture(manager, path, filter, got));
        double sum = 0;
        for (size_t k = 0; k < picture.bgr.size(); ++k) {
            sum += std::abs(int32_t(picture.bgr[k]) - int32_t(got.bgr[k]));
        }
        // The mean absolute difference per channel byte. The index moves on only here, after both
        // arrays have their entry for this quality.
        error[i++] = sum / double(picture.bgr.size());
    }
    EXPECT_LT(bytes[0], bytes[1]);
    EXPECT_GT(error[0], error[1]);
}

TEST(Truncated, FilesCutShortAreRefused) {
    TempFolder folder;
    host::FilterManager manager(host::StandardFilters());
    Picture picture = NoisePicture(40, 30, true, 4);
    // The same path is overwritten for each format, so the filter to use comes from the value
    // passed and not from a file extension.
    for (uint32_t filter : {host::kPngFilter, host::kJpegFilter, host::kBmpFilter, host::kGifFilter,
                            host::kWebpFilter, host::kQoiFilter}) {
        SCOPED_TRACE(testing::Message() << std::hex << filter);
        const std::string path = folder.File("whole");
        ASSERT_TRUE(WritePicture(manager, path, filter, picture));
        std::vector<uint8_t> file = ReadBytes(path);
        // Half, and all but the last 40 bytes: into the pixel data of each.
        for (size_t keep : {file.size() / 2, file.size() - 40}) {
            // Noise compresses badly, which keeps the files well over 40 bytes; a shorter one
            // would make the unsigned subtraction above wrap round.
            const std::vector<uint8_t> cut(file.begin(), file.begin() + long(keep));
            Picture got;
            EXPECT_FALSE(Decode(cut, filter, got)) << "kept " << keep << " of " << file.size();
        }
    }
}

// ---- Animations -------------------------------------------------------------------------

// Frame k: a bar at 4k from the left on a grey ground.
Picture AnimationFrame(int32_t k) {
    // Frame 0 has its red bar at x 0 to 3, frame 4 at 16 to 19. The bars of different frames never
    // overlap, so one row is enough to tell the frames apart.
    Picture frame(32, 16, false);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            frame.SetColour(x, y, x >= 4 * k && x < 4 * k + 4 ? 0x0000FF : 0x808080);
        }
    }
    return frame;
}

TEST(Animation, GifAndWebpHoldEveryFrameAndReadBackTheFirst) {
    TempFolder folder;
    for (uint32_t filter : {host::kGifFilter, host::kWebpFilter}) {
        SCOPED_TRACE(testing::Message() << std::hex << filter);
        auto writer = host::AnimationWriter::Create(filter, 32, 16);
        ASSERT_TRUE(writer);
        for (int32_t k = 0; k < 5; ++k) {
            Picture frame = AnimationFrame(k);
            ASSERT_TRUE(writer->AddFrame(frame.Raster(), 40));
        }
        // A frame that does not match the 32 by 16 given to Create must be refused, and the
        // refusal must not spoil the animation: Finish still has to succeed below.
        Picture wrongSize(8, 8, false);
        EXPECT_FALSE(writer->AddFrame(wrongSize.Raster(), 40));
        const std::string path = folder.File("animation");
        ASSERT_TRUE(writer->Finish(path));
        Picture got;
        uint32_t read = filter;
        ASSERT_TRUE(ReadPicture(host::FilterManager::Standard(), path, read, got));
        ASSERT_EQ(got.width, 32);
        ASSERT_EQ(got.height, 16);
        const Picture first = AnimationFrame(0);
        // Row 8 crosses the bar. A later frame read by mistake would already be grey at x = 0,
        // where the first is red. The comparison is exact for both formats.
        for (int32_t x = 0; x < 32; ++x) EXPECT_EQ(got.Colour(x, 8), first.Colour(x, 8)) << x;
        // Five frames make a larger file than one.
        auto still = host::AnimationWriter::Create(filter, 32, 16);
        // Reading back shows only the first frame, so this one-frame file is the check that the
        // later frames were stored at all.
        Picture frame = AnimationFrame(0);
        ASSERT_TRUE(still->AddFrame(frame.Raster(), 40));
        ASSERT_TRUE(still->Finish(folder.File("one")));
        EXPECT_GT(ReadBytes(path).size(), ReadBytes(folder.File("one")).size());
    }
}

TEST(Animation, GifFramesCarryTheirDelayInHundredthsOfASecond) {
    TempFolder folder;
    auto writer = host::AnimationWriter::Create(host::kGifFilter, 4, 4);
    Picture frame = AnimationFrame(0);
    Picture small(4, 4, false);
    // Delays are given in milliseconds: 20 becomes 2 hundredths, while 4 would round down to 0 and
    // is expected to be raised to 2.
    ASSERT_TRUE(writer->AddFrame(small.Raster(), 20));  // 50 frames a second
    ASSERT_TRUE(writer->AddFrame(small.Raster(), 4));   // below what viewers show
    ASSERT_TRUE(writer->Finish(folder.File("delays.gif")));
    const std::vector<uint8_t> file = ReadBytes(folder.File("delays.gif"));
    // Graphics control blocks: 21 F9 04 flags delay-low delay-high index 00.
    std::vector<int> delays;
    // Searches the raw bytes for the eight-byte control blocks; the bound keeps a whole block
    // inside the file. The delay is little-endian, so bytes 02 00 give 2.
    for (size_t i = 0; i + 8 <= file.size(); ++i) {
        if (file[i] == 0x21 && file[i + 1] == 0xF9 && file[i + 2] == 4) {
            delays.push_back(file[i + 4] | (file[i + 5] << 8));
        }
    }
    EXPECT_EQ(delays, (std::vector<int>{2, 2}));
}

TEST(Animation, OnlyGifAndWebpAnimate) {
    for (uint32_t filter : {host::kPngFilter, host::kJpegFilter, host::kQoiFilter, 0u}) {
        EXPECT_FALSE(host::AnimationWriter::Create(filter, 8, 8));
    }
    // A format that can animate is still refused when the width is zero.
    EXPECT_FALSE(host::AnimationWriter::Create(host::kGifFilter, 0, 8));
}

}  // namespace
