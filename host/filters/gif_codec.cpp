// GIF through giflib. Reading takes the first frame, placed on the logical
// screen as the file says: the frame's transparent colour, and any part of
// the screen the frame leaves uncovered, become alpha 0. Writing makes one
// palette per frame: the exact colours when there are at most 256 (255 when
// some pixels are transparent, alpha below 128), otherwise giflib's median
// cut; transparent pixels take the last entry. The writer also writes the
// frames of an animation (GifWriter, codecs.h).
#include <gif_lib.h>

#include <cstdlib>

#include "codecs.h"

namespace host {

namespace {

// Decode runs this same test first, so giflib is never opened on data without one of the two
// signatures.
bool Sniff(const uint8_t* data, size_t size) {
    return codec::StartsWith(data, size, "GIF87a", 6) || codec::StartsWith(data, size, "GIF89a", 6);
}

// giflib's read position in the caller's bytes. Decode keeps it on its stack and passes its
// address as UserData, so it must outlive the open gif. The offset never passes size, which keeps
// the unsigned subtraction in ReadBytes from wrapping.
struct Source {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Copies at most what is left and returns that number: with 5 bytes left and 8 asked for, it
// copies 5 and returns 5. giflib takes a count lower than it asked for as a read error, which is
// how a file that ends early makes the decode fail.
int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
    auto source = static_cast<Source*>(gif->UserData);
    if (count <= 0) return 0;
    const size_t n = source->size - source->offset < size_t(count) ? source->size - source->offset
                                                                   : size_t(count);
    memcpy(out, source->data + source->offset, n);
    source->offset += n;
    return int(n);
}

// Skips the rest of an extension; reads the transparent index from a
// graphics control block.
bool ReadExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // The first byte of a block is its length and the payload starts one byte later. The four
    // bytes of a graphics control must all be present before they are parsed.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            // Without a transparent colour this stores NO_TRANSPARENT_COLOR, which is negative. If
            // several control blocks come before the frame, the last one parsed wins.
            transparentIndex = control.TransparentColor;
        }
    }
    // All remaining sub-blocks have to be consumed, up to the null block that ends the extension,
    // or the next record type would be read from the middle of this one.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Sizes the target, clears it, then decodes the frame line by line into its place on the screen.
// The line buffer is handed back through the reference so that Decode can free it whichever return
// is taken.
bool ReadFrame(GifFileType* gif, int transparentIndex, RasterTarget& target, uint8_t*& line) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& frame = gif->Image;
    // A frame's own palette takes precedence over the file's shared one; with neither, the indexes
    // have no colours and the frame is refused.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0) {
        return false;
    }
    // A frame may reach past the logical screen, and the picture then grows to hold it: a 100-wide
    // screen with a 20-wide frame at left 90 gives right = 110 and a width of 110. The sums are
    // 64-bit and pass SizeAllowed before they are narrowed for Allocate.
    const int64_t right = int64_t(frame.Left) + frame.Width;
    const int64_t bottom = int64_t(frame.Top) + frame.Height;
    const int64_t width = right > gif->SWidth ? right : gif->SWidth;
    const int64_t height = bottom > gif->SHeight ? bottom : gif->SHeight;
    if (!target.SizeAllowed(width, height)) return false;
    // An alpha plane is asked for only if it can matter: when there is a transparent index, or
    // when the frame leaves part of the screen bare.
    const bool covers = frame.Left == 0 && frame.Top == 0 && right == width && bottom == height;
    if (!target.Allocate(int32_t(width), int32_t(height), transparentIndex >= 0 || !covers)) {
        return false;
    }
    // Clearing first gives the uncovered area its black colour and alpha 0, since the loops below
    // write only inside the frame.
    for (int32_t y = 0; y < target.height(); ++y) {
        memset(target.PixelRow(y), 0, size_t(target.width()) * 3);
        if (uint8_t* alpha = target.AlphaRow(y)) memset(alpha, 0, size_t(target.width()));
    }
    line = static_cast<uint8_t*>(malloc(size_t(frame.Width)));
    if (!line) return false;
    // Interlaced frames store every 8th row from 0, every 8th from 4, every
    // 4th from 2, then every 2nd from 1.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    // For a frame 10 rows high the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. A
    // pass that starts beyond a short frame's height reads nothing. Lines arrive in this order, so
    // the row must be worked out from the pass and not from a running count.
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kStart[pass] : 0;
        const int step = frame.Interlace ? kStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif, line, frame.Width) == GIF_ERROR) return false;
            const int32_t y = frame.Top + row;
            uint8_t* out = target.PixelRow(y) + 3 * frame.Left;
            uint8_t* alpha = target.AlphaRow(y);
            for (int x = 0; x < frame.Width; ++x, out += 3) {
                const int index = line[x];
                // A file can hold indexes beyond its palette; such a pixel keeps the cleared
                // black.
                if (index < map->ColorCount) {
                    const GifColorType& c = map->Colors[index];
                    out[0] = c.Blue;
                    out[1] = c.Green;
                    out[2] = c.Red;
                }
                if (alpha) alpha[frame.Left + x] = index == transparentIndex ? 0 : 255;
            }
        }
    }
    return true;
}

