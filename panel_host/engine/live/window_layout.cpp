// window_layout.cpp - the live window's parts in a client area of a size.

#include "window_layout.h"

#include <algorithm>
#include <cstdint>

#include "engine/pictures/picture.h"

namespace gaugeview {

namespace {

// The frame's view in `space`, with the scroll bars it needs there: a bar
// takes room from the view, so one bar can bring on the other.
void place_frame(const LayoutNeeds& needs, Box space, WindowLayout& layout) {
    const int fw = needs.frame.width, fh = needs.frame.height, bar = needs.bar;
    bool vertical = fh > space.height;
    const bool horizontal = fw > space.width - (vertical ? bar : 0);
    vertical = vertical || (horizontal && fh > space.height - bar);
    const int vw = std::clamp(space.width - (vertical ? bar : 0), 0, fw);
    const int vh = std::clamp(space.height - (horizontal ? bar : 0), 0, fh);
    layout.frame_view = {space.x, space.y, vw, vh};
    if (horizontal) {
        layout.frame_hbar = {space.x, space.y + vh, vw, bar};
    }
    if (vertical) {
        layout.frame_vbar = {space.x + vw, space.y, bar, vh};
    }
    layout.frame_range = {fw - vw, fh - vh};
}

// The readout's view in `space`, its bar at the right when it is too short.
void place_readout(const LayoutNeeds& needs, Box space, WindowLayout& layout) {
    const int bar = needs.readout.height > space.height ? needs.bar : 0;
    layout.readout = {space.x, space.y, std::max(0, space.width - bar), space.height};
    if (bar > 0) {
        layout.readout_bar = {layout.readout.right(), space.y, bar, space.height};
    }
    layout.readout_range = std::max(0, needs.readout.height - space.height);
}

} // namespace

WindowLayout lay_out(const LayoutNeeds& needs, Size client) {
    WindowLayout layout;
    const int cw = std::max(0, client.width), ch = std::max(0, client.height);
    if (!needs.readout_shown) {
        place_frame(needs, {0, 0, cw, ch}, layout);
        return layout;
    }
    const Size frame = needs.frame, readout = needs.readout;
    const int readout_bar = readout.height > ch ? needs.bar : 0;
    const int beside = cw - readout.width - readout_bar;
    const int wanted =
        std::min(frame.width + (frame.height > ch ? needs.bar : 0), LEAST_FRAME_VIEW);
    if (beside >= wanted) {
        place_frame(needs, {0, 0, beside, ch}, layout);
        const int x = layout.frame_view.width + layout.frame_vbar.width;
        place_readout(needs, {x, 0, readout.width + readout_bar, ch}, layout);
        return layout;
    }
    // Too narrow: the frame above, at most half the height unless the
    // readout is short, the readout below it across the whole width.
    layout.readout_below = true;
    const int frame_part = std::min(frame.height + (frame.width > cw ? needs.bar : 0),
                                    std::max(ch - readout.height, ch / 2));
    place_frame(needs, {0, 0, cw, frame_part}, layout);
    const int y = layout.frame_view.height + layout.frame_hbar.height;
    place_readout(needs, {0, y, cw, std::max(0, ch - y)}, layout);
    return layout;
}

Size natural_client(const LayoutNeeds& needs, Size most) {
    const int readout_w = needs.readout_shown ? needs.readout.width : 0;
    const int readout_h = needs.readout_shown ? needs.readout.height : 0;
    Size want{needs.frame.width + readout_w, std::max(needs.frame.height, readout_h)};
    auto within = [&](Size s) {
        return Size{std::min(s.width, most.width), std::min(s.height, most.height)};
    };
    // The bars a clamped size brings on widen or heighten what it wants;
    // they come on only as it shrinks, so a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const WindowLayout l = lay_out(needs, within(want));
        const int frame_w = needs.frame.width + l.frame_vbar.width;
        const int frame_h = needs.frame.height + l.frame_hbar.height;
        const int column_w = readout_w + l.readout_bar.width;
        const Size next = l.readout_below ? Size{std::max(frame_w, column_w), frame_h + readout_h}
                                          : Size{frame_w + column_w, std::max(frame_h, readout_h)};
        if (next == want) {
            break;
        }
        want = next;
    }
    return within(want);
}

int fitting_zoom(LayoutNeeds needs, Size frame, Size client, int most_zoom) {
    for (int zoom = most_zoom; zoom > 1; --zoom) {
        needs.frame = {frame.width * zoom, frame.height * zoom};
        if (lay_out(needs, client).frame_range == Size{0, 0}) {
            return zoom;
        }
    }
    return 1;
}

int largest_zoom(Size frame) {
    int zoom = 1;
    while (zoom < MOST_ZOOM && !picture_size_problem(std::int64_t(frame.width) * (zoom + 1),
                                                     std::int64_t(frame.height) * (zoom + 1))) {
        ++zoom;
    }
    return zoom;
}

std::optional<std::string> zoom_problem(Size frame, int zoom, const char* what) {
    const auto problem =
        picture_size_problem(std::int64_t(frame.width) * zoom, std::int64_t(frame.height) * zoom);
    if (!problem) {
        return std::nullopt;
    }
    return "--zoom " + std::to_string(zoom) + ": " + *problem + "; for this " +
           std::to_string(frame.width) + " by " + std::to_string(frame.height) + " " + what +
           " use --zoom " + std::to_string(largest_zoom(frame)) + " at most";
}

int clamped_scroll(int position, int range) {
    return std::clamp(position, 0, std::max(0, range));
}

int zoomed_scroll(int position, int view, int zoom, int new_zoom) {
    const std::int64_t middle = std::int64_t(position) * 2 + view; // twice, to stay whole
    return int((middle * new_zoom / zoom - view) / 2);
}

} // namespace gaugeview
