// panel_file.cpp - a panel.cfg's text saved whole, with its backup.

#include "panel_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/file_names.h"
#include "lib/tool_base/file_replace.h"

namespace gaugeview {

namespace {

constexpr std::size_t MAX_JOURNAL_BYTES = 256u << 20;

} // namespace

// Beside the panel.cfg, where the user keeps it: the journal is written in
// the one folder the user named, like the backup and the file being saved.
std::string PanelFile::journal_path(const std::string& path) {
    return path + JOURNAL_SUFFIX;
}

bool PanelFile::has_journal(const std::string& path) {
    return path_kind(journal_path(path)) == PathKind::file;
}

PanelFile::PanelFile(std::string path, bool journalled)
    : path_(std::move(path)), text_(PanelText::open(path_)), on_disk_(text_.bytes()),
      not_saveable_(why_not_replaceable(path_)), journalled_(journalled) {
    if (!journalled_ || !has_journal(path_)) {
        return;
    }
    // The journal: the panel.cfg's path and the disk's bytes it was made
    // on, each on a line of its own (the bytes after their count), then
    // the text's own journal.
    try {
        const std::vector<std::uint8_t> bytes =
            read_file(journal_path(path_), "the layout journal", MAX_JOURNAL_BYTES);
        std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const auto path_end = all.find('\n');
        const bool ours = path_end != std::string_view::npos && all.substr(0, path_end) == path_;
        all.remove_prefix(ours ? path_end + 1 : all.size());
        const auto end = all.find('\n');
        const std::size_t size =
            end == std::string_view::npos
                ? all.size()
                : std::size_t(std::strtoull(std::string(all.substr(0, end)).c_str(), nullptr, 10));
        if (ours && end != std::string_view::npos && size <= all.size() - end - 1 &&
            all.substr(end + 1, size) == on_disk_) {
            text_ = PanelText::from_journal(all.substr(end + 1 + size), path_);
            restored_ = true;
            return;
        }
    } catch (const Error&) {
        // Unreadable or damaged: the file is opened as it is.
    }
    drop_journal(); // made on other bytes than the disk holds now, or of another file
}

PanelFile::~PanelFile() {
    drop_journal();
}

void PanelFile::write_journal() const {
    if (!journalled_) {
        return;
    }
    const std::string bytes =
        path_ + "\n" + std::to_string(on_disk_.size()) + "\n" + on_disk_ + text_.journal();
    try {
        replace_file(journal_path(path_),
                     std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                     std::nullopt, "the layout journal");
    } catch (const Error&) {
        // The edit stands; only the safeguard is missing.
    }
}

void PanelFile::drop_journal() const {
    if (!journalled_) {
        return;
    }
    std::error_code error;
    std::filesystem::remove(file_path(journal_path(path_)), error);
}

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
    drop_journal();
}

bool PanelFile::changed_on_disk() const {
    try {
        return read_panel_cfg_text(panel_cfg_file(path_)) != on_disk_;
    } catch (const PanelCfgError&) {
        return true; // gone, or no longer readable
    }
}

void PanelFile::reload() {
    drop_journal();
    text_ = PanelText::open(path_);
    on_disk_ = text_.bytes();
    not_saveable_ = why_not_replaceable(path_);
}

void PanelFile::accept_disk() {
    try {
        on_disk_ = read_panel_cfg_text(panel_cfg_file(path_));
    } catch (const PanelCfgError&) {
        on_disk_.clear(); // gone: a save makes it again
    }
    write_journal();
}

} // namespace gaugeview
