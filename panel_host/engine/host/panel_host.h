// panel_host.h - the stand-in panel system: it takes a loaded gauge library,
// checks its records (module_check.h), hands it a table of panel services
// (service_table.cpp), drives its gauge through the GaugeHeader routines and
// draws what the element tree says.
//
// Services are stdcall routines without a context argument, so the host
// that is running a gauge routine is kept in one current-instance pointer;
// one host runs at a time. Every service call and every call back into the
// module (value and mouse functions) is recorded.
//
// Choices this panel system makes where the gauges leave it free:
// - install_elements writes into each static image's `image_ref` the address
//   of an ExtentRecord of ours: a tag word, then at +4 the width and at +8
//   the height of the element's bitmap. install_mouse_rects takes the parent
//   area of the list as (0, 0, width, height) from the address it is given,
//   which must be one of those records plus 4.
// - A mouse action goes to a registered list's child rectangle by the rule
//   of click_rule.h, the one every panel of ours follows.
// - The install and generate routines are given the argument 0 unless a
//   caller asks for another.
// - Unset simulator variables read as 0.0.
// - Needle directions: see needle_dial.h. Drawing: the panel under the gauge
//   is restored, then the root and its children are drawn in array order
//   (depth first); an element with NOT_DRAWN set is not drawn, nor anything
//   below it; bit 0 of image_flags makes pure black see-through.
// - Entries of the service table that no gauge of ours calls stop the run
//   with a message naming the entry's offset (their argument count is
//   unknown, so returning would leave the caller's stack wrong).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/host/click_rule.h"
#include "engine/host/gauge_calls.h"
#include "engine/host/loaded_module.h"
#include "engine/host/module_check.h"
#include "engine/host/needle_dial.h"
#include "engine/pictures/dirty_region.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/turned_cache.h"
#include "engine/pictures/turned_rows.h"

namespace gaugeview {

// Mouse actions (MOUSE_LEFT_PRESS, ...) are the bits of frame/panel_codes.h.

inline constexpr std::uint32_t EXTENT_TAG = 0x4D495647; // "GVIM"

// What a static image's image_ref points at once it is installed.
struct ExtentRecord {
    std::uint32_t tag = EXTENT_TAG;
    std::int32_t width = 0;  // +4
    std::int32_t height = 0; // +8
    std::uint32_t bitmap_id = 0;
};

struct ServiceCall {
    const char* name;
    bool callback; // a call from the panel into the module, not a service
    int arg_count;
    std::uint32_t args[3];
};

struct KeyEvent {
    std::uint32_t event;
    std::uint32_t value;
};

struct NeedleReading {
    double value = 0.0;
    double direction = 0.0; // degrees clockwise from twelve o'clock
};

// A child rectangle of a registered mouse list, as a live view shows it.
struct MouseArea {
    int entry = 0; // 1-based place in its mouse list, as ClickOutcome counts
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::int32_t pointer_shape = -1;
    std::uint32_t event_mask = 0;
};

struct ClickOutcome {
    int entry = 0; // 1-based place in its mouse list of the child reached; 0 for none
    std::uint32_t result = 0;
};

class PanelHost {
  public:
    struct Options {
        std::optional<Picture> panel; // none: a grey panel with a fine grid
        int gauge_x = 0;              // where the gauge's top-left lies on the panel
        int gauge_y = 0;
        std::FILE* trace = nullptr; // where to print every call as it happens
        // Drawn alone, for a panel window to lay over what lies beneath:
        // the picture is the gauge's own size and holds UNDRAWN wherever
        // the gauge draws nothing (`panel` and the place are not used).
        bool alone = false;
        // Needles turned once for several hosts (the gauges of a window);
        // none: the host keeps its own.
        std::shared_ptr<TurnedCache> turned;
    };

    // Checks the library's records and bitmaps and writes the address of the
    // service table into its ImportTable; throws HostError on any fault.
    PanelHost(const LoadedModule& module, Options options);
    // The same, for a library whose records have already passed the checks.
    PanelHost(CheckedGauge gauge, Options options);
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // module_start and module_stop of Linkage (skipped when null).
    void module_start();
    void module_stop();

    // The gauge's seven routines. A fault found while one runs (a bad
    // record, a service called out of turn) is thrown as HostError after it
    // returns; a fault of the library's own code (it crashed, broke the
    // calling convention or did not return in time, in the routine or in a
    // value routine or mouse function it led to) as GaugeFault, a HostError
    // whose text names the library, the routine and what happened.
    void query();
    void install(std::uint32_t arg = 0);
    void initialize();
    void update();
    void generate(std::uint32_t arg = 0);
    void draw();
    void kill();

    // A mouse action at (x, y) in gauge pixels.
    ClickOutcome click(int x, int y, std::uint32_t action);

    // The simulated state, by token.
    double variable(std::uint32_t token) const;
    void set_variable(std::uint32_t token, double value);

