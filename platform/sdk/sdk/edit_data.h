// EditData: the persisted record of one placed Kanvo object inside the game
// file. Its size and every offset are fixed; stored records are read as they
// are.
#pragma once

#include "sdk/calling.h"
#include "winapi/windows.h"

// Fixes the 140-byte layout in which a placed object's sizes, image handles, options, font and
// text format are stored. Packing to 1 byte rules out hidden gaps, and the assertions stop the
// build when a checked field moves. The slot count is part of that layout: one more slot would
// shift all later fields by 2 bytes. DefaultEditData supplies the starting values.
constexpr int kEditDataImageSlots = 16;

// DrawText format flags kept in the record.
constexpr uint32_t kDrawTextCenter = 0x1;
constexpr uint32_t kDrawTextRight = 0x2;
constexpr uint32_t kDrawTextVerticalCenter = 0x4;
// As in DrawText, this and vertical centring apply only to single-line text; with neither bit set,
// text starts at the top.
constexpr uint32_t kDrawTextBottom = 0x8;
constexpr uint32_t kDrawTextWordBreak = 0x10;
constexpr uint32_t kDrawTextSingleLine = 0x20;
constexpr uint32_t kDrawTextNoClip = 0x100;
constexpr uint32_t kDrawTextWordEllipsis = 0x40000;

#pragma pack(push, 1)
struct EditData {
    uint8_t hostHeader[20];                      // 0   the host's; never touched
    int16_t blankWidth;                          // 20
    int16_t blankHeight;                         // 22
    int16_t objectWidth;                         // 24
    int16_t objectHeight;                        // 26
    // 16 handles of 2 bytes fill 28 to 59.
    uint16_t imageHandles[kEditDataImageSlots];  // 28
    int16_t imageCount;                          // 60
    uint8_t loadFirstImageOnStart;               // 62
    uint8_t useAbsoluteCoords;                   // 63
    uint8_t threadedFileIo;                      // 64
    uint8_t keepPoints;                          // 65
    uint8_t useMultipleImages;                   // 66
    uint8_t displayEditingImage;                 // 67
    uint8_t selectNewImages;                     // 68
    // Fills 69 to 71 by hand, because the packing adds nothing to bring the font to a multiple of
    // 4.
    uint8_t padding[3];                          // 69  never written
    // 60 bytes: five 4-byte numbers, eight single bytes and a face name of 32, ending at 132.
    LOGFONTA textFont;                           // 72
    uint32_t textColor;                          // 132 used only by the editor
    uint32_t drawTextFlags;                      // 136
};
#pragma pack(pop)

// A failure here or below means the struct no longer fits stored records; restore the struct
// rather than change the number.
static_assert(sizeof(EditData) == 140);
static_assert(offsetof(EditData, blankWidth) == 20);
static_assert(offsetof(EditData, blankHeight) == 22);
static_assert(offsetof(EditData, objectWidth) == 24);
static_assert(offsetof(EditData, objectHeight) == 26);
static_assert(offsetof(EditData, imageHandles) == 28);
static_assert(offsetof(EditData, imageCount) == 60);
static_assert(offsetof(EditData, loadFirstImageOnStart) == 62);
static_assert(offsetof(EditData, useAbsoluteCoords) == 63);
static_assert(offsetof(EditData, threadedFileIo) == 64);
static_assert(offsetof(EditData, keepPoints) == 65);
static_assert(offsetof(EditData, useMultipleImages) == 66);
static_assert(offsetof(EditData, displayEditingImage) == 67);
static_assert(offsetof(EditData, selectNewImages) == 68);
static_assert(offsetof(EditData, textFont) == 72);
static_assert(offsetof(EditData, textColor) == 132);
static_assert(offsetof(EditData, drawTextFlags) == 136);

// The values of a newly placed object.
inline EditData DefaultEditData() {
    // Zeroes everything first, so a new object has no images, black text and its other options
    // off.
    EditData data{};
    data.blankWidth = data.objectWidth = 320;
    data.blankHeight = data.objectHeight = 240;
    data.loadFirstImageOnStart = 1;
    data.textFont.lfHeight = 13;
    const char face[] = "Arial";
    // sizeof counts the terminator, so six bytes are copied.
    for (size_t i = 0; i < sizeof(face); ++i) data.textFont.lfFaceName[i] = face[i];
    data.drawTextFlags = kDrawTextSingleLine | kDrawTextNoClip;
    return data;
}
