// pedestal.cpp - the lit centre pedestal at night (800 x 600): painted in the
// leftmost 224 columns, top to bottom: the dark block, the slanted column and
// its domed base, the control strip with knobs and windows, the frame of the
// screen windows and the flood-lit amber panel. The see-through areas are cut
// afterwards, exactly along pedestal_shape.

#include <cmath>
#include <numbers>

#include "pedestal_palette.h"
#include "pedestal_shape.h"
#include "pictures.h"
#include "surface.h"
#include "text.h"

namespace artwork {
namespace {

using namespace pedestal;
constexpr double PI = std::numbers::pi;

// Coordinates ending in .5 run through pixel centres: at y = 330.5 a line of width 1 fills row 330
// alone, while at 330 it would spread faintly over two rows. The call leaves its colour and line
// width set, so later strokes must set their own.
void line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double width = 1.0) {
    set_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void fill_rect(cairo_t* cr, int x0, int y0, int x1, int y1, Rgb c) {
    set_rgb(cr, c.r, c.g, c.b);
    // Both corners are inclusive, hence the + 1: x0 == x1 still paints one column, and 2..3 paints
    // two.
    cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    cairo_fill(cr);
}

// Only sets the source and leaves the current path alone, so callers build a path, call this and
// then stroke or fill. The rows are absolute positions on the picture; beyond y0 and y1 the end
// colours carry on.
void vertical_gradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Rows 0..103: the dark upper block, outlined by faint highlights.
void paint_block(cairo_t* cr) {
    cairo_set_line_width(cr, 1.0);
    rounded_rect_path(cr, 3.5, 4.5, 216, 96, 12);
    vertical_gradient(cr, 4, 100, {58, 62, 84}, {12, 12, 18});
    cairo_stroke(cr);
    rounded_rect_path(cr, 12.5, 14.5, 92, 44, 9);
    vertical_gradient(cr, 14, 58, {70, 70, 74}, {14, 14, 14});
    cairo_stroke(cr);
    rounded_rect_path(cr, 116.5, 14.5, 95, 44, 9);
    vertical_gradient(cr, 14, 58, {48, 54, 84}, {10, 10, 18});
    cairo_stroke(cr);
    // Sheen on the two housings.
    rounded_rect_path(cr, 14, 16, 89, 14, 7);
    vertical_gradient(cr, 16, 30, {22, 22, 26}, {2, 2, 2});
    cairo_fill(cr);
    rounded_rect_path(cr, 118, 16, 92, 14, 7);
    vertical_gradient(cr, 16, 30, {16, 18, 32}, {2, 2, 2});
    cairo_fill(cr);
    // The gate across the block.
    rounded_rect_path(cr, 20.5, 70.5, 182, 14, 7);
    vertical_gradient(cr, 70, 85, {8, 8, 10}, {46, 46, 56});
    cairo_stroke(cr);
    // The collar from which the column comes down.
    cairo_move_to(cr, 56, 103.5);
    // The curve does not reach its control points: midway it stands at 0.25 * 103.5 + 0.75 * 92.5
    // = 95.25, a rise of about 8 pixels.
    cairo_curve_to(cr, 80, 92.5, 140, 92.5, 166, 103.5);
    set_rgb(cr, 52, 56, 70);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Screws at the block's corners.
    for (auto [x, y] : {std::pair{10.5, 10.5}, {212.5, 10.5}, {10.5, 93.5}, {212.5, 93.5}}) {
        set_rgb(cr, 40, 42, 50);
        circle_path(cr, x, y, 2.5);
        cairo_fill(cr);
        line(cr, x - 1.5, y + 1.5, x + 1.5, y - 1.5, {8, 8, 8});
    }
}

// Adds to the path a line that follows an edge function, sampled every half row. The inset is
// added to x, so a positive one moves right, into the column from its left edge, and a negative
// one moves in from the right edge. The caller strokes it.
void edge_path(cairo_t* cr, double (*edge)(double), double inset, double y0, double y1) {
    for (double y = y0; y <= y1; y += 0.5) {
        const double x = edge(y) + inset;
        // Holds on the first pass only and starts the line there. Steps of 0.5 are exact in
        // floating point, so the last row is reached without rounding drift.
        if (y == y0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
}

// Rows 104..330: the column leaning down to the left and its domed base.
void paint_column(cairo_t* cr) {
    // A soft sheen down the column's left half gives it some roundness.
    cairo_set_line_width(cr, 6.0);
    edge_path(cr, column_left, 9.0, 108, 284);
    set_rgb(cr, 10, 10, 12);
    cairo_stroke(cr);
    // A narrower, lighter stroke over the wide dark one gives the sheen two steps. The path is
    // built again because stroking clears it.
    cairo_set_line_width(cr, 2.0);
    edge_path(cr, column_left, 9.0, 108, 284);
    set_rgb(cr, 20, 20, 24);
    cairo_stroke(cr);

    // Thin grey highlights along both edges.
    cairo_set_line_width(cr, 1.0);
    edge_path(cr, column_left, 1.5, 107, 291);
    vertical_gradient(cr, 107, 291, {96, 96, 102}, {40, 40, 44});
    cairo_stroke(cr);
    edge_path(cr, column_right, -1.5, 104, 329.5);
    vertical_gradient(cr, 104, 330, {64, 64, 70}, {92, 92, 98});
    cairo_stroke(cr);
    edge_path(cr, column_right, -4.0, 108, 288);
    set_rgb(cr, 16, 16, 18);
    cairo_stroke(cr);

    // The dome: a broad glow under its curve and a second highlight inside it.
    cairo_save(cr);
    cairo_translate(cr, 110, 336);
    // The radius of 70 is stretched to 112 across and squeezed to 35 down, so the glow spans
    // columns -2 to 222 and rises from 336 to 301. The scaling stays inside the save and restore,
    // which keeps later line widths even.
    cairo_scale(cr, 1.6, 0.5);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 70);
    cairo_pattern_add_color_stop_rgba(glow, 0, 26 / 255.0, 26 / 255.0, 32 / 255.0, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 2 / 255.0, 2 / 255.0, 2 / 255.0, 0);
    cairo_set_source(cr, glow);
    // With y growing downward, pi to 2 * pi is the upper half of the circle; the fill closes it
    // with a flat base.
    cairo_arc(cr, 0, 0, 70, PI, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
    edge_path(cr, column_right, -6.0, 296, 327);
    set_rgb(cr, 40, 40, 46);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

struct Knob {
    double x, y, r, turn; // turn: pointer angle, radians from twelve o'clock
};
constexpr Knob KNOBS[] = {
    {30, 384, 6, 0.6},  {140, 384, 6, -0.9}, {196, 386, 7, 2.2},
    {148, 414, 5, 0.0}, {204, 414, 6, -2.0}, {14, 414, 5, 1.2},
};

constexpr Rgb AMBER{214, 122, 22};
constexpr Rgb AMBER_DIM{150, 84, 14};

void paint_knob(cairo_t* cr, const Knob& k) {
    // Amber scale arc around the knob, open at the bottom, with end marks.
    set_rgb(cr, AMBER.r, AMBER.g, AMBER.b);
    cairo_set_line_width(cr, 1.3);
    // Cairo measures angles clockwise from three o'clock here, unlike the knob's turn. The arc
    // runs from lower left over the top to lower right and leaves a quarter turn open at the
    // bottom.
    cairo_arc(cr, k.x, k.y, k.r + 3, 0.75 * PI, 2.25 * PI);
    cairo_stroke(cr);
    for (double a : {0.75 * PI, 1.5 * PI, 2.25 * PI}) {
        const double c = std::cos(a), s = std::sin(a);
        // The marks begin beyond the arc: for a knob of radius 6 the arc lies at 9, and the marks
        // run from 10.5 to 12.5.
        line(cr, k.x + c * (k.r + 4.5), k.y + s * (k.r + 4.5), k.x + c * (k.r + 6.5),
             k.y + s * (k.r + 6.5), AMBER_DIM, 1.2);
    }
    // The knob: a grey cylinder lit from the upper left.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(k.x - k.r * 0.4, k.y - k.r * 0.4, 0.5, k.x, k.y, k.r);
    // The gradient's bright start is shifted up and left by 0.4 of the radius, which makes the
    // light seem to come from there.
    cairo_pattern_add_color_stop_rgb(p, 0, 0.52, 0.52, 0.54);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.16, 0.16, 0.18);
    cairo_set_source(cr, p);
    circle_path(cr, k.x, k.y, k.r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    set_rgb(cr, 10, 10, 12);
    cairo_set_line_width(cr, 1.0);
    circle_path(cr, k.x, k.y, k.r);
    cairo_stroke(cr);
    // Sine across and minus cosine down turn an angle from twelve o'clock into screen directions.
    // The knob at (148, 414) with radius 5 and turn 0 gets a pointer from row 412.5 up to 410,
    // inside its outline.
    line(cr, k.x + std::sin(k.turn) * 1.5, k.y - std::cos(k.turn) * 1.5,
         k.x + std::sin(k.turn) * (k.r - 1), k.y - std::cos(k.turn) * (k.r - 1), {190, 190, 194},
         1.3);
}

// Rows 330..430: the control strip.
void paint_strip(cairo_t* cr) {
    line(cr, 0, 330.5, 224, 330.5, {36, 36, 40});
    line(cr, 0, 331.5, 224, 331.5, {16, 16, 16});
    line(cr, 0, 429.5, 224, 429.5, {24, 24, 26});
    for (const Rect& w : STRIP_WINDOWS) {
        // A bezel around each window, lit along its lower edge.
        set_rgb(cr, 16, 16, 16);
        cairo_set_line_width(cr, 1.0);
        // The window's corners are inclusive, so the outline falls on the pixels just outside.
        // Columns 10..19 give a path from 9.5 to 20.5, which strokes columns 9 and 20.
        cairo_rectangle(cr, w.x0 - 0.5, w.y0 - 0.5, w.x1 - w.x0 + 2, w.y1 - w.y0 + 2);
        cairo_stroke(cr);
        // This lies on the bezel's own lower row and lightens it, whereas the dark line below goes
        // one row above the bezel's top.
        line(cr, w.x0 - 1, w.y1 + 1.5, w.x1 + 2, w.y1 + 1.5, {44, 44, 48});
        line(cr, w.x0 - 1, w.y0 - 1.5, w.x1 + 2, w.y0 - 1.5, {8, 8, 8});
    }
    for (double x : {64.5, 106.5}) {
        // Three neighbouring columns form one divider: for x = 64.5 the dim glow falls on 63 and
        // 65 and the amber on 64.
        line(cr, x - 1, 368, x - 1, 426, {56, 30, 6});
        line(cr, x + 1, 368, x + 1, 426, {56, 30, 6});
        line(cr, x, 368, x, 426, AMBER);
    }
    for (const Knob& k : KNOBS) {
        paint_knob(cr, k);
    }
    // Small amber index marks beside the windows.
    for (int x : {20, 44, 120, 160}) {
        line(cr, x + 0.5, 366, x + 0.5, 369, AMBER_DIM);
    }
    fill_rect(cr, 2, 402, 3, 403, {0, 8, 8});
}

// Rows 430..599, columns 0..140: the dark frame of the two screens.
void paint_frame(cairo_t* cr) {
    line(cr, 0, 430.5, 141, 430.5, {30, 30, 32});
    line(cr, 140.5, 431, 140.5, 600, {24, 24, 26});
    for (const Rect& w : SCREEN_WINDOWS) {
        cairo_set_line_width(cr, 2.0);
        // A window that runs far below the picture is cut off at 620, which puts the bezel's
        // bottom at 623. That is past the last row, 599, so its sides run off the edge without
        // rounded corners showing.
        rounded_rect_path(cr, w.x0 - 2, w.y0 - 2, w.x1 - w.x0 + 5, std::min(w.y1, 620) - w.y0 + 5,
                          11);
        set_rgb(cr, 16, 16, 16);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.0);
        rounded_rect_path(cr, w.x0 - 3.5, w.y0 - 3.5, w.x1 - w.x0 + 8,
                          std::min(w.y1, 620) - w.y0 + 8, 12);
        vertical_gradient(cr, w.y0 - 4, w.y0 + 130, {54, 54, 60}, {14, 14, 16});
        cairo_stroke(cr);
    }
    for (auto [x, y] : {std::pair{5.5, 440.5}, {134.5, 440.5}, {5.5, 586.5}, {134.5, 586.5}}) {
        set_rgb(cr, 46, 46, 50);
        circle_path(cr, x, y, 2.5);
        cairo_fill(cr);
        line(cr, x - 1.5, y + 1.5, x + 1.5, y - 1.5, {8, 8, 8});
    }
}

// Rows 430..599, columns 141..223: the flood-lit amber panel.
void paint_amber_panel(cairo_t* cr) {
    cairo_save(cr);
    cairo_rectangle(cr, 141, 431, 83, 169);
    // The paint call below fills everything the clip allows, so the clip keeps the amber off the
    // frame and the strip. The restore lifts it again before the lines are drawn.
    cairo_clip(cr);
    // The light is centred above the panel's top edge, so the panel is brightest there and darkens
    // downward. The middle stop lies 4 + 0.45 * 196 = 92.2 pixels away, near row 512 in column
    // 184.
    cairo_pattern_t* flood = cairo_pattern_create_radial(184, 420, 4, 184, 420, 200);
    cairo_pattern_add_color_stop_rgb(flood, 0, 150 / 255.0, 84 / 255.0, 16 / 255.0);
    cairo_pattern_add_color_stop_rgb(flood, 0.45, 92 / 255.0, 50 / 255.0, 9 / 255.0);
    cairo_pattern_add_color_stop_rgb(flood, 1, 22 / 255.0, 11 / 255.0, 1 / 255.0);
    cairo_set_source(cr, flood);
    cairo_paint(cr);
    cairo_pattern_destroy(flood);
    cairo_restore(cr);
    line(cr, 141, 431.5, 224, 431.5, {176, 100, 20});
    line(cr, 141.5, 431, 141.5, 600, {16, 8, 0});

    // Legends and the outlined box.
    Mask ink(PAINTED_WIDTH, HEIGHT);
    const std::pair<const char*, PixelBox> legends[] = {
        {"ENG", {145, 445, 164, 451}}, {"START", {175, 456, 206, 462}},
        {"SEL", {146, 456, 163, 462}}, {"1", {173, 472, 176, 480}},
        {"2", {187, 472, 192, 480}},   {"3", {207, 472, 212, 480}},
        {"APU", {146, 472, 163, 478}},
    };
    for (const auto& [text, box] : legends) {
        fit_text(ink, sans_font(), text, box, 48);
    }
    set_rgb(cr, 236, 146, 30);
    cairo_mask_surface(cr, ink.raw(), 0, 0);
    set_rgb(cr, 226, 136, 28);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, 170.5, 452.5, 41, 14);
    cairo_stroke(cr);

    // Three push-buttons whose lower edges glow.
    for (auto [x0, x1] : {std::pair{167, 181}, {182, 197}, {203, 217}}) {
        // The order matters: the base goes down first, then the edges and the inner face over it.
        // The full-width rows from 493 on come last and cover the lower ends of the side edges,
        // which also reach row 493.
        fill_rect(cr, x0, 483, x1, 497, {34, 18, 6});
        fill_rect(cr, x0, 483, x1, 483, {96, 54, 12});
        fill_rect(cr, x0, 484, x0, 493, {60, 32, 8});
        fill_rect(cr, x1, 484, x1, 493, {20, 10, 2});
        fill_rect(cr, x0 + 2, 486, x1 - 2, 491, {46, 26, 8});
        fill_rect(cr, x0, 493, x1, 493, {120, 44, 10});
        fill_rect(cr, x0, 494, x1, 494, {190, 64, 14});
        fill_rect(cr, x0, 495, x1, 495, ORANGE_195);
        fill_rect(cr, x0, 496, x1, 496, ORANGE_197);
        fill_rect(cr, x0, 497, x1, 497, AMBER_TOP);
    }
    line(cr, 141, 500.5, 224, 500.5, {60, 32, 6});

    // The dark aperture in its rounded-square bezel.
    rounded_rect_path(cr, 154, 510, 67, 67, 10);
    vertical_gradient(cr, 510, 577, {88, 50, 10}, {28, 14, 2});
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    rounded_rect_path(cr, 154.5, 510.5, 66, 66, 10);
    vertical_gradient(cr, 510, 577, {150, 86, 16},
                      {BROWN_BOTTOM.r, BROWN_BOTTOM.g, BROWN_BOTTOM.b});
    cairo_stroke(cr);
    set_rgb(cr, 8, 0, 8);
    circle_path(cr, 187.5, 543.5, 27.5);
    cairo_fill(cr);
    // Clear up to radius 12 and growing towards the rim, this shading leaves the middle of the
    // aperture at its base colour. It is filled only to 26.5, so a thin ring of the base colour
    // remains around it.
    cairo_pattern_t* depth = cairo_pattern_create_radial(187.5, 543.5, 12, 187.5, 543.5, 27.5);
    cairo_pattern_add_color_stop_rgba(depth, 0, 8 / 255.0, 0, 8 / 255.0, 0);
    cairo_pattern_add_color_stop_rgba(depth, 1, 22 / 255.0, 10 / 255.0, 22 / 255.0, 1);
    cairo_set_source(cr, depth);
    circle_path(cr, 187.5, 543.5, 26.5);
    cairo_fill(cr);
    cairo_pattern_destroy(depth);
    set_rgb(cr, 36, 18, 34);
    cairo_set_line_width(cr, 1.2);
    // Between these angles the arc lies at the upper left, like a reflection on glass.
    cairo_arc(cr, 187.5, 543.5, 22, 1.1 * PI, 1.45 * PI);
    cairo_stroke(cr);
}

} // namespace

IndexedImage draw_pedestal() {
    Surface surface(PAINTED_WIDTH, HEIGHT);
    cairo_t* cr = surface.cr();
    // A base colour over the whole surface gives smoothed edges something to shade into and leaves
    // no pixel empty where nothing else is painted.
    set_rgb(cr, SLOT0_NEAR_BLACK.r, SLOT0_NEAR_BLACK.g, SLOT0_NEAR_BLACK.b);
    cairo_paint(cr);
    paint_block(cr);
    paint_column(cr);
    // Later parts cover earlier ones: the dome's glow reaches down to 336, and the strip's top
    // lines at rows 330 and 331 must be drawn over it.
    paint_strip(cr);
    paint_frame(cr);
    paint_amber_panel(cr);

    ColourImage painting(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        // Only the painted columns are copied; those to the right get no colour at all, and
        // neither do the cut-outs. The cut is decided per whole pixel after all smoothing, so its
        // edges stay hard and no blended fringe spills into a see-through area.
        for (int x = 0; x < PAINTED_WIDTH; ++x) {
            if (!see_through(x, y)) {
                painting.paint(x, y, over_black(surface.sample(x, y)));
            }
        }
    }
    return build_indexed(painting);
}

} // namespace artwork
