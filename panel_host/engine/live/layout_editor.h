// layout_editor.h - the layout mode of a panel window: gauges selected with
// the mouse (a click, Ctrl+click, a rubber band) or Tab, moved by a drag or
// the arrow keys, sized by a corner handle, snapped to the other gauges'
// and the window's edges; each change written into the panel.cfg's text
// (PanelFile), undone and redone, saved. The gauges run on while they are
// moved and sized; a change of which gauges the window holds or of their
// order runs the window afresh from the edited text.
//
// Points are the window's units, as the panel.cfg counts them; unit_at()
// turns the frame's pixels (unzoomed) into them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/live/layout_surface.h"
#include "engine/panel/panel_file.h"

namespace gaugeview {

// A rectangle of the window, [x0, x1) by [y0, y1).
struct LayoutRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const LayoutRect&) const = default;
};

// What the window draws over the frame in layout mode, in the frame's
// pixels (unzoomed).
struct LayoutMarks {
    std::vector<LayoutRect> gauges;   // every gauge's outline
    std::vector<LayoutRect> selected; // the selected ones'
    std::vector<LayoutRect> handles;  // the corner handles of the one selected
    std::optional<LayoutRect> band;   // the rubber band being drawn
};

class LayoutEditor {
  public:
    // The snap's reach, and a handle's size, in window pixels.
    static constexpr int SNAP_DISTANCE = 6;
    static constexpr int HANDLE = 7;
    static constexpr int BIG_STEP = 10; // Shift and an arrow

    // Opens the surface's panel.cfg (PanelCfgError when it cannot be read).
    explicit LayoutEditor(LayoutSurface& surface);

    int unit_at(int frame_pixel) const { return surface_.unit_of(frame_pixel); }

    PanelFile& file() { return *file_; }
    const PanelFile& file() const { return *file_; }

    // The mouse. press() starts a drag: of a corner handle (sizing), of a
    // gauge (selecting it first unless Ctrl is held, which adds or removes
    // it), or of a rubber band off every gauge.
    void press(int x, int y, bool ctrl);
    // The drag so far: `shift` keeps a gauge's proportions while sizing,
    // `alt` holds the snap off.
    void drag(int x, int y, bool shift, bool alt);
    // The drag ends: its change is written as one edit.
    void release();
    void pointer(int x, int y) { pointer_x_ = x, pointer_y_ = y; }
    bool dragging() const { return drag_.kind != Drag::none; }

    // The keys: the selection moved (one unit, BIG_STEP with Shift), the
    // next or previous gauge selected, the selection removed, the one
    // selected drawn later or earlier. False when nothing changed.
    bool nudge(int dx, int dy, bool big);
    void select_next(bool back);
    bool remove_selected();
    bool reorder_selected(int step);
    bool undo();
    bool redo();
    // The gauges that can be added, and one added at the window's next
    // number at the pointer's place (its top-left there), selected.
    std::vector<CatalogueEntry> gauge_list(int side) const { return surface_.catalogue(side); }
    bool add_gauge(const std::string& library);

    void toggle_snap() { snap_ = !snap_; }
    bool snap() const { return snap_; }
    // The selected gauges' numbers, in the drawing order.
    const std::vector<int>& selection() const { return selected_; }
    void select(std::vector<int> numbers) { selected_ = std::move(numbers); }

    // Saves the text; false when it cannot be (problem() says why, the
    // file then whole as it was).
    bool save();
    bool modified() const { return file_->text().modified(); }
    // The text read again from the disk, the changes dropped.
    void reload();

    LayoutMarks marks() const;
    // The readout's lines: the pointer's place, the selection's place and
    // size in units and in pixels at the window's zoom, the line it writes.
    std::vector<std::string> readout() const;
    void set_zoom(int zoom) { zoom_ = zoom; }
    // The last edit refused or save failed; empty when none.
    const std::string& problem() const { return problem_; }

  private:
    struct Drag {
        enum Kind { none, move, size, band } kind = none;
        int from_x = 0, from_y = 0;
        int to_x = 0, to_y = 0;
        int corner = 0; // sizing: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
        std::vector<GaugeBox> before; // the selection as the drag found it
        bool keep = false;            // sizing with Shift: the proportions kept
    };

    std::vector<GaugeBox> boxes() const { return surface_.boxes(); }
    std::optional<GaugeBox> box_of(int number) const;
    int gauge_at(int x, int y) const; // the topmost gauge's number there, -1 for none
    // The drag's offset snapped: the moved rectangle's edges to the
    // nearest other edges within SNAP_DISTANCE.
    std::pair<int, int> snapped(LayoutRect moved, int dx, int dy) const;
    LayoutRect sized_box(const GaugeBox& box, int corner, int dx, int dy, bool keep,
                         bool use_snap) const;
    // The surface made to show the text's window: places changed on the
    // gauges that run, or the window run afresh.
    void follow_text();
    bool edit(const std::function<bool()>& change);

    LayoutSurface& surface_;
    std::unique_ptr<PanelFile> file_;
    std::vector<int> selected_;
    Drag drag_;
    bool snap_ = true;
    bool alt_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;
    int zoom_ = 1;
    std::string problem_;
};

} // namespace gaugeview
