// contact_sheet.cpp - renders the nine gauge pictures as PNG files for the
// docs: a contact sheet of all of them enlarged, with see-through pixels shown
// as a checker pattern, and previews of each gauge laid over a plain panel.
//
// usage: contact_sheet <output folder>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "gauge_facts/dial_scales.h"
#include "pictures.h"
#include "png_file.h"
#include "surface.h"
#include "text.h"

namespace artwork {
namespace {

// The picture as Cairo sees it: (0,0,0) fully transparent where its element
// asks for transparency, every other pixel opaque.
cairo_surface_t* to_surface(const IndexedImage& image, bool see_through) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    // Cairo wants pending drawing flushed before its pixels are touched directly, and
    // cairo_surface_mark_dirty afterwards, so that it doesn't go on using stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        // The stride is in bytes and may exceed four times the width, so the row's start is found
        // on the byte pointer before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.palette[image.at(x, y)];
            // ARGB32 holds colours premultiplied by alpha, so a clear pixel is plain 0 and an
            // opaque one keeps its channels as they are: (15,20,22) becomes 0xFF0F1416.
            const bool clear = see_through && c == Rgb{0, 0, 0};
            row[x] =
                clear ? 0u : 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// `surface` is a bare Cairo reference that the struct doesn't release; main destroys it once per
// entry, so a copy must not be destroyed as well.
struct Loaded {
    PictureInfo info;
    IndexedImage image;
    cairo_surface_t* surface;
};

// Returns a reference into `all`, good only while that vector isn't changed; a name that isn't
// there throws instead of yielding an empty picture.
const Loaded& find(const std::vector<Loaded>& all, const std::string& file) {
    for (const Loaded& l : all) {
        if (file == l.info.file) {
            return l;
        }
    }
    throw std::logic_error("no picture " + file);
}

// Translating before scaling keeps x and y in the caller's units, whatever the scale. The nearest
// filter turns each picture pixel into a hard-edged block, and it is set after the source because
// it belongs to the pattern made there.
void draw_scaled(cairo_t* cr, cairo_surface_t* s, double x, double y, double scale) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

void checker(cairo_t* cr, double x, double y, double w, double h, double cell) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip trims the last row and column of cells where w or h isn't a multiple of the cell
    // size.
    cairo_clip(cr);
    set_rgb(cr, 200, 200, 200);
    cairo_paint(cr);
    set_rgb(cr, 150, 150, 150);
    for (int j = 0; j * cell < h; ++j) {
        // Odd rows start one cell in, which staggers the darker squares over the light ground.
        for (int i = (j % 2); i * cell < w; i += 2) {
            cairo_rectangle(cr, x + i * cell, y + j * cell, cell, cell);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_set_font_face(cr, sans_font().face());
    cairo_set_font_size(cr, 14);
    set_rgb(cr, 230, 230, 230);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

void contact_sheet(const std::vector<Loaded>& all, const std::string& path) {
    struct Cell {
        const char* file;
        double scale;
        double x, y;
    };
    // Places are in sheet pixels and leave at least 24 above each picture for its two label lines.
    // The 302-pixel dial at scale 2 ends at x = 624 and y = 654, clear of the overlay at 660 and
    // the row at 720.
    const Cell cells[] = {
        {gauge_pictures::VEXLO_DIAL.file, 2, 20, 50},
        {gauge_pictures::PEDESTAL_OVERLAY.file, 1, 660, 50},
        {gauge_pictures::VEXLO_POINTER_NEEDLE.file, 4, 20, 720},
        {gauge_pictures::VEXLO_BLANK_NEEDLE.file, 4, 560, 720},
        {gauge_pictures::FLAP_LAMPS_UNLIT.file, 6, 1100, 720},
        {gauge_pictures::FLAP_LAMPS_LIT.file, 6, 1100, 860},
        {gauge_pictures::VEXLO_DH_MARKER.file, 4, 20, 970},
        {gauge_pictures::VEXLO_GREEN_LAMP.file, 10, 560, 970},
        {gauge_pictures::VEXLO_ORANGE_LAMP.file, 10, 800, 970},
    };
    Surface sheet(1480, 1180);
    cairo_t* cr = sheet.cr();
    set_rgb(cr, 48, 50, 52);
    cairo_paint(cr);
    for (const Cell& c : cells) {
        const Loaded& l = find(all, c.file);
        const double w = l.image.width * c.scale, h = l.image.height * c.scale;
        // A checker cell spans two picture pixels but at least 4 sheet pixels: scale 6 gives 12,
        // scale 1 gives 4.
        checker(cr, c.x, c.y, w, h, std::max(4.0, c.scale * 2));
        draw_scaled(cr, l.surface, c.x, c.y, c.scale);
        char text[128];
        std::snprintf(text, sizeof text, "0x%04X   %d x %d   shown x%g", l.info.id, l.image.width,
                      l.image.height, c.scale);
        label(cr, c.x, c.y - 24, c.file);
        label(cr, c.x, c.y - 7, text);
    }
    write_png(sheet.raw(), path);
}

// A plain instrument panel: matt grey-green paint with a faint sheen.
void panel(cairo_t* cr, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.40, 0.42, 0.41);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.32, 0.31);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this drops only the one made here.
    cairo_pattern_destroy(p);
}

// Angle (radians, clockwise from twelve o'clock) at which a needle points for
// `value`, interpolating linearly between the rows of its scale table.
double needle_angle(const vexlo_scales::ScalePoint* rows, int count, double value) {
    auto angle = [](const vexlo_scales::ScalePoint& p) {
        // The arguments are (x, upward y) rather than the usual (y, x), which puts zero at twelve
        // o'clock and turns clockwise: a point straight right of the centre gives pi/2.
        return std::atan2(double(p.x - vexlo_scales::DIAL_CENTRE_X),
                          double(vexlo_scales::DIAL_CENTRE_Y - p.y));
    };
    // Values off either end of the table stay at its first or last row. The rows must rise in
    // value, and there must be at least one.
    if (value <= rows[0].value) {
        return angle(rows[0]);
    }
    for (int i = 1; i < count; ++i) {
        if (value <= rows[i].value) {
            double a0 = angle(rows[i - 1]), a1 = angle(rows[i]);
            // atan2 jumps from +pi to -pi at six o'clock. Angles 3.0 and -3.0 become 3.0 and about
            // 3.28, so the midpoint lies near 3.14; without the added turn the needle would swing
            // back through twelve.
            if (a1 < a0) {
                a1 += 2 * std::numbers::pi;
            }
            // The earlier tests leave `value` above the previous row and not above this one, so
            // the divisor is positive and t lies in (0, 1].
            const double t = (value - rows[i - 1].value) / (rows[i].value - rows[i - 1].value);
            return a0 + (a1 - a0) * t;
        }
    }
    return angle(rows[count - 1]);
}

// Draws a needle picture turned to `angle` about its pivot, placed on the dial point.
void draw_needle(cairo_t* cr, cairo_surface_t* s, double pivot_x, double pivot_y, double angle) {
    cairo_save(cr);
    cairo_translate(cr, vexlo_scales::DIAL_CENTRE_X + 0.5, vexlo_scales::DIAL_CENTRE_Y + 0.5);
    // The needle pictures point right, which is pi/2 on the dial's scale, hence the quarter turn
    // taken off. Cairo applies the last transform first: pivot pixel's centre to the origin, then
    // the turn, then the move to the dial's centre.
    cairo_rotate(cr, angle - std::numbers::pi / 2);
    cairo_translate(cr, -(pivot_x + 0.5), -(pivot_y + 0.5));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

void radar_preview(const std::vector<Loaded>& all, const std::string& path) {
    constexpr int MARGIN = 24, SCALE = 2;
    constexpr int SIDE = gauge_pictures::VEXLO_DIAL.width + 2 * MARGIN;
    Surface gauge(SIDE, SIDE);
    cairo_t* cr = gauge.cr();
    panel(cr, SIDE);
    // From here on coordinates are the dial's own; the panel is painted before this so that it
    // also covers the margin.
    cairo_translate(cr, MARGIN, MARGIN);
    draw_scaled(cr, find(all, gauge_pictures::VEXLO_DIAL.file).surface, 0, 0, 1);
    // Height 104 m (about 340 ft), decision height 200 ft, alert armed.
    const double metres = 104;
    draw_needle(cr, find(all, gauge_pictures::VEXLO_POINTER_NEEDLE.file).surface, 24, 24,
                needle_angle(vexlo_scales::altitude_points, vexlo_scales::ALTITUDE_ROWS, metres));
    // This needle's angle is a fixed 1.0 radian, about 57 degrees clockwise from twelve, not a
    // reading from a scale.
    draw_needle(cr, find(all, gauge_pictures::VEXLO_BLANK_NEEDLE.file).surface, 24, 24, 1.0);
    draw_needle(cr, find(all, gauge_pictures::VEXLO_DH_MARKER.file).surface, 0, 8,
                needle_angle(vexlo_scales::dh_points, vexlo_scales::DH_ROWS, 200));
    draw_scaled(cr, find(all, gauge_pictures::VEXLO_ORANGE_LAMP.file).surface, 215, 130, 1);

    // The gauge is composed at its real size and only then enlarged, so the turned needles show
    // the pixels they have at scale 1.
    Surface out(SIDE * SCALE, SIDE * SCALE);
    draw_scaled(out.cr(), gauge.raw(), 0, 0, SCALE);
    write_png(out.raw(), path);
}

void flap_preview(const std::vector<Loaded>& all, const std::string& path) {
    constexpr int SCALE = 6;
    // Two 37 x 15 pictures with 12 pixels left, between and right, and 8 above and below: 110 x
    // 31. The second starts at 12 + 37 + 12 = 61.
    Surface small(37 * 2 + 36, 15 + 16);
    cairo_t* cr = small.cr();
    panel(cr, small.height());
    draw_scaled(cr, find(all, gauge_pictures::FLAP_LAMPS_UNLIT.file).surface, 12, 8, 1);
    draw_scaled(cr, find(all, gauge_pictures::FLAP_LAMPS_UNLIT.file).surface, 61, 8, 1);
    // Laid over the unlit picture at the same place, so the right-hand pair shows lit beside the
    // unlit one.
    draw_scaled(cr, find(all, gauge_pictures::FLAP_LAMPS_LIT.file).surface, 61, 8, 1);
    Surface out(small.width() * SCALE, small.height() * SCALE);
    draw_scaled(out.cr(), small.raw(), 0, 0, SCALE);
    write_png(out.raw(), path);
}

void pedestal_preview(const std::vector<Loaded>& all, const std::string& path) {
    Surface out(800, 600);
    cairo_t* cr = out.cr();
    panel(cr, 600);
    // Panel seams, so the panel can be told apart through every cut-out.
    set_rgb(cr, 120, 126, 122);
    cairo_set_line_width(cr, 1);
    for (int x = 20; x < 800; x += 40) {
        // The half pixel centres the one-pixel line on a pixel column; on a whole coordinate it
        // would smear over two.
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, 600);
    }
    for (int y = 20; y < 600; y += 40) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, 800, y + 0.5);
    }
    cairo_stroke(cr);
    // Drawn after the seams, so they remain visible only where the overlay is see-through.
    draw_scaled(cr, find(all, gauge_pictures::PEDESTAL_OVERLAY.file).surface, 0, 0, 1);
    write_png(out.raw(), path);
}

} // namespace
} // namespace artwork

int main(int argc, char** argv) {
    using namespace artwork;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        std::vector<Loaded> all;
        for (const PictureInfo& p : all_pictures()) {
            IndexedImage image = p.draw();
            // The surface must be made before the image is moved into the entry below; it has its
            // own pixel memory, so the move doesn't disturb it.
            cairo_surface_t* s = to_surface(image, p.see_through);
            all.push_back(Loaded{p, std::move(image), s});
        }
        contact_sheet(all, dir + "/contact_sheet.png");
        radar_preview(all, dir + "/vexlo_preview.png");
        flap_preview(all, dir + "/flap_lights_preview.png");
        pedestal_preview(all, dir + "/pedestal_preview.png");
        // The sheet and the previews share these surfaces, so they are released only after the
        // last picture is written.
        for (Loaded& l : all) {
            cairo_surface_destroy(l.surface);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