// Walks the records until the first image, collecting the transparent index from extensions on the
// way, because a graphics control comes before the frame it describes. A read error or the end of
// the file before an image leaves read false. The line buffer and the giflib handle are released
// on the single path out.
bool Decode(const uint8_t* data, size_t size, RasterTarget& target) {
    if (!Sniff(data, size)) return false;
    Source source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadBytes, &error);
    if (!gif) return false;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    uint8_t* line = nullptr;
    bool read = false;
    for (bool more = true; more;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
        switch (type) {
            case EXTENSION_RECORD_TYPE:
                more = ReadExtension(gif, transparentIndex);
                break;
            case IMAGE_DESC_RECORD_TYPE:
                read = ReadFrame(gif, transparentIndex, target, line);
                more = false;
                break;
            default:  // the end before any frame
                more = false;
                break;
        }
    }
    free(line);
    DGifCloseFile(gif, &error);
    return read;
}

// ---- Palettes ---------------------------------------------------------------------

// A frame as palette indexes.
struct IndexedFrame {
    std::vector<uint8_t> indexes;  // top row first
    std::vector<GifColorType> colours;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

bool Opaque(const uint8_t* alpha, int32_t x) {
    return !alpha || alpha[x] >= 128;
}

// The exact palette, when the frame has few enough colours.
bool ExactPalette(const FilterRaster& raster, size_t maxColours, IndexedFrame& frame) {
    // Open addressing over 1024 slots: at most 256 of them are ever taken.
    constexpr uint32_t kSlots = 1024, kEmpty = 0xFFFFFFFF;
    // Keys are 24-bit colours, so kEmpty can never equal a real one. The table stays at most a
    // quarter full, so probing always reaches a match or an empty slot.
    std::vector<uint32_t> keys(kSlots, kEmpty);
    std::vector<uint8_t> values(kSlots);
    for (int32_t y = 0; y < raster.height; ++y) {
        const uint8_t* in = codec::PixelRow(raster, y);
        const uint8_t* alpha = codec::AlphaRow(raster, y);
        uint8_t* out = frame.indexes.data() + size_t(y) * size_t(raster.width);
        for (int32_t x = 0; x < raster.width; ++x, in += 3) {
            // Transparent pixels are skipped so that their hidden colours use up no palette
            // entries; IndexFrame gives them their index afterwards.
            if (!Opaque(alpha, x)) continue;
            const uint32_t colour =
                uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16);
            // The multiplication wraps at 32 bits and the top 10 bits are kept, giving a slot from
            // 0 to 1023: colour 1 lands in slot 632 and colour 2 in slot 241.
            uint32_t slot = (colour * 2654435761u) >> 22;
            while (keys[slot] != kEmpty && keys[slot] != colour) slot = (slot + 1) % kSlots;
            if (keys[slot] == kEmpty) {
                // Gives up at the first colour that does not fit, leaving the indexes partly
                // filled; MedianCutPalette then overwrites them all.
                if (frame.colours.size() == maxColours) return false;
                keys[slot] = colour;
                values[slot] = uint8_t(frame.colours.size());
                frame.colours.push_back(GifColorType{in[2], in[1], in[0]});
            }
            out[x] = values[slot];
        }
    }
    return true;
}

