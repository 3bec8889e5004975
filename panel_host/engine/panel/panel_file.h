// panel_file.h - a panel.cfg open for editing: its text with the edits and
// their history, and the file on the disk it is saved to.
//
// Saving writes the whole text through a new file and a rename, the file's
// bytes before kept as `panel.cfg.bak` beside it. A file that cannot be
// saved (read-only, or a folder that takes no new file) is told when it is
// opened, before any edit is made. A file changed on the disk since it was
// read or saved is noticed, so that neither side's edits are lost silently.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/panel/panel_text.h"

namespace gaugeview {

// The edits and their history are kept in a journal outside the process
// (`<panel.cfg>.layout-journal`, beside it) as they are made, and dropped once saved or given up: a
// process that ends before either leaves the journal, and the next PanelFile of that file takes it
// up again, when the disk still holds what it was made on.
class PanelFile {
  public:
    // Reads the file; throws PanelCfgError when it cannot be. `journalled`:
    // the edits are to be journalled, and a journal of the file's taken up.
    explicit PanelFile(std::string path, bool journalled = false);
    ~PanelFile();
    PanelFile(const PanelFile&) = delete;
    PanelFile& operator=(const PanelFile&) = delete;

    // Whether a journal of the file's is there.
    static bool has_journal(const std::string& path);
    // The journal's file for a panel.cfg.
    static constexpr const char* JOURNAL_SUFFIX = ".layout-journal";
    static std::string journal_path(const std::string& path);
    // Whether this one took up the edits of a journal.
    bool restored() const { return restored_; }
    // The edits as they stand into the journal (a failure to write it is
    // no failure of the edit: the journal is a safeguard); and the journal
    // dropped, the edits saved or given up. Nothing unless journalled.
    void write_journal() const;
    void drop_journal() const;

    const std::string& path() const { return path_; }
    PanelText& text() { return text_; }
    const PanelText& text() const { return text_; }
    // Why the file cannot be saved, as found when it was opened; none when
    // it can be.
    const std::optional<std::string>& not_saveable() const { return not_saveable_; }
    std::string backup_path() const { return path_ + ".bak"; }

    // Writes the text; throws FileError (the file then as it was). A file
    // found read-only on opening is not written. `before_rename` is for
    // tests, as replace_file() takes it.
    void save(const std::function<void()>& before_rename = {});
    // Whether the disk holds other bytes than were read or last saved.
    bool changed_on_disk() const;
    // The text read again from the disk, the edits and their history
    // dropped.
    void reload();
    // The disk's bytes now taken as known: the edits are to be saved over
    // them knowingly, and they are not told of again.
    void accept_disk();

  private:
    std::string path_;
    PanelText text_;
    std::string on_disk_; // the bytes as read or saved
    std::optional<std::string> not_saveable_;
    bool journalled_ = false;
    bool restored_ = false;
};

} // namespace gaugeview
