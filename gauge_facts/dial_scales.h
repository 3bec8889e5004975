// dial_scales.h - the two scales of the radar altimeter dial, as plain data.
//
// This is the one copy of the numbers: the module builds its needle tables from
// it, and the artwork generator draws the dial's marks on the rays through the
// same points, so the pictures cannot drift from what the panel system reads.
// The header needs nothing but the language, so a 64-bit host tool can use it.
#pragma once

namespace vexlo_scales {

struct ScalePoint {
    int x;
    int y;
    double value;
};

inline constexpr int DIAL_CENTRE_X = 151;
inline constexpr int DIAL_CENTRE_Y = 151;

// Where both lamps are placed; the dial's lamp socket is centred under them.
inline constexpr int LAMP_PLACE_X = 215;
inline constexpr int LAMP_PLACE_Y = 130;

// Pointer needle: the dial's long marks, values in metres (feet times 0.3048).
inline constexpr int ALTITUDE_ROWS = 11;
// clang-format off
inline constexpr ScalePoint altitude_points[ALTITUDE_ROWS] = {
    {143, 27, 0.0},    {202, 39, 15.24},  {238, 64, 30.48},  {268, 111, 60.96},
    {268, 191, 91.44}, {220, 253, 121.92}, {151, 273, 152.4}, {117, 269, 304.8},
    {85, 256, 457.2},  {58, 232, 609.6},  {39, 204, 762.0},
};
// clang-format on

// Decision-height marker: one row per setting the knob can reach, in feet.
inline constexpr int DH_ROWS = 51;
// clang-format off
inline constexpr ScalePoint dh_points[DH_ROWS] = {
    {151, 28, 0},     {163, 29, 10},    {174, 30, 20},    {184, 32, 30},    {193, 35, 40},
    {202, 39, 50},    {210, 43, 60},    {217, 47, 70},    {225, 53, 80},    {231, 58, 90},
    {238, 64, 100},   {245, 72, 120},   {252, 81, 140},   {258, 91, 160},   {263, 101, 180},
    {268, 111, 200},  {271, 125, 220},  {274, 142, 240},  {274, 159, 260},  {272, 176, 280},
    {268, 191, 300},  {259, 209, 320},  {253, 222, 340},  {244, 234, 360},  {235, 243, 380},
    {220, 253, 400},  {208, 261, 420},  {195, 266, 440},  {181, 271, 460},  {166, 273, 480},
    {151, 274, 500},  {142, 274, 600},  {135, 273, 700},  {129, 272, 800},  {124, 270, 900},
    {117, 269, 1000}, {109, 267, 1100}, {102, 265, 1200}, {97, 262, 1300},  {92, 259, 1400},
    {86, 255, 1500},  {79, 251, 1600},  {74, 248, 1700},  {68, 243, 1800},  {64, 238, 1900},
    {59, 234, 2000},  {53, 226, 2100},  {50, 221, 2200},  {46, 216, 2300},  {43, 211, 2400},
    {40, 205, 2500},
};
// clang-format on

// The settings whose marks are long and carry the altitude needle's rows.
inline constexpr int LONG_MARK_COUNT = 11;
inline constexpr int long_mark_feet[LONG_MARK_COUNT] = {0,   50,   100,  200,  300, 400,
                                                        500, 1000, 1500, 2000, 2500};

} // namespace vexlo_scales
