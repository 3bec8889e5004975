// panel_text.h - a panel.cfg held as the bytes it was read as, and the edits
// of one window's gauge lines, each changing only the lines it touches.
//
// Every byte the edits do not mean to change stays as it was: comments,
// sections and keys the panel does not read, the case and spacing of each
// line, its line end (CR LF, LF or CR), a byte-order mark, text in any code
// page, a gauge's name with its `!` or `.` and display name. An edit of a
// gauge line rewrites its numbers (or its key's number) and nothing else of
// it; a number that stays keeps its spelling.
//
// Each edit first reads the window as the panel reads it, and is refused
// (PanelEditError, nothing changed) when that reading fails: a gauge line
// that cannot be read is never rewritten. Its result is read again, and an
// edit that would leave a line the panel cannot read is refused too.
//
// Every edit since the text was opened can be undone and redone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/panel/panel_cfg.h"
#include "lib/tool_base/error.h"

namespace gaugeview {

class PanelEditError : public Error {
  public:
    using Error::Error;
};

// A gauge to add: the name as it is to be written (`library`,
// `library!Display name` or `library.Display name`), its place and size.
struct NewGauge {
    std::string name;
    int x = 0;
    int y = 0;
    std::optional<int> width; // both or neither
    std::optional<int> height;
};

class PanelText {
  public:
    // The text of a panel.cfg; `cfg_file` names it in messages.
    PanelText(std::string_view bytes, std::string cfg_file);
    // The file's text (PanelCfgError when it cannot be read).
    static PanelText open(const std::string& cfg_path);

    const std::string& cfg_file() const { return cfg_file_; }
    // The text as it now stands, every byte.
    std::string bytes() const;
    // Line n (from 1) as it now stands, without its end.
    const std::string& line(int n) const { return lines_.at(std::size_t(n - 1)).text; }
    // The window as the panel reads the text now; throws PanelCfgError.
    PanelWindow window(const std::string& section) const;

    // The edits of a window's gauges, the gauge named by its number. Each
    // gives false when it would change no byte (and then records nothing),
    // and throws PanelEditError, changing nothing, when it cannot be made.
    bool move(const std::string& section, int number, int x, int y);
    // The line then holds `, width, height`.
    bool resize(const std::string& section, int number, int width, int height);
    // Place and size at once (no size: the line's own kept), one edit.
    bool set_place(const std::string& section, int number, int x, int y, std::optional<int> width,
                   std::optional<int> height);
    // Every gauge of the window by the same amount, or those of `numbers`.
    bool shift(const std::string& section, int dx, int dy,
               const std::optional<std::vector<int>>& numbers = std::nullopt);
    // A new line at the window's next number, after its last gauge line, in
    // the spelling of that line; gives the number.
    int add(const std::string& section, const NewGauge& gauge);
    // The line removed and the gauges numbered after it numbered one less,
    // so that no gap is left.
    bool remove(const std::string& section, int number);
    // Drawn one later (step +1) or one earlier (-1): the numbers of the
    // gauge and its neighbour in the drawing order swapped.
    bool reorder(const std::string& section, int number, int step);

    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }
    // False when there is nothing to undo (or redo).
    bool undo();
    bool redo();

    // Whether the text differs from what was opened or last saved, as the
    // history goes: an edit undone back to the saved text is no change.
    bool modified() const { return saved_at_ != static_cast<long>(done_.size()); }
    // The text now stands as the file holds it.
    void mark_saved() { saved_at_ = static_cast<long>(done_.size()); }

    // The text and its whole history as bytes (panel_text_journal.cpp),
    // and a text made again from them, as it stood, with its history;
    // the journal's bytes are checked, PanelEditError when they do not
    // hold together.
    std::string journal() const;
    static PanelText from_journal(std::string_view journal, std::string cfg_file);

  private:
    PanelText() = default;
    struct Line {
        std::string text; // without its end
        std::string end;  // "\r\n", "\n", "\r", or "" for a last line without one
        bool operator==(const Line&) const = default;
    };
    // One edit: the lines [at, at + before.size()) became `after`.
    struct Change {
        std::size_t at = 0;
        std::vector<Line> before;
        std::vector<Line> after;
    };

    static std::string compose(std::string_view bom, const std::vector<Line>& lines);
    const PanelGaugeLine& gauge(const PanelWindow& window, int number) const;
    std::string where(int line) const;
    // The gauge line with new numbers: x, y and, when given, the size.
    std::string with_numbers(const PanelGaugeLine& g, int x, int y, std::optional<int> width,
                             std::optional<int> height) const;
    std::string with_key_number(const PanelGaugeLine& g, int number) const;
    // Makes `next` the text when it differs, recording the change; throws
    // when the window could not be read from it.
    bool commit(std::vector<Line> next, const std::string& section);
    void apply(const Change& change, bool forward);

    std::string cfg_file_;
    std::string bom_;
    std::vector<Line> lines_;
    std::vector<Change> done_;
    std::vector<Change> undone_;
    long saved_at_ = 0; // done_.size() when the text was the file's; -1: never again
};

} // namespace gaugeview
