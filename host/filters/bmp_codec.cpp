// BMP: a 14-byte file header ("BM", the file size, the offset of the pixel
// bits) in front of a DIB, which the host image library reads and writes.
// Saving writes 24 bits, or, for a picture with an alpha plane, 32 bits with
// a version-5 header whose masks name the alpha byte.
#include "codecs.h"
#include "mmfs2/dib.h"

namespace host {

namespace {

constexpr size_t kFileHeaderBytes = 14;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool Sniff(const uint8_t* data, size_t size) {
    return size >= kFileHeaderBytes + 12 && data[0] == 'B' && data[1] == 'M';
}

bool Decode(const uint8_t* data, size_t size, RasterTarget& target) {
    if (!Sniff(data, size)) return false;
    const uint8_t* dib = data + kFileHeaderBytes;
    const size_t dibBytes = size - kFileHeaderBytes;
    // Where the bits start: the file header says so; writers that leave it 0
    // put them right behind the colour table.
    uint64_t bitsOffset = Le32(data + 10);
    if (bitsOffset == 0) bitsOffset = kFileHeaderBytes + DibBitsOffset(dib, dibBytes);
    if (bitsOffset < kFileHeaderBytes || bitsOffset > size) return false;
    return ReadDib(dib, dibBytes, data + bitsOffset, size - size_t(bitsOffset), target.storage());
}

bool Encode(const FilterRaster& raster, const FilterSettings&, std::vector<uint8_t>& file) {
    const DibForm form = raster.alpha ? DibForm::Bgra32Masked : DibForm::Bgr24;
    const uint32_t dibBytes = DibBytes(raster.width, raster.height, form);
    if (dibBytes == 0 || dibBytes > INT32_MAX - kFileHeaderBytes) return false;
    try {
        file.assign(kFileHeaderBytes + dibBytes, 0);
    } catch (...) {
        return false;
    }
    const uint32_t fileBytes = uint32_t(file.size());
    const uint32_t bitsOffset = uint32_t(kFileHeaderBytes) + DibHeaderBytes(form);
    uint8_t* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        header[2 + i] = uint8_t(fileBytes >> (8 * i));
        header[10 + i] = uint8_t(bitsOffset >> (8 * i));
    }
    WriteDib(raster, form, file.data() + kFileHeaderBytes);
    return true;
}

}  // namespace

const ImageCodec kBmpCodec = {Sniff, Decode, Encode};

}  // namespace host
