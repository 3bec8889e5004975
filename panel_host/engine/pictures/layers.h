// layers.h - a row of a window composed from the top picture down: each
// layer fills only the pixels no layer above it has drawn, so a row stops
// being worked on as soon as it is full, and the runs go through SSE2.
#pragma once

#include "engine/pictures/picture.h"

namespace gaugeview {

// Where dst[i] is still UNDRAWN and src[i] is drawn (not UNDRAWN, nor pure
// black with `black_through`), dst[i] = src[i]. Returns how many it filled.
int lay_under(Pixel* dst, const Pixel* src, int count, bool black_through);

// The same for a layer scaled to the row, nearest pixel: dst[i] takes
// src[(first + i) * src_width / width], as a scaled gauge is drawn.
int lay_under_scaled(Pixel* dst, const Pixel* src, int first, int count, std::int64_t src_width,
                     std::int64_t width, bool black_through);

// How many pixels of `a` and `b`, from the first, are the same (`count`
// when all are): what a redraw changed, found four pixels at a time.
int same_pixels(const Pixel* a, const Pixel* b, int count);

// dst[i] = src[i]: a short copy, without the library's dispatch.
void copy_pixels(Pixel* dst, const Pixel* src, int count);

// A layer put over the row: dst[i] = src[i] wherever src[i] is not UNDRAWN.
void lay_over(Pixel* dst, const Pixel* src, int count);

// How many pixels from the first are drawn (not UNDRAWN): `count` when all are.
int drawn_pixels(const Pixel* row, int count);

// What no layer drew shows the background: dst[i] = under[i] where dst[i]
// is still UNDRAWN.
void fill_undrawn(Pixel* dst, const Pixel* under, int count);

} // namespace gaugeview
