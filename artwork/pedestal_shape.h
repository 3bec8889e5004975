// pedestal_shape.h - the outline of the lit pedestal and its see-through
// areas: the slanted column with its domed base, the windows of the control
// strip and the rounded screen windows. The painting follows these edges and
// the picture is cut along them, so both come from here.
#pragma once

namespace artwork::pedestal {

inline constexpr int WIDTH = 800;
inline constexpr int HEIGHT = 600;
inline constexpr int PAINTED_WIDTH = 224; // columns 0..223 hold the pedestal

// Edges of the column and its base at height y (pixel rows are y..y+1): a
// pixel belongs to the column when its centre lies between them.
double column_left(double y);  // rows 104..329
double column_right(double y); // rows 104..329

// First and last rows of the open areas beside the column.
inline constexpr int RIGHT_OPEN_FIRST = 104, RIGHT_OPEN_LAST = 329;
inline constexpr int LEFT_OPEN_FIRST = 107, LEFT_OPEN_LAST = 292;

struct Rect {
    int x0, y0, x1, y1; // inclusive
};

// Square-cornered windows of the control strip.
inline constexpr Rect STRIP_WINDOWS[] = {
    {0, 350, 82, 363},  {88, 350, 181, 363}, {204, 354, 221, 366}, {66, 387, 103, 399},
    {33, 408, 50, 420}, {76, 406, 93, 418},  {116, 408, 133, 420}, {162, 408, 179, 420},
};

// The screen windows: corners rounded with a radius of 9 pixels; the second
// one is cut off by the bottom edge of the picture.
inline constexpr Rect SCREEN_WINDOWS[] = {{12, 454, 135, 576}, {12, 597, 135, 620}};
// How far each of the first nine rows of a screen window steps in.
inline constexpr int CORNER_STEPS[9] = {9, 7, 5, 4, 3, 2, 2, 1, 1};

// True where the panel behind must show: the picture holds (0,0,0) there.
bool see_through(int x, int y);

} // namespace artwork::pedestal
