// tool_facts.cpp - the facts of gaugeview and gauinfo that the packing
// scripts and the benchmark print or use: the limits the kit's readme lists,
// the versions of the release and of every gauge, the pictures of the
// libraries, and the exit statuses. Each comes from the header that sets it,
// so that no script reads C++ text for it.
#include <cstddef>

#include "engine/base/exit_status.h"
#include "engine/live/gif_recording.h"
#include "engine/panel/panel_cfg.h"
#include "engine/panel/panel_window.h"
#include "engine/pictures/colour_table.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/png_io.h"
#include "engine/scenario/animation.h"
#include "engine/scenario/scenario.h"
#include "facts_json.h"
#include "frame/module_versions.h"
#include "gauge_facts/picture_table.h"
#include "lib/formats/record_limits.h"
#include "lib/pe_reader/pe_reader.h"

namespace frame_facts {

namespace {

namespace gv = gaugeview;

// Named as the readme's placeholders are.
void limits(Json& json) {
    json.begin("limits", '{');
    json.number("MAX_PICTURE_PIXELS", gv::MAX_PICTURE_PIXELS);
    json.number("MAX_PICTURE_SIDE", gv::MAX_PICTURE_SIDE);
    json.number("MOST_ZOOM", gv::MOST_ZOOM);
    json.number("MAX_WINDOW_GAUGES", gv::MAX_WINDOW_GAUGES);
    json.number("MAX_WINDOW_GAUGE_PIXELS", gv::MAX_WINDOW_GAUGE_PIXELS);
    json.number("MAX_SCENARIO_BYTES", gv::MAX_SCENARIO_BYTES);
    json.number("MAX_CFG_BYTES", gv::MAX_CFG_BYTES);
    json.number("MAX_PNG_BYTES", gv::MAX_PNG_BYTES);
    json.number("MAX_LIBRARY_BYTES", pe::MAX_LIBRARY_BYTES);
    json.number("MAX_ANIMATION_PIXELS", gv::MAX_ANIMATION_PIXELS);
    json.number("MAX_TABLE_COLOURS", gv::MAX_TABLE_COLOURS);
    json.number("GIF_RECORDING_FRAMES", gv::GifRecording::MOST_FRAMES);
    json.number("RECORD_GAUGES", record_limits::GAUGES);
    json.number("IMPORT_ENTRIES", record_limits::IMPORT_ENTRIES);
    json.number("ELEMENTS", record_limits::ELEMENTS);
    json.number("TREE_DEPTH", record_limits::TREE_DEPTH);
    json.number("CHILDREN", record_limits::CHILDREN);
    json.number("FAILURE_ENTRIES", record_limits::FAILURE_ENTRIES);
    json.number("SCALE_ROWS", record_limits::SCALE_ROWS);
    json.number("MOUSE_ENTRIES", record_limits::MOUSE_ENTRIES);
    json.number("NAME_BYTES", record_limits::NAME_BYTES);
    json.number("ROUTINE_BYTES", record_limits::ROUTINE_BYTES);
    json.end('}');
}

// Every gauge of scripts/gauge-libraries.txt (a gauge written by
// scripts/new-gauge too), by the prefix of its version macro.
struct GaugeVersion {
    const char* name;
    const char* text;
};
constexpr GaugeVersion GAUGE_VERSIONS[] = {
#include "gauge_versions.inc"
};

void versions(Json& json) {
    json.begin("versions", '{');
    json.text("RELEASE", GAUGE_RELEASE_VERSION_TEXT);
    for (const GaugeVersion& gauge : GAUGE_VERSIONS) {
        json.text(gauge.name, gauge.text);
    }
    json.end('}');
}

void pictures(Json& json) {
    json.begin("pictures", '[');
    for (const gauge_pictures::Picture& p : gauge_pictures::ALL) {
        json.begin_entry();
        json.text("library", p.library);
        json.number("id", p.id);
        json.text("file", p.file);
        json.number("width", p.width);
        json.number("height", p.height);
        json.flag("see_through", p.see_through);
        json.end('}');
    }
    json.end(']');
}

void exit_statuses(Json& json) {
    json.begin("exit_statuses", '{');
    json.number("EXIT_ALL_HELD", gv::EXIT_ALL_HELD);
    json.number("EXIT_CHECK_FAILED", gv::EXIT_CHECK_FAILED);
    json.number("EXIT_BAD_INPUT", gv::EXIT_BAD_INPUT);
    json.number("EXIT_EXPECTATION_FAILED", gv::EXIT_EXPECTATION_FAILED);
    json.number("EXIT_NOT_ALL_DRAWN", gv::EXIT_NOT_ALL_DRAWN);
    json.number("EXIT_UNSUPPORTED_SERVICE", gv::EXIT_UNSUPPORTED_SERVICE);
    json.end('}');
}

} // namespace

void tool_facts(Json& json) {
    limits(json);
    versions(json);
    pictures(json);
    exit_statuses(json);
}

} // namespace frame_facts
