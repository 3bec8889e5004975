// turned_sprite.cpp - a needle turned once, drawn by copying, and the
// pixels two turns of it differ in.

#include "turned_sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/pictures/dirty_region.h"
#include "engine/pictures/layers.h"
#include "engine/pictures/turned_rows.h"

namespace gaugeview {

namespace {

// A run of row y joins the rectangle it touches that ends at row y, when
// the joined one is not much larger than the two: a rectangle redrawn
// costs far more than a few pixels more in one, and the runs of a moving
// edge shift by a pixel or so from row to row. Rectangles from `first`
// are those of this search. None is more than MOST_ROWS high.
void add_run(std::vector<Clip>& rects, std::size_t first, Clip run) {
    constexpr std::int64_t MOST_MORE = 96; // pixels
    constexpr int MOST_ROWS = 8;
    for (std::size_t i = rects.size(); i-- > first;) {
        Clip& r = rects[i];
        if (r.y1 < run.y0) {
            break; // the rectangles are in order of their last rows
        }
        if (r.y1 != run.y0 || r.x0 > run.x1 || run.x0 > r.x1 || r.y1 - r.y0 >= MOST_ROWS) {
            continue;
        }
        const Clip joined = bounding(r, run);
        const std::int64_t more = std::int64_t(joined.x1 - joined.x0) * (joined.y1 - joined.y0) -
                                  std::int64_t(r.x1 - r.x0) * (r.y1 - r.y0) - (run.x1 - run.x0);
        if (more <= MOST_MORE) {
            r = joined;
            // Kept in order of the last row: this one ends below all others.
            std::rotate(rects.begin() + std::ptrdiff_t(i), rects.begin() + std::ptrdiff_t(i) + 1,
                        rects.end());
            return;
        }
    }
    rects.push_back(run);
}

} // namespace

TurnedSprite::TurnedSprite(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                           double turn_degrees, bool transparent) {
    TurnedRows work;
    make(src, place_x, place_y, pivot_x, pivot_y, turn_degrees, transparent, work);
}

void TurnedSprite::make(const Picture& src, int place_x, int place_y, int pivot_x, int pivot_y,
                        double turn_degrees, bool transparent, TurnedRows& rows) {
    static std::atomic<std::uint64_t> makings{0};
    made_ = ++makings;
    box_ = Clip{};
    rows_.clear();
    pixels_.clear();
    rows.reset(src, place_x, place_y, pivot_x, pivot_y, turn_degrees, transparent);
    const Clip reach = rows.box();
    if (empty(reach) || !rows.finite()) {
        return;
    }
    const std::int32_t du = rows.du();
    const std::int32_t dv = rows.dv();
    const unsigned w = unsigned(src.width());
    const unsigned h = unsigned(src.height());
    const Pixel* const source = src.pixels().data();
    // Room for the rows of any turn: a turned picture is at most its
    // diagonal and a few rows of margin high.
    rows_.reserve(std::size_t(std::ceil(std::hypot(src.width(), src.height()))) + 8);
    rows_.resize(std::size_t(reach.y1 - reach.y0));
    pixels_.reserve(most_drawn(src, pivot_x, pivot_y, transparent));
    Clip box{reach.x1, reach.y1, reach.x0, reach.y0};
    for (int y = reach.y0; y < reach.y1; ++y) {
        TurnedRows::Span span;
        if (!rows.row(y, span)) {
            continue;
        }
        // The row stepped as draw_turned_rows steps it, then cut to the
        // first and the last pixel written.
        const int n = span.x_end - span.x_begin;
        const std::size_t at = pixels_.size();
        pixels_.resize(at + std::size_t(n));
        Pixel* out = pixels_.data() + at;
        std::int32_t fu = span.fu;
        std::int32_t fv = span.fv;
        int first = n;
        int last = -1;
        for (int i = 0; i < n; ++i, fu += du, fv += dv) {
            const Pixel p = turned_sample(source, w, h, fu, fv, transparent);
            out[i] = p;
            if (p != UNDRAWN) {
                first = std::min(first, i);
                last = i;
            }
        }
        if (last < first) {
            pixels_.resize(at);
            continue;
        }
        if (first > 0) {
            std::memmove(out, out + first, std::size_t(last - first + 1) * sizeof(Pixel));
        }
        pixels_.resize(at + std::size_t(last - first + 1));
        Row& r = rows_[std::size_t(y - reach.y0)];
        r.x0 = span.x_begin + first;
        r.x1 = span.x_begin + last + 1;
        r.at = std::uint32_t(at);
        box = Clip{std::min(box.x0, int(r.x0)), std::min(box.y0, y), std::max(box.x1, int(r.x1)),
                   std::max(box.y1, y + 1)};
    }
    if (empty(box)) {
        rows_.clear();
        pixels_.clear();
        return;
    }
    box_ = box;
    rows_.erase(rows_.begin() + (box.y1 - reach.y0), rows_.end());
    rows_.erase(rows_.begin(), rows_.begin() + (box.y0 - reach.y0));
}

void TurnedSprite::draw(Picture& dst, Clip clip) const {
    clip = intersection(intersection(clip, box_), Clip{0, 0, dst.width(), dst.height()});
    for (int y = clip.y0; y < clip.y1; ++y) {
        int x0 = 0, x1 = 0;
        const Pixel* in = nullptr;
        if (!row(y, x0, x1, in)) {
            continue;
        }
        const int a = std::max(x0, clip.x0);
        const int b = std::min(x1, clip.x1);
        if (a < b) {
            lay_over(dst.row(y) + a, in + (a - x0), b - a);
        }
    }
}

std::size_t TurnedSprite::bytes() const {
    return sizeof(*this) + rows_.capacity() * sizeof(Row) + pixels_.capacity() * sizeof(Pixel);
}

std::size_t TurnedSprite::most_drawn(const Picture& src, int pivot_x, int pivot_y,
                                     bool transparent) {
    // Every pixel written lies within the circle about the place that the
    // farthest corner of what can be drawn turns on (and a few pixels
    // for the rounding and the stepping): in each row, from its first
    // pixel to its last, at most the chord of that circle.
    const Clip part = transparent ? src.visible_box() : Clip{0, 0, src.width(), src.height()};
    if (empty(part)) {
        return 0;
    }
    const double u = pivot_x + 0.5;
    const double v = pivot_y + 0.5;
    const double far_u = std::max(std::fabs(part.x0 - u), std::fabs(part.x1 - u));
    const double far_v = std::max(std::fabs(part.y0 - v), std::fabs(part.y1 - v));
    const double radius = std::hypot(far_u, far_v) + 4.0;
    std::size_t most = 0;
    for (int dy = -int(radius) - 1; dy <= int(radius) + 1; ++dy) {
        const double off = std::max(0.0, std::fabs(double(dy)) - 1.0);
        const double half = off < radius ? std::sqrt(radius * radius - off * off) : 0.0;
        most += std::size_t(2.0 * half) + 4;
    }
    return most;
}

std::int64_t TurnedSprite::most_pixels(const Picture& src) {
    // No pixel lies further from the pivot than the far corner of the
    // bitmap, which is at most its diagonal away.
    const std::int64_t side = std::int64_t(2.0 * std::hypot(src.width(), src.height())) + 6;
    return side * side;
}

bool sprite_changes(const TurnedSprite& a, const TurnedSprite& b, Clip clip, int gap,
                    std::size_t most, std::vector<Clip>& runs, std::vector<Pixel>& lines) {
    const Clip box = intersection(bounding(a.box(), b.box()), clip);
    if (empty(box)) {
        return true;
    }
    // Each row of both as two lines of one width, UNDRAWN where a sprite
    // writes nothing, compared four pixels at a time.
    const std::size_t width = std::size_t(box.x1 - box.x0);
    if (lines.size() < 2 * width) {
        lines.resize(2 * width);
    }
    Pixel* const was = lines.data();
    Pixel* const now = was + width;
    struct Part {
        int x0 = 0, x1 = 0;
        const Pixel* pixels = nullptr;
    };
    const auto part = [&](const TurnedSprite& s, int y) {
        Part p;
        int x0 = 0, x1 = 0;
        const Pixel* in = nullptr;
        if (s.row(y, x0, x1, in)) {
            p.x0 = std::max(x0, box.x0);
            p.x1 = std::min(x1, box.x1);
            p.pixels = in + (p.x0 - x0);
        }
        return p;
    };
    const std::size_t first = runs.size();
    for (int y = box.y0; y < box.y1; ++y) {
        const Part pa = part(a, y);
        const Part pb = part(b, y);
        const bool has_a = pa.x0 < pa.x1;
        const bool has_b = pb.x0 < pb.x1;
        if (!has_a && !has_b) {
            continue;
        }
        const int lo = std::min(has_a ? pa.x0 : pb.x0, has_b ? pb.x0 : pa.x0);
        const int hi = std::max(has_a ? pa.x1 : pb.x1, has_b ? pb.x1 : pa.x1);
        const auto lay = [&](const Part& p, bool has, Pixel* line) {
            Pixel* out = line + (lo - box.x0);
            std::fill(out, out + (hi - lo), UNDRAWN);
            if (has) {
                std::memcpy(out + (p.x0 - lo), p.pixels, std::size_t(p.x1 - p.x0) * sizeof(Pixel));
            }
        };
        lay(pa, has_a, was);
        lay(pb, has_b, now);
        const Pixel* p = &was[std::size_t(lo - box.x0)];
        const Pixel* q = &now[std::size_t(lo - box.x0)];
        const int n = hi - lo;
        int x = 0;
        while (x < n) {
            x += same_pixels(p + x, q + x, n - x);
            if (x == n) {
                break;
            }
            const int begin = x;
            int end = x + 1;
            for (++x; x < n && x - end < gap; ++x) {
                if (p[x] != q[x]) {
                    end = x + 1;
                }
            }
            x = end;
            add_run(runs, first, Clip{lo + begin, y, lo + end, y + 1});
            if (runs.size() - first > most) {
                runs.resize(first);
                return false;
            }
        }
    }
    return true;
}

void add_sprite_cover(Region& region, const TurnedSprite& sprite, Clip clip) {
    add_row_spans(region, intersection(sprite.box(), clip), [&](int y, int& x0, int& x1) {
        const Pixel* ignored = nullptr;
        return sprite.row(y, x0, x1, ignored);
    });
}

} // namespace gaugeview
