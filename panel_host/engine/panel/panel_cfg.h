// panel_cfg.h - one panel window as an aircraft's panel.cfg describes it:
// the background bitmap (`file=`) and the gauges (`gaugeNN=`) of its
// [WindowNN] section.
//
// The file's bytes are read as Windows programs read them (text_decoding.h:
// UTF-8 when valid, UTF-16 after its mark, else the ANSI code page); the
// text is read as the simulator reads it: section names and keys
// without regard to case, everything from `//` or `;` to the end of a line
// a comment, keys it does not know ignored, a UTF-8 byte-order mark at the
// start skipped, lines ending in CR LF, LF or CR. A gauge line is
//     gaugeNN=<library>[!<gauge name>|.<gauge name>], x, y[, width, height]
// where <library> is the file name of the gauge library without ".gau". A
// line of that key that does not read so is an error naming its line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/text_decoding.h"
#include "engine/panel/window_keys.h"
#include "lib/tool_base/error.h"
#include "lib/tool_base/input_file.h"

namespace gaugeview {

class PanelCfgError : public Error {
  public:
    using Error::Error;
};

struct PanelGaugeLine {
    int line = 0;     // in the panel.cfg, from 1
    int number = 0;   // NN of gaugeNN; gauges are drawn in this order
    std::string key;  // as written, "gauge00"
    std::string text; // the value as written, comment and outer spaces removed
    std::string library;
    std::optional<std::string> gauge_name;
    int x = 0;
    int y = 0;
    std::optional<int> width; // both or neither
    std::optional<int> height;
};

struct PanelWindow {
    std::string cfg_file; // names the panel.cfg in messages
    std::string section;  // as asked for, "Window00"
    int section_line = 0;
    // Its name in the [Window Titles] section (key: the section's name), as
    // written; none when that section does not name it.
    std::optional<std::string> title;
    std::optional<std::string> background; // the value of file=
    int background_line = 0;
    std::vector<PanelGaugeLine> gauges; // in order of their numbers
    WindowKeys keys;                    // size_mm, position, visible, ident, ...
    // Lines the simulator would likely read otherwise than meant (a gap in
    // the numbers, a number not of two digits), "<file>:<line>: warning: ...".
    std::vector<std::string> warnings;
    // How the file's bytes were read (its texts above are UTF-8): what a
    // line written back is encoded in (encoded_text).
    TextForm text_form = TextForm::utf8;
    unsigned code_page = 0;
};

// The most gauges gaugeview draws in one window; a line past it stops the run.
inline constexpr std::size_t MAX_WINDOW_GAUGES = 400;

// Reads section `section` of a panel.cfg's text. Throws PanelCfgError
// ("<file>:<line>: ...") for a malformed gauge line, two lines of one gauge
// number, or a missing section.
PanelWindow parse_panel_window(std::string_view text, const std::string& cfg_file,
                               const std::string& section);

// A panel.cfg of a whole aircraft is some kilobytes.
inline constexpr std::size_t MAX_CFG_BYTES = 16u << 20;

// The file given as a panel.cfg, checked where its name comes in (see
// InputFile); what it refuses is a PanelCfgError naming it.
InputFile panel_cfg_file(const std::string& path);

// The same from the file itself.
PanelWindow load_panel_window(const InputFile& cfg, const std::string& section);
// The same for a name not checked yet (UTF-8 path).
PanelWindow load_panel_window(const std::string& cfg_path, const std::string& section);

// The text of a panel.cfg file, read whole (at most MAX_CFG_BYTES) and
// decoded as Windows reads it (text_decoding.h): as UTF-8, with the form
// it was read in; a UTF-16 text that cannot be read is a PanelCfgError.
DecodedText read_panel_cfg_decoded(const InputFile& cfg);
std::string read_panel_cfg_text(const InputFile& cfg);

// The [name] lines of a panel.cfg and the keys of its [Window Titles], each
// with its line, in the order written.
struct PanelCfgNames {
    struct Named {
        std::string name;
        int line = 0;
    };
    std::vector<Named> sections;
    std::vector<Named> titles;
};
PanelCfgNames read_panel_cfg_names(std::string_view text);

// Throws PanelCfgError "<cfg_file>: the file is empty ..." for a text of no
// bytes or of blank lines and comments only, which names no section at all.
void refuse_empty_panel_cfg(std::string_view text, const std::string& cfg_file);

// The reader's own steps, for what edits a panel.cfg in place and must find
// the bytes of a line just where the reader found them.
//
// The text without a UTF-8 byte-order mark at its start.
std::string_view panel_cfg_without_byte_order_mark(std::string_view text);
// Takes the next line off the text, without its end (CR LF, LF or CR).
std::string_view take_panel_cfg_line(std::string_view& text);
// A line as read: its comment and outer spaces removed (a view into it).
std::string_view panel_cfg_line_content(std::string_view raw);
// The digits of a gaugeNN key ("gauge" in any case, then digits).
std::optional<std::string_view> panel_gauge_key_digits(std::string_view key);

} // namespace gaugeview
