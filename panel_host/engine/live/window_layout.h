// window_layout.h - where the live window puts its parts in a client area of
// a given size: the frame's view with its scroll bars, and the readout
// column with its own. Pure arithmetic, so that every size can be tried
// without a window.
//
// The readout column lies to the right of the frame's view, as wide as it
// always is, and scrolls up and down on its own; the frame's view takes
// what is left and scrolls both ways when the frame at the zoom does not
// fit. Only a client area too narrow to leave the frame a useful view
// beside the column puts the readout below the frame instead. So a panel
// larger than the screen keeps its readout and sliders in view at every
// zoom, and the frame, however large, is never cut off, only scrolled.
#pragma once

#include <optional>
#include <string>

namespace gaugeview {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    bool operator==(const Box&) const = default;
};

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// What is laid out, in client pixels.
struct LayoutNeeds {
    Size frame;                // the frame at the zoom
    bool readout_shown = true; // hidden, the frame's view takes the whole client area
    Size readout;              // the readout's column: its width, and the height of all its lines
    int bar = 16;              // a scroll bar's thickness
};

struct WindowLayout {
    Box frame_view;             // where the frame shows
    Box frame_hbar, frame_vbar; // its scroll bars (empty when not needed)
    Box readout;                // the readout's view (empty when hidden)
    Box readout_bar;            // its scroll bar (empty when not needed)
    bool readout_below = false; // below the frame rather than to its right
    Size frame_range;           // how far the frame scrolls each way (0: it fits)
    int readout_range = 0;      // how far the readout scrolls down (0: it fits)
    bool operator==(const WindowLayout&) const = default;
};

// Narrower than this beside the readout, the frame's view goes above it.
inline constexpr int LEAST_FRAME_VIEW = 200;

WindowLayout lay_out(const LayoutNeeds& needs, Size client);

// The client area that shows all of it, or as much as `most` (the work
// area less the window's own frame) holds, with the scroll bars that size
// then needs.
Size natural_client(const LayoutNeeds& needs, Size most);

// The largest zoom the window takes for a frame (unzoomed): at most
// MOST_ZOOM, and no larger than the largest picture gaugeview makes, as
// --zoom is bound.
int largest_zoom(Size frame);

// Why a frame (unzoomed) cannot be shown at `zoom`, with the zoom that
// fits: "--zoom 12: ...; for this 800 by 600 window use --zoom 8 at most"
// (`what` names the frame: "window", "screen"); nothing when it can.
std::optional<std::string> zoom_problem(Size frame, int zoom, const char* what);

// The largest whole zoom (at most `most_zoom`) at which `frame` (unzoomed)
// shows whole in a client area of `client`; 1 when none does.
int fitting_zoom(LayoutNeeds needs, Size frame, Size client, int most_zoom);

// A scroll position kept within 0 to `range`.
int clamped_scroll(int position, int range);

// The scroll position that keeps the middle of a view `view` wide where it
// was when the content grows (or shrinks) from `zoom` to `new_zoom` times.
int zoomed_scroll(int position, int view, int zoom, int new_zoom);

} // namespace gaugeview