// Splits the rows into the three separate planes GifQuantizeBuffer takes. Transparent pixels are
// included, so their stored colours also influence the cut.
bool MedianCutPalette(const FilterRaster& raster, int maxColours, IndexedFrame& frame) {
    const size_t pixels = size_t(raster.width) * size_t(raster.height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
    for (int32_t y = 0; y < raster.height; ++y) {
        const uint8_t* in = codec::PixelRow(raster, y);
        const size_t row = size_t(y) * size_t(raster.width);
        for (int32_t x = 0; x < raster.width; ++x, in += 3) {
            blue[row + size_t(x)] = in[0];
            green[row + size_t(x)] = in[1];
            red[row + size_t(x)] = in[2];
        }
    }
    // Passed in as the limit and returned as the number of colours used. Keeping it within
    // maxColours leaves index 255 free for the transparent entry.
    int count = maxColours;
    std::vector<GifColorType> map(256);
    if (GifQuantizeBuffer(unsigned(raster.width), unsigned(raster.height), &count, red.data(),
                          green.data(), blue.data(), frame.indexes.data(),
                          map.data()) == GIF_ERROR ||
        count <= 0 || count > maxColours) {
        return false;
    }
    frame.colours.assign(map.begin(), map.begin() + count);
    return true;
}

// Fills the frame's indexes and palette, trying exact colours before the median cut. The scan for
// transparency comes first because it decides whether one entry must be held back. Running out of
// memory in any of the vectors is reported as false.
bool IndexFrame(const FilterRaster& raster, IndexedFrame& frame) {
    bool transparent = false;
    for (int32_t y = 0; raster.alpha && y < raster.height && !transparent; ++y) {
        const uint8_t* alpha = codec::AlphaRow(raster, y);
        for (int32_t x = 0; x < raster.width && !transparent; ++x) transparent = !Opaque(alpha, x);
    }
    const int maxColours = transparent ? 255 : 256;
    try {
        frame.indexes.assign(size_t(raster.width) * size_t(raster.height), 0);
        frame.colours.clear();
        if (!ExactPalette(raster, size_t(maxColours), frame)) {
            frame.colours.clear();
            if (!MedianCutPalette(raster, maxColours, frame)) return false;
        }
        if (transparent) {
            // The transparent entry goes right after the real colours, at index 255 at the most,
            // so it fits a byte. A fully transparent frame has no real colours and gets index 0.
            frame.transparentIndex = int(frame.colours.size());
            frame.colours.push_back(GifColorType{0, 0, 0});
            for (int32_t y = 0; y < raster.height; ++y) {
                const uint8_t* alpha = codec::AlphaRow(raster, y);
                uint8_t* out = frame.indexes.data() + size_t(y) * size_t(raster.width);
                for (int32_t x = 0; x < raster.width; ++x) {
                    if (!Opaque(alpha, x)) out[x] = uint8_t(frame.transparentIndex);
                }
            }
        }
        // giflib's colour maps hold a power of two of entries.
        size_t entries = 2;
        while (entries < frame.colours.size()) entries *= 2;
        // Padding goes at the end, so existing indexes stay valid: 5 colours become 8 entries, and
        // 1 becomes 2.
        frame.colours.resize(entries, GifColorType{0, 0, 0});
    } catch (...) {
        return false;
    }
    return true;
}

// Appends to the vector given to EGifOpen. An exception must not pass through giflib's C code, so
// a failed insert returns 0, which giflib sees as a failed write.
int WriteBytes(GifFileType* gif, const GifByteType* data, int count) {
    auto file = static_cast<std::vector<uint8_t>*>(gif->UserData);
    try {
        file->insert(file->end(), data, data + count);
    } catch (...) {
        return 0;
    }
    return count;
}

}  // namespace

