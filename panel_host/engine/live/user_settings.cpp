// user_settings.cpp - the live window's remembered settings as named texts.

#include "user_settings.h"

#include <algorithm>
#include <charconv>

#include "engine/base/file_names.h"

namespace gaugeview {

namespace {

// Translates between typed settings and the named texts of a SettingsStore. Every number read back
// goes through one strict parser, so a missing, malformed or out-of-range text reads as no value.
// The recent files are kept per kind in numbered slots, newest in slot 1; opening a file reads its
// kind's list, reorders it and writes all the slots back. Nothing is cached here, so each call
// works on the store as it is at that moment.
std::optional<int> number(const std::optional<std::string>& text, int least, int most) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [next, error] = std::from_chars(text->data(), end, value);
    // The whole text has to be the number: "12px" stops before the end and is refused, as is a
    // value too large for an int.
    if (error != std::errc() || next != end || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// "gauge library", "panel.cfg", "scenario": the kind's part of a name.
std::string kind_name(FileKind kind) {
    return kind == FileKind::gauge_library ? "gauge library" : file_kind_word(kind);
}

// Slots count from 0 in the code and from 1 in the store: n = 0 of the gauge libraries is "Recent
// gauge library 1".
std::string recent_name(FileKind kind, std::size_t n) {
    return "Recent " + kind_name(kind) + " " + std::to_string(n + 1);
}

constexpr int MOST_COORDINATE = 1 << 20;
constexpr int MOST_ZOOM_KEPT = 16;

} // namespace

std::optional<WindowPlacement> UserSettings::placement() const {
    const std::optional<std::string> text = store_.get("Window place");
    if (!text) {
        return std::nullopt;
    }
    std::vector<std::optional<int>> parts;
    std::size_t at = 0;
    // Reading goes on to a sixth part so that a text with too many is noticed: "10,20,800,600,1,"
    // yields an empty sixth and is refused.
    while (parts.size() < 6) {
        const std::size_t comma = std::min(text->find(',', at), text->size());
        parts.push_back(number(text->substr(at, comma - at), -MOST_COORDINATE, MOST_COORDINATE));
        if (comma == text->size()) {
            break;
        }
        at = comma + 1;
    }
    // The count and the presence of each part are tested first, since the tests after them
    // dereference the parts.
    if (parts.size() != 5 || std::any_of(parts.begin(), parts.end(), [](auto p) { return !p; }) ||
        *parts[2] <= 0 || *parts[3] <= 0 || *parts[4] < 0 || *parts[4] > 1) {
        return std::nullopt;
    }
    return WindowPlacement{*parts[0], *parts[1], *parts[2], *parts[3], *parts[4] == 1};
}

// The order and the commas must match what placement() splits, for example "10,20,800,600,1" for a
// maximised window.
void UserSettings::set_placement(const WindowPlacement& p) {
    store_.set("Window place", std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                                   std::to_string(p.width) + "," + std::to_string(p.height) + "," +
                                   (p.maximised ? "1" : "0"));
}

std::optional<int> UserSettings::zoom() const {
    return number(store_.get("Zoom"), 1, MOST_ZOOM_KEPT);
}

void UserSettings::set_zoom(int zoom) {
    store_.set("Zoom", std::to_string(zoom));
}

std::optional<bool> UserSettings::readout_shown() const {
    const auto shown = number(store_.get("Readout shown"), 0, 1);
    // Keeps "never written" apart from "hidden", which is a stored 0.
    return shown ? std::optional<bool>(*shown == 1) : std::nullopt;
}

void UserSettings::set_readout_shown(bool shown) {
    store_.set("Readout shown", shown ? "1" : "0");
}

std::optional<std::string> UserSettings::folder(FileKind kind) const {
    auto folder = store_.get("Folder " + kind_name(kind));
    return folder && !folder->empty() ? folder : std::nullopt;
}

void UserSettings::set_folder(FileKind kind, const std::string& folder) {
    store_.set("Folder " + kind_name(kind), folder);
}

std::vector<std::string> UserSettings::recent(FileKind kind) const {
    std::vector<std::string> files;
    for (std::size_t n = 0; n < MOST_RECENT; ++n) {
        const auto file = store_.get(recent_name(kind, n));
        // Empty slots and repeated names are skipped rather than ending the list, so a gap in the
        // store does not hide the files after it.
        if (file && !file->empty() &&
            std::none_of(files.begin(), files.end(),
                         [&](const std::string& f) { return same_name(f, *file); })) {
            files.push_back(*file);
        }
    }
    return files;
}

void UserSettings::opened(const std::string& path) {
    const FileKind kind = file_kind(path);
    if (kind == FileKind::unknown || path.empty()) {
        return;
    }
    std::vector<std::string> files = recent(kind);
    // A file already listed moves to the front instead of appearing twice: opening c with a, b, c
    // stored gives c, a, b.
    std::erase_if(files, [&](const std::string& f) { return same_name(f, path); });
    files.insert(files.begin(), path);
    for (std::size_t n = 0; n < MOST_RECENT; ++n) {
        // Slots past the end are overwritten with empty texts, which recent() skips; a ninth file
        // falls off the list.
        store_.set(recent_name(kind, n), n < files.size() ? files[n] : "");
    }
}

std::vector<std::string> UserSettings::recent_files() const {
    std::vector<std::string> files;
    for (const FileKind kind : RECENT_KINDS) {
        for (std::string& file : recent(kind)) {
            files.push_back(std::move(file));
        }
    }
    return files;
}

} // namespace gaugeview
