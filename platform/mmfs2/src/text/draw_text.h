// DrawText on a HostImage: the layout of text_layout.h, the glyphs of the
// font (through the Windows font calls) turned into coverage, written in one
// colour with the blit values. The rules are in docs/host-image-library.md
// ("Text").
#pragma once

#include <cstdint>

#include "mmfs2/mmfs2.h"
#include "text/text_layout.h"
#include "winapi/windows.h"

namespace mmfs2::text {

// How the text is written: its colour, the blit values (transparency, blit
// mode and its parameter) and whether glyphs are anti-aliased.
struct TextInk {
    uint32_t colour = 0;
    int32_t transparent = 1;
    int32_t mode = 0;
    int32_t modeParam = 0;
    bool antiAliasing = false;
};

// Lays `text` out in `rect` (the first `length` bytes, all up to the first 0
// when -1) with `font` (the default font when it is null or not a font) and
// draws it, or with kDtCalcRect only measures it into `rect`. Returns the
// height of the text, 0 when there is nothing to lay out.
int32_t DrawTextOn(HostImage& image, const char* text, int32_t length, ImageRect& rect,
                   uint32_t flags, HFONT font, const TextInk& ink, const LayoutMargins& margins);

}  // namespace mmfs2::text
