// user_settings.h - what the live window remembers for its user between
// runs: the window's place and size, its zoom, the readout shown or
// hidden, each Open dialog's last folder and the files opened last, the
// last MOST_RECENT of each kind. They are kept as named texts in a store
// of the user's own (on Windows the registry under HKEY_CURRENT_USER; the
// kit writes nothing beside itself).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/live/window_files.h"

namespace gaugeview {

// Named texts: a value read, or written.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> get(const std::string& name) const = 0;
    virtual void set(const std::string& name, const std::string& value) = 0;
};

// The window's place on the screen: its normal box (when not maximised) and
// whether it is maximised.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximised = false;
    bool operator==(const WindowPlacement&) const = default;
};

inline constexpr std::size_t MOST_RECENT = 8;
// The kinds of file kept, in the order Recent files lists them.
inline constexpr FileKind RECENT_KINDS[] = {FileKind::gauge_library, FileKind::panel_cfg,
                                            FileKind::scenario};

class UserSettings {
  public:
    explicit UserSettings(SettingsStore& store) : store_(store) {}

    // Nothing for a value never written or that does not read as one.
    std::optional<WindowPlacement> placement() const;
    void set_placement(const WindowPlacement& placement);
    std::optional<int> zoom() const; // 1 to 16
    void set_zoom(int zoom);
    std::optional<bool> readout_shown() const;
    void set_readout_shown(bool shown);

    // The folder an Open dialog of `kind` last opened a file from.
    std::optional<std::string> folder(FileKind kind) const;
    void set_folder(FileKind kind, const std::string& folder);

    // The files of `kind` opened last, the last first, each once (names
    // compared as Windows compares them), at most MOST_RECENT.
    std::vector<std::string> recent(FileKind kind) const;
    // A file opened: first of its kind's list (nothing for a file of no kind).
    void opened(const std::string& path);
    // Every recent file as Recent files lists them: by kind, the last first.
    std::vector<std::string> recent_files() const;

  private:
    SettingsStore& store_;
};

} // namespace gaugeview
