// The host's header at the start of every object record, and the run header
// the frame shares. Only the fields the object uses are named; the rest is the
// host's own and kept as opaque filler so every named field sits at its fixed
// offset.
#pragma once

#include "sdk/calling.h"

struct RunHeader;

// Display flags word (+0x1E6).
constexpr uint32_t kDisplayTransparent = 0x10000000;
constexpr uint32_t kDisplayAntiAliasing = 0x20000000;
// Expression flags word (+0x7C).
constexpr uint16_t kExpressionReturnsString = 0x8000;

#pragma pack(push, 1)
struct HostObjectHeader {
    uint8_t reserved0[0x08];
    RunHeader* runHeader;  // +0x08
    uint8_t reserved1[0x4C - 0x0C];
    uint16_t currentImage;  // +0x4C  an Active object's picture: its image bank handle
    uint8_t reserved1b[0x50 - 0x4E];
    int32_t positionX;     // +0x50  frame position: an Active object's hot spot, else the corner
    int32_t positionY;     // +0x54
    int32_t hotSpotX;      // +0x58  the hot spot within the picture
    int32_t hotSpotY;      // +0x5C
    int32_t objectWidth;   // +0x60
    int32_t objectHeight;  // +0x64
    int32_t objectLeft;    // +0x68  on screen: frame position minus scroll
    int32_t objectTop;     // +0x6C
    int32_t objectRight;   // +0x70
    int32_t objectBottom;  // +0x74
    uint8_t reserved2[0x7C - 0x78];
    uint16_t expressionFlags;  // +0x7C
    uint8_t reserved3[0x84 - 0x7E];
    int32_t backdropValue;  // +0x84  handed to the add-backdrop service
    uint8_t reserved4[0xB4 - 0x88];
    uint32_t identifier;  // +0xB4  'KNVO' for a Kanvo object
    uint8_t reserved5[0xFC - 0xB8];
    int32_t redrawRequest;  // +0xFC  read and written as one atomic word
    uint8_t reserved6[0x1E6 - 0x100];
    uint32_t displayFlags;   // +0x1E6  low 16 bits: the ink effect
    int32_t inkEffectParam;  // +0x1EA  the ink effect's parameter
    uint8_t reserved7[672 - 0x1EE];
};
#pragma pack(pop)

static_assert(sizeof(HostObjectHeader) == 672);
static_assert(offsetof(HostObjectHeader, runHeader) == 0x08);
static_assert(offsetof(HostObjectHeader, currentImage) == 0x4C);
static_assert(offsetof(HostObjectHeader, positionX) == 0x50);
static_assert(offsetof(HostObjectHeader, positionY) == 0x54);
static_assert(offsetof(HostObjectHeader, hotSpotX) == 0x58);
static_assert(offsetof(HostObjectHeader, hotSpotY) == 0x5C);
static_assert(offsetof(HostObjectHeader, objectWidth) == 0x60);
static_assert(offsetof(HostObjectHeader, objectHeight) == 0x64);
static_assert(offsetof(HostObjectHeader, objectLeft) == 0x68);
static_assert(offsetof(HostObjectHeader, objectTop) == 0x6C);
static_assert(offsetof(HostObjectHeader, objectRight) == 0x70);
static_assert(offsetof(HostObjectHeader, objectBottom) == 0x74);
static_assert(offsetof(HostObjectHeader, expressionFlags) == 0x7C);
static_assert(offsetof(HostObjectHeader, backdropValue) == 0x84);
static_assert(offsetof(HostObjectHeader, identifier) == 0xB4);
static_assert(offsetof(HostObjectHeader, redrawRequest) == 0xFC);
static_assert(offsetof(HostObjectHeader, displayFlags) == 0x1E6);
static_assert(offsetof(HostObjectHeader, inkEffectParam) == 0x1EA);

// The object identifier: the four characters packed with the first one in the
// most significant byte.
constexpr uint32_t MakeIdentifier(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
           (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}
constexpr uint32_t kKanvoIdentifier = MakeIdentifier('K', 'N', 'V', 'O');

// Every run-time service: (object record, first argument, second argument).
using HostService = int32_t(KANVO_STDCALL*)(void* runData, int32_t a, int32_t b);

// Get-parameter modes.
constexpr int32_t kParamInteger = 0;
constexpr int32_t kParamFloat = 2;  // the float's bits come back as the result
constexpr int32_t kParamUnconverted = -1;
// Expression-parameter read types.
constexpr int32_t kReadInteger = 0;
constexpr int32_t kReadString = 1;

class HostImage;
struct ImageFilterManager;

// Add backdrop: (image, x, y, mode, mode parameter, options value, header value).
using AddBackdropRoutine = void(KANVO_STDCALL*)(HostImage* image, int32_t x, int32_t y,
                                                int32_t mode, int32_t modeParam, int32_t options,
                                                int32_t value);

#pragma pack(push, 1)
struct ServicesRecord {
    uint8_t reserved0[0x28];
    ImageFilterManager* filterManager;  // +0x28
    uint8_t reserved1[0x134 - 0x2C];
    AddBackdropRoutine addBackdrop;  // +0x134
    uint8_t reserved2[4];
};

struct RunHeader {
    uint32_t frameWindow;  // +0x00  frame window identifier
    uint8_t reserved0[0x08 - 0x04];
    void* application;  // +0x08  application record: owner of the image bank
    uint8_t reserved1[0x190 - 0x0C];
    int32_t scrollX;  // +0x190
    int32_t scrollY;  // +0x194
    uint8_t reserved2[0x360 - 0x198];
    HostService generateEvent;             // +0x360 (RunData, condition, 0)
    HostService pushEvent;                 // +0x364 (RunData, condition, 0), any thread
    HostService stringSpace;               // +0x368 (RunData, 0, bytes with terminator)
    HostService firstExpressionParameter;  // +0x36C (RunData, read type, handle)
    HostService nextExpressionParameter;   // +0x370 (RunData, read type, handle)
    uint8_t reserved3[0x3A0 - 0x374];
    HostService getParameter;  // +0x3A0 (RunData, mode, 0)
    uint8_t reserved4[0x4F4 - 0x3A4];
    ServicesRecord* services;  // +0x4F4
};
#pragma pack(pop)

static_assert(offsetof(ServicesRecord, filterManager) == 0x28);
static_assert(offsetof(ServicesRecord, addBackdrop) == 0x134);
static_assert(offsetof(RunHeader, frameWindow) == 0x00);
static_assert(offsetof(RunHeader, application) == 0x08);
static_assert(offsetof(RunHeader, scrollX) == 0x190);
static_assert(offsetof(RunHeader, scrollY) == 0x194);
static_assert(offsetof(RunHeader, generateEvent) == 0x360);
static_assert(offsetof(RunHeader, pushEvent) == 0x364);
static_assert(offsetof(RunHeader, stringSpace) == 0x368);
static_assert(offsetof(RunHeader, firstExpressionParameter) == 0x36C);
static_assert(offsetof(RunHeader, nextExpressionParameter) == 0x370);
static_assert(offsetof(RunHeader, getParameter) == 0x3A0);
static_assert(offsetof(RunHeader, services) == 0x4F4);
