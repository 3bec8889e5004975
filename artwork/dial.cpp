// dial.cpp - the radar altimeter's dial face (302 x 302): face, rim, the 51
// scale marks on the rays through the marker's scale points, numerals,
// legends and the lamp socket.

#include <cmath>
#include <stdexcept>
#include <string>

#include "pictures.h"
#include "quantise.h"
#include "radar_altimeter/dial_scales.h"
#include "surface.h"
#include "text.h"

namespace artwork {
namespace {

constexpr int SIZE = 302;
// Pixel (151,151) is the point the needles turn about; its centre is here.
constexpr double CX = vexlo_scales::DIAL_CENTRE_X + 0.5;
constexpr double CY = vexlo_scales::DIAL_CENTRE_Y + 0.5;
// The face covers pixels 17..284, so its disc is centred on the corner
// between pixels 150 and 151: within half a pixel of the dial point.
constexpr double FACE_C = 151.0;
constexpr double FACE_R = 134.0;
constexpr double RIM_OUTER_R = 132.0; // pixels 19 and 282 on the axes

constexpr Rgb FACE{15, 20, 22};
constexpr Rgb RIM{170, 170, 170};
constexpr Rgb MARK{204, 204, 204};
constexpr Rgb MINOR_MARK{144, 144, 144};
constexpr Rgb SOCKET{25, 25, 25};

constexpr double LONG_WIDTH = 5.0;
constexpr double SHORT_WIDTH = 3.0;
constexpr double LONG_INNER = 100.0;
constexpr double ZERO_INNER = 98.5;          // zero bar: rows 28..52
constexpr double FIVE_HUNDRED_INNER = 100.5; // 500 bar: rows 252..274
constexpr double SHORT_INNER = 108.0;

struct Label {
    const char* text;
    PixelBox box;
};

constexpr Label LABELS[] = {
    {"0", {147, 54, 155, 66}},      {"100", {209, 83, 231, 95}},
    {"200", {219, 113, 244, 125}},  {"300", {218, 184, 242, 196}},
    {"400", {190, 220, 215, 232}},  {"500", {147, 238, 173, 250}},
    {"1000", {107, 232, 141, 244}}, {"2000", {80, 210, 114, 222}},
    {"2500", {63, 187, 97, 199}},   {"OFF", {115, 47, 140, 56}},
    {"RADAR", {125, 88, 180, 99}},  {"ALTITUDE", {115, 107, 193, 118}},
    {"FEET", {137, 198, 176, 209}}, {"NO", {45, 146, 62, 156}},
    {"TRACK", {33, 162, 77, 171}},
};

bool is_long_mark(double feet) {
    for (int v : vexlo_scales::long_mark_feet) {
        if (v == feet) {
            return true;
        }
    }
    return false;
}

void draw_mark(cairo_t* cr, const vexlo_scales::ScalePoint& p) {
    const double dx = p.x - vexlo_scales::DIAL_CENTRE_X;
    const double dy = p.y - vexlo_scales::DIAL_CENTRE_Y;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const double nx = -uy, ny = ux;
    const bool long_mark = is_long_mark(p.value);
    // The mark's outermost pixel is the scale point itself.
    const double outer = len + 0.5;
    const double inner = !long_mark       ? SHORT_INNER
                         : p.value == 0   ? ZERO_INNER
                         : p.value == 500 ? FIVE_HUNDRED_INNER
                                          : LONG_INNER;
    const double half = (long_mark ? LONG_WIDTH : SHORT_WIDTH) / 2;
    const Rgb c = long_mark || p.value < 500 ? MARK : MINOR_MARK;
    set_rgb(cr, c.r, c.g, c.b);
    cairo_move_to(cr, CX + ux * inner + nx * half, CY + uy * inner + ny * half);
    cairo_line_to(cr, CX + ux * outer + nx * half, CY + uy * outer + ny * half);
    cairo_line_to(cr, CX + ux * outer - nx * half, CY + uy * outer - ny * half);
    cairo_line_to(cr, CX + ux * inner - nx * half, CY + uy * inner - ny * half);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The socket has hardly any contrast with the face, so it is set pixel by
// pixel: every pixel whose centre lies within the 21-pixel disc.
void paint_socket(ColourImage& image) {
    constexpr double sx = 224.5, sy = 139.5, r = 10.5;
    for (int y = 129; y <= 149; ++y) {
        for (int x = 214; x <= 234; ++x) {
            if (std::hypot(x + 0.5 - sx, y + 0.5 - sy) < r) {
                image.paint(x, y, SOCKET);
            }
        }
    }
}

} // namespace

IndexedImage draw_dial() {
    Surface surface(SIZE, SIZE);
    cairo_t* cr = surface.cr();

    set_rgb(cr, FACE.r, FACE.g, FACE.b);
    circle_path(cr, FACE_C, FACE_C, FACE_R);
    cairo_fill(cr);

    set_rgb(cr, RIM.r, RIM.g, RIM.b);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    circle_path(cr, FACE_C, FACE_C, RIM_OUTER_R);
    circle_path(cr, FACE_C, FACE_C, RIM_OUTER_R - 1.0);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    for (const vexlo_scales::ScalePoint& p : vexlo_scales::dh_points) {
        draw_mark(cr, p);
    }

    Mask ink(SIZE, SIZE);
    for (const Label& label : LABELS) {
        fit_text(ink, sans_font(), label.text, label.box);
    }
    set_rgb(cr, MARK.r, MARK.g, MARK.b);
    cairo_mask_surface(cr, ink.raw(), 0, 0);

    ColourImage image = from_surface(surface);
    paint_socket(image);

    Quantised q = quantise(image, {FACE, RIM, MARK, MINOR_MARK, SOCKET}, 255);
    drop_unused(q, 5, true);
    return to_indexed(image, q, true);
}

} // namespace artwork