    const std::string& file() const { return file_; }
    const GaugeHeader& gauge() const { return *gauge_; }
    std::string gauge_name() const;
    int gauge_width() const { return gauge_width_; }
    int gauge_height() const { return gauge_height_; }
    int gauge_x() const { return gauge_x_; }
    int gauge_y() const { return gauge_y_; }
    bool installed() const { return installed_; }

    // Every element of the tree, root first, in drawing order.
    const std::vector<ElementHeader*>& elements() const { return elements_; }
    // A needle's value and direction as the last update (or install) left them.
    std::optional<NeedleReading> needle(const ElementHeader* element) const;

    // The panel picture with the gauge on it, as the last draw left it.
    const Picture& panel_picture() const { return panel_picture_; }
    // The part of panel_picture() the last draw changed: a rectangle holding
    // every pixel it changed (the first draw: the gauge's whole area); none
    // when it drew what was there already. A draw works only on that part.
    const std::optional<Clip>& last_change() const { return last_change_; }
    // The same part as rectangles apart from each other (none when the last
    // draw changed nothing). A draw redraws, from the panel up and every
    // element in its order, the elements that changed, each where it lay
    // and where it lies (a turned needle: the columns it writes, row by
    // row; a needle turned about the same place: where its two turns
    // differ); these are the pixels of that redraw that came out other than
    // they were, as runs of each row (of a redrawn area narrower than the
    // gap between two runs, the box of its changed pixels) joined over
    // bands of CHANGE_BAND rows. No pixel outside them changed.
    const std::vector<Clip>& last_changes() const { return changed_.rects(); }
    // The rows of a band of those rectangles: none is higher.
    static constexpr int CHANGE_BAND = 2;
    // Draws that drew anything, and the pixels they drew again (in how many
    // rectangles), since the host was made: what the tests count, not time.
    std::uint64_t redraws() const { return redraws_; }
    std::uint64_t pixels_redrawn() const { return pixels_redrawn_; }
    std::uint64_t areas_redrawn() const { return areas_redrawn_; }
    // What the draws since the last call changed, in one rectangle (empty
    // for nothing): for a view that shows the picture now and then.
    Clip take_changes() { return std::exchange(changes_, Clip{}); }
    std::vector<KeyEvent>& key_events() { return key_events_; }
    // The calls since clear_calls(), in order. A long run makes millions, so
    // only the first call_limit() services and the first call_limit()
    // callbacks are kept; every call is still counted, by name.
    const std::vector<ServiceCall>& calls() const { return calls_; }
    void clear_calls();
    void set_call_limit(std::size_t limit) { call_limit_ = limit; }
    std::size_t call_limit() const { return call_limit_; }
    // Calls since clear_calls() by name, kept or not, in order of first call.
    const std::vector<std::pair<const char*, std::uint64_t>>& call_counts() const {
        return call_counts_;
    }
    std::uint64_t services_called() const { return services_called_; }
    bool mouse_active() const;

    // For a live view (host_view.cpp). The child rectangles that clicks can
    // reach now, in list order; the one a mouse action at (x, y) would reach,
    // by the rule click() follows, without calling it; the tokens of the
    // simulator variables the gauge reads (needle sources, bound variables).
    std::vector<MouseArea> mouse_areas() const;
    std::optional<MouseArea> area_at(int x, int y, std::uint32_t action) const;
    std::vector<std::uint32_t> tokens_read() const;
    // What the gauge gave the panel, for --info: each mouse list that
    // install_mouse_rects took (entries up to and with the end of the list),
    // the variables it bound, and the bitmaps of its elements.
    struct MouseListView {
        const MouseRect* rects;
        int entries; // with the end-of-list entry
        int width;   // the parent area
        int height;
        bool registered;
    };
    std::vector<MouseListView> mouse_lists() const;
    const std::vector<const ModuleVar*>& bound_variables() const { return bound_; }
    const PictureList& bitmaps() const { return *pictures_; }
    // The same, to give a check of another gauge of this library.
    const SharedPictures& shared_bitmaps() const { return pictures_; }

    static PanelHost* current() { return current_; }

  private:
    struct ElementState {
        ElementHeader* element = nullptr;
        const Picture* picture = nullptr;
        NeedleReading reading;
        ScaleDirections scale; // a needle's
        ExtentRecord extent;
        // A needle's rows as the picture shows it, and room for the rows of
        // its next move (the shown ones are still wanted to cover where it
        // lay): the two take turns, so a long run allocates nothing.
        TurnedRows rows[2];
        int shown_rows = 0;
    };
    struct MouseList {
        MouseRect* rects = nullptr;
        GaugeHeader* gauge = nullptr;
        int count = 0; // entries before the end-of-list entry
        int width = 0;
        int height = 0;
        bool registered = false;
    };
    struct ServiceTable;
    friend struct ServiceTable;

    static std::unique_ptr<PanelServices> make_services();
    const Picture* picture_for(std::uint32_t bitmap_id) const;
    ElementState* state_of(const ElementHeader* element);
    const ElementState* state_of(const ElementHeader* element) const;

