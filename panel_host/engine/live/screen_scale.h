// screen_scale.h - the live window's measures at a screen's DPI: each is
// given for 96 DPI (100 %), the DPI every measure of the window was chosen
// at, and is scaled to the screen's, so that the window looks the same on a
// screen of more pixels an inch. At 96 DPI every measure is as given.
#pragma once

namespace gaugeview {

inline constexpr int BASE_DPI = 96;

// `value` (pixels at 96 DPI) at `dpi`, rounded to the nearest pixel; a DPI
// below 1 (none known) counts as 96.
int dpi_scaled(int value, int dpi);

} // namespace gaugeview
