// panel_file.cpp - a panel.cfg's text saved whole, with its backup.

#include "panel_file.h"

#include "lib/tool_base/file_replace.h"

namespace gaugeview {

PanelFile::PanelFile(std::string path)
    : path_(std::move(path)), text_(PanelText::open(path_)), on_disk_(text_.bytes()),
      not_saveable_(why_not_replaceable(path_)) {}

void PanelFile::save(const std::function<void()>& before_rename) {
    if (not_saveable_) {
        throw FileError(path_ + ": cannot be saved: " + *not_saveable_);
    }
    const std::string bytes = text_.bytes();
    replace_file(path_,
                 std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                 backup_path(), "the panel.cfg", before_rename);
    on_disk_ = bytes;
    text_.mark_saved();
}

bool PanelFile::changed_on_disk() const {
    try {
        return read_panel_cfg_text(path_) != on_disk_;
    } catch (const PanelCfgError&) {
        return true; // gone, or no longer readable
    }
}

void PanelFile::reload() {
    text_ = PanelText::open(path_);
    on_disk_ = text_.bytes();
    not_saveable_ = why_not_replaceable(path_);
}

void PanelFile::accept_disk() {
    try {
        on_disk_ = read_panel_cfg_text(path_);
    } catch (const PanelCfgError&) {
        on_disk_.clear(); // gone: a save makes it again
    }
}

} // namespace gaugeview