    // Runs a routine of the library through the caller; `callback`, when
    // given, is the name the call is recorded under (a mouse function).
    CallResult run_routine(const char* name, const GaugeCall& call, const char* callback = nullptr);
    void fault(const std::string& message);
    void record(const char* name, bool callback, std::initializer_list<std::uint32_t> args);

    // The services, once the current host has been found.
    bool take_root(const char* service, ElementHeader* root);
    void query_elements(ElementHeader* root);
    void install_elements(ElementHeader* root, std::uint32_t arg);
    void initialize_elements(ElementHeader* root);
    void update_elements(ElementHeader* root);
    void generate_elements(ElementHeader* root, std::uint32_t arg);
    void draw_elements(ElementHeader* root);
    void kill_elements(ElementHeader* root);
    void install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent);
    void register_mouse_rects(MouseRect* rects, GaugeHeader* gauge);
    void unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge);
    void send_key_event(std::uint32_t event, std::uint32_t value);
    void bind_variable(ModuleVar* var);
    void read_variable(ModuleVar* var);

    void update_needle(ElementState& state, bool call_back);
    // One picture a draw puts on the panel, with everything it is drawn by,
    // so that two draws can be told apart without drawing them.
    struct DrawnPicture {
        const Picture* picture = nullptr;
        int x = 0, y = 0; // straight: the top-left; turned: the place
        int pivot_x = 0, pivot_y = 0;
        double turn = 0.0;
        bool turned = false;
        bool transparent = false;
        Clip bounds;                      // the pixels it can reach, within the gauge's area
        TurnedCache::Sprite sprite;       // turned: the needle turned once, or
        const TurnedRows* rows = nullptr; // its rows, worked out once (a large needle's)
        bool operator==(const DrawnPicture& other) const;
    };
    void list_element(ElementHeader* element, int depth, std::vector<DrawnPicture>& list);
    // Sets a needle's sprite (or rows) and bounds; `at`, its place in the list.
    void turn_needle(DrawnPicture& d, ElementState& state, std::size_t at, Clip clip);
    void cover(const DrawnPicture& d); // adds the pixels it can reach to region_
    void redraw(Clip area);            // draws `area` again from drawn_
    void note_changed(Clip area);      // what a redraw of `area` changed, to changed_
    void note(Clip changed);           // pixels that changed, to changed_ and the boxes
    // The child of a registered list that a mouse action at (x, y) reaches, by
    // the shared click rule, with the list it lies in; none when no child does.
    struct MouseHit {
        const MouseList* list = nullptr;
        ClickTarget target;
    };
    MouseHit mouse_hit(int x, int y, std::uint32_t action) const;
    MouseList* mouse_list(MouseRect* rects);
    Clip gauge_area() const; // where the gauge lies on the panel picture
    void supply_services();

    static PanelHost* current_;

    std::string file_;
    LinkageRecord* linkage_ = nullptr;
    ImportTableRecord* import_table_ = nullptr;
    const ModuleMemory* memory_ = nullptr;
    const GaugeCaller* caller_ = nullptr;
    GaugeHeader* gauge_ = nullptr;
    ElementHeader* root_ = nullptr;
    std::vector<ElementHeader*> elements_;
    std::vector<ElementState> states_;
    std::unordered_map<const ElementHeader*, std::size_t> state_index_;
    SharedPictures pictures_;
    std::vector<MouseList> mouse_lists_;
    std::vector<const ModuleVar*> bound_;
    std::unordered_map<std::uint32_t, double> variables_;
    std::vector<KeyEvent> key_events_;
    std::vector<ServiceCall> calls_;
    std::vector<std::pair<const char*, std::uint64_t>> call_counts_;
    std::size_t call_limit_ = 4096;
    std::size_t services_kept_ = 0;
    std::size_t callbacks_kept_ = 0;
    std::uint64_t services_called_ = 0;
    std::unique_ptr<PanelServices> services_;
    Picture background_; // none when drawn alone
    Picture panel_picture_;
    std::vector<DrawnPicture> drawn_;   // what the picture shows
    std::vector<DrawnPicture> listing_; // the pass's list, before it becomes drawn_
    bool drawn_known_ = false;          // false until the first whole draw
    std::optional<Clip> last_change_;
    std::shared_ptr<TurnedCache> turned_;
    Region region_;             // what the last draw drew again, but for
    std::vector<Clip> runs_;    // the runs a turned needle's move changed
    Region changed_;            // the pixels it changed
    std::vector<Pixel> before_; // a band of rows before its redraw
    std::uint64_t redraws_ = 0;
    std::uint64_t pixels_redrawn_ = 0;
    std::uint64_t areas_redrawn_ = 0;
    Clip changes_;
    bool alone_ = false;
    int gauge_width_ = 0;
    int gauge_height_ = 0;
    int gauge_x_ = 0;
    int gauge_y_ = 0;
    bool installed_ = false;
    std::FILE* trace_ = nullptr;
    std::string fault_;
};

// The panel shown when none is given: neutral grey with a fine grid.
Picture default_panel(int width, int height);

} // namespace gaugeview
