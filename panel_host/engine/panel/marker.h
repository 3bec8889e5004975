// marker.h - what a panel window shows where a gauge could not be drawn: an
// outline of the gauge's place with its name written inside, in a small
// built-in type (capitals, digits and a few signs; other characters show
// as '?') so the preview needs no font files.
#pragma once

#include <string>

#include "engine/pictures/picture.h"

namespace gaugeview {

inline constexpr Pixel MARKER_COLOUR = rgb(255, 0, 255);
inline constexpr Pixel MARKER_FILL = rgb(40, 0, 40);

inline constexpr int MARKER_GLYPH_WIDTH = 6; // 5 columns and a space
inline constexpr int MARKER_GLYPH_HEIGHT = 7;

// The size of an outline just holding `label` (for a gauge of unknown size).
int marker_width(const std::string& label);
int marker_height();

// Draws the outline of (x, y, width, height), one pixel wide, and the label
// from its top-left corner on a dark band, both cut at the outline and at
// the picture's edges.
void draw_marker(Picture& picture, int x, int y, int width, int height, const std::string& label);

} // namespace gaugeview
