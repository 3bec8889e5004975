// dial.cpp - the radar altimeter's dial face (302 x 302): face, rim, the 51
// scale marks on the rays through the marker's scale points, numerals,
// legends and the lamp socket.
//
// The face, the rim and the socket are set pixel by pixel in their exact
// colours; only the marks, numerals and legends are smoothed, into the face.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "gauge_facts/dial_scales.h"
#include "pictures.h"
#include "quantise.h"
#include "surface.h"
#include "text.h"

namespace artwork {
namespace {

constexpr int SIZE = 302;
// Pixel (151,151) is the point the needles turn about; its centre is here.
constexpr double CX = vexlo_scales::DIAL_CENTRE_X + 0.5;
constexpr double CY = vexlo_scales::DIAL_CENTRE_Y + 0.5;
// The face covers pixels 17..284 and the rim 19..282, so both circles are
// centred on the corner between pixels 150 and 151: within half a pixel of
// the dial point.
constexpr double FACE_C = 151.0;
constexpr double FACE_R = 134.0; // pixel centres within it are face
constexpr double RIM_R = 131.5;  // centres of the rim's pixels on the axes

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

// Every pixel whose centre lies outside the face disc is see-through; the
// face's edge is not smoothed, so the band outside the rim is face colour.
void cut_face(ColourImage& image) {
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            if (std::hypot(x + 0.5 - FACE_C, y + 0.5 - FACE_C) >= FACE_R) {
                image.painted[std::size_t(y) * SIZE + x] = 0;
            }
        }
    }
}

// The rim is a digital circle one pixel wide: in each eighth of the turn it
// takes one pixel per column (or per row), the one whose centre lies nearest
// the circle. Neighbouring columns then differ by at most one row, so the
// circle is closed, and the eighths meet corner to corner. Returns which
// pixels are the rim's.
std::vector<std::uint8_t> paint_rim(ColourImage& image) {
    std::vector<std::uint8_t> rim(std::size_t(SIZE) * SIZE, 0);
    auto put = [&](double u, double v) {
        const int x = int(FACE_C - 0.5 + u), y = int(FACE_C - 0.5 + v);
        image.paint(x, y, RIM);
        rim[std::size_t(y) * SIZE + x] = 1;
    };
    for (double u = 0.5;; u += 1.0) {
        const double v = std::floor(std::sqrt(RIM_R * RIM_R - u * u)) + 0.5;
        if (u > v) {
            break;
        }
        for (double su : {-1.0, 1.0}) {
            for (double sv : {-1.0, 1.0}) {
                put(su * u, sv * v);
                put(su * v, sv * u);
            }
        }
    }
    return rim;
}

// Marks and text shade from the face up to (204,204,204) and pass the rim's
// grey on the way; that grey is the rim's alone, so a shade that took it
// takes its nearest other colour instead.
void keep_rim_grey_to_the_rim(const ColourImage& image, const std::vector<std::uint8_t>& rim,
                              Quantised& q) {
    for (std::size_t i = 0; i < q.index.size(); ++i) {
        if (q.index[i] < 0 || rim[i] != 0 || q.colours[std::size_t(q.index[i])] != RIM) {
            continue;
        }
        const Rgb c = image.rgb[i];
        int best = -1;
        int best_d = 0;
        for (int k = 0; k < int(q.colours.size()); ++k) {
            const Rgb o = q.colours[std::size_t(k)];
            if (o == RIM) {
                continue;
            }
            const int dr = c.r - o.r, dg = c.g - o.g, db = c.b - o.b;
            const int d = dr * dr + dg * dg + db * db;
            if (best < 0 || d < best_d) {
                best = k;
                best_d = d;
            }
        }
        --q.use[std::size_t(q.index[i])];
        q.index[i] = best;
        ++q.use[std::size_t(best)];
    }
}

// The socket has hardly any contrast with the face, so it is set pixel by
// pixel: every pixel whose centre lies within the 21-pixel disc.
void paint_socket(ColourImage& image) {
    // Centred under the lamps: (224.5, 139.5).
    constexpr double sx = vexlo_scales::LAMP_PLACE_X + gauge_pictures::VEXLO_GREEN_LAMP.width / 2.0;
    constexpr double sy =
        vexlo_scales::LAMP_PLACE_Y + gauge_pictures::VEXLO_GREEN_LAMP.height / 2.0;
    constexpr double r = 10.5;
    static_assert(sx == 224.5 && sy == 139.5);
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

    // Face colour everywhere first, so that the marks and text shade into it.
    set_rgb(cr, FACE.r, FACE.g, FACE.b);
    cairo_paint(cr);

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
    cut_face(image);
    const std::vector<std::uint8_t> rim = paint_rim(image);
    paint_socket(image);

    Quantised q = quantise(image, {FACE, RIM, MARK, MINOR_MARK, SOCKET}, 255);
    keep_rim_grey_to_the_rim(image, rim, q);
    drop_unused(q, 5, true);
    return to_indexed(image, q, true);
}

} // namespace artwork