// ---- GifWriter ------------------------------------------------------------------------

namespace codec {

GifWriter::GifWriter(std::vector<uint8_t>& file) : file_(file) {}

// Closes a file that was begun but not finished, including one whose Begin failed after opening.
// Closing can still write to the vector, so the vector must outlive the writer.
GifWriter::~GifWriter() {
    if (gif_) {
        int error = 0;
        EGifCloseFile(gif_, &error);
    }
}

// Must succeed before AddFrame. The limit of 65535 is that of GIF's 16-bit size fields. The
// version has to be set before the screen descriptor, which writes the header, and no global
// palette is given because each frame brings its own.
bool GifWriter::Begin(int32_t width, int32_t height, bool animated) {
    if (gif_ || width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
    int error = 0;
    gif_ = EGifOpen(&file_, WriteBytes, &error);
    if (!gif_) return false;
    width_ = width;
    height_ = height;
    animated_ = animated;
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR) return false;
    if (animated) {
        // NETSCAPE2.0: loop for ever.
        static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                                   'P', 'E', '2', '.', '0'};
        static const GifByteType kLoop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

// Each frame must have the size given to Begin. The order of the calls is the order in the file:
// graphics control, image descriptor with palette, then the pixel lines.
bool GifWriter::AddFrame(const FilterRaster& raster, int32_t delayCentiseconds) {
    if (!gif_ || raster.width != width_ || raster.height != height_) return false;
    IndexedFrame frame;
    if (!IndexFrame(raster, frame)) return false;
    if (animated_ || frame.transparentIndex >= 0) {
        GraphicsControlBlock control{};
        // Clearing after each animated frame keeps the previous picture from showing through the
        // transparent pixels of the next.
        control.DisposalMode = animated_ ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
        control.DelayTime = animated_ ? delayCentiseconds : 0;
        control.TransparentColor = frame.transparentIndex;
        GifByteType extension[4];
        const size_t bytes = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(bytes), extension) == GIF_ERROR) {
            return false;
        }
    }
    ColorMapObject* map = GifMakeMapObject(int(frame.colours.size()), frame.colours.data());
    if (!map) return false;
    const bool described = EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR;
    // EGifPutImageDesc keeps its own copy of the palette, so this one is freed at once, before the
    // result is tested.
    GifFreeMapObject(map);
    if (!described) return false;
    for (int32_t y = 0; y < height_; ++y) {
        if (EGifPutLine(gif_, frame.indexes.data() + size_t(y) * size_t(width_), width_) ==
            GIF_ERROR) {
            return false;
        }
    }
    return true;
}

// Closing writes the end of the file, so the bytes are complete only after this returns true.
// Setting gif_ to null keeps the destructor from closing it a second time.
bool GifWriter::Finish() {
    if (!gif_) return false;
    int error = 0;
    const bool closed = EGifCloseFile(gif_, &error) != GIF_ERROR;
    gif_ = nullptr;
    return closed;
}

}  // namespace codec

namespace {

// The chain stops at the first failure, and the writer's destructor then closes what was opened;
// the file may by that point hold part of a picture.
bool Encode(const FilterRaster& raster, const FilterSettings&, std::vector<uint8_t>& file) {
    codec::GifWriter writer(file);
    return writer.Begin(raster.width, raster.height, false) && writer.AddFrame(raster, 0) &&
           writer.Finish();
}

}  // namespace

const ImageCodec kGifCodec = {Sniff, Decode, Encode};

}  // namespace host
