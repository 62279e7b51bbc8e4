// Fill objects: what paints the inside or the outline of a shape drawn with
// fill data, and what FillWith paints a whole image with.
//
// CFillData is the base class; its virtual operations stand in this order in
// the table of every fill object, an order hosts and plug-ins rely on:
//   1. the destructor;
//   2. SetOffset;
//   3. an operation no class overrides and no caller calls;
//   4. FillArea.
// The library's own fills are CFillFlat (one colour) and CFillMosaic (an image
// repeated); a plug-in derives its own (gradients) from CFillData. Every
// virtual operation of these classes is exported by the library, none is
// inline: the table of a plug-in's object names the library's functions for
// the operations it doesn't override.
//
// The destructor's slot is declared as the host's compiler lays it out: one
// slot, Destroy, taking the deleting flag (bit 0: free the object as well).
// A virtual C++ destructor would take two slots where GCC builds the table
// (its ABI has a complete and a deleting destructor, on Windows too) and
// move every later operation down by one. So a fill object is released
// through its table, `fill->Destroy(1)` or an owning FillPointer, never with
// delete on a CFillData pointer (the base's destructor is protected).
//
// How the library's shapes call FillArea is in docs/host-image-library.md
// ("Drawing with fill objects").
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "sdk/calling.h"

class HostImage;

class CFillData {
public:
    // Slot 1: runs the object's destructor, then frees the object when bit 0
    // of `flags` is set. Every class implements it with DestroyFill.
    virtual void Destroy(uint32_t flags) = 0;
    // Moves what the fill paints; the base ignores it.
    virtual void SetOffset(int32_t xOffset, int32_t yOffset);
    // Kept for the slot order; returns 0 and is never called.
    virtual int32_t Reserved();
    // Paints the inclusive rectangle from column x1 to x2 and row y1 to y2 of
    // `target` (nothing when x1 > x2 or y1 > y2); non-zero for success.
    // Coordinates are the target's own: a fill that depends on the position
    // measures it from the target's (0, 0). `extra` is 0 from the library.
    virtual int32_t FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t extra) = 0;

protected:
    CFillData() = default;
    CFillData(const CFillData&) = default;
    CFillData& operator=(const CFillData&) = default;
    ~CFillData() = default;  // only through Destroy
};

// The body of a fill class's Destroy: `fill`'s own destructor, and its memory
// with bit 0 of `flags`. Fill is the class itself (final), so delete reaches
// its destructor without a virtual one.
template <class Fill>
void DestroyFill(Fill* fill, uint32_t flags) {
    static_assert(std::is_final_v<Fill>, "a fill class's Destroy ends its own, final class");
    if (flags & 1) {
        delete fill;
    } else {
        fill->~Fill();
    }
}

// Owning pointers to fill objects release them through their table.
struct ReleaseFill {
    void operator()(CFillData* fill) const { fill->Destroy(1); }
};
template <class Fill = CFillData>
using FillPointer = std::unique_ptr<Fill, ReleaseFill>;

// A new fill object of class Fill, owned; throws std::bad_alloc without memory.
template <class Fill, class... Args>
FillPointer<Fill> NewFill(Args&&... args) {
    return FillPointer<Fill>(new Fill(std::forward<Args>(args)...));
}

// One colour, 0x00BBGGRR (the top byte is ignored).
class CFillFlat final : public CFillData {
public:
    explicit CFillFlat(uint32_t colour);
    ~CFillFlat();
    void Destroy(uint32_t flags) override;
    // Paints the rectangle, within the target's clipping rectangle, with the
    // colour; 0 for a null target.
    int32_t FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t extra) override;

    uint32_t colour;  // read and written directly by its owner
};

// An image repeated in both directions. The tiles' origin lies at the offset:
// target pixel (x, y) takes the source pixel
//     ((x - xOffset) mod width, (y - yOffset) mod height)
// (mod: the remainder from 0 to width - 1, also left of and above the
// origin), so SetOffset(5, 0) moves the pattern 5 pixels to the right.
class CFillMosaic final : public CFillData {
public:
    // `source` is not owned; it may change or go between paintings, as long
    // as it points to a live image (or is null) whenever the fill paints.
    CFillMosaic(HostImage* source, int32_t xOffset, int32_t yOffset);
    ~CFillMosaic();
    void Destroy(uint32_t flags) override;
    void SetOffset(int32_t xOffset, int32_t yOffset) override;
    // Paints the rectangle, within the target's clipping rectangle, with the
    // source's colours (its alpha plane and transparent colour play no part;
    // the target's plane is left as it is). 0, painting nothing, without a
    // target or a source with pixels. The source may be the target itself.
    int32_t FillArea(HostImage* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t extra) override;

    int32_t XOffset() const { return xOffset_; }
    int32_t YOffset() const { return yOffset_; }

    HostImage* source;  // read and written directly by its owner

private:
    int32_t xOffset_, yOffset_;
};
