// CFillData: the host image library's fill object. Shape operations that take
// a fill call FillArea for the pixels they cover.
#pragma once

#include "sdk/calling.h"

class HostImage;

class CFillData {
public:
    virtual ~CFillData() = default;
    virtual void SetOffset(int32_t, int32_t) {}
    // Kept for the slot order of the host's class; never called here.
    virtual int32_t Reserved() { return 0; }
    // Paints the inclusive rectangle (x1, y1) to (x2, y2) of `target`;
    // non-zero for success.
    virtual int32_t FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t extra) = 0;
};
