// file_names.cpp - names compared and looked up without regard to case.

#include "file_names.h"

#include <algorithm>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "lib/tool_base/file_io.h"
#endif

namespace gaugeview {

#ifndef _WIN32
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace
#endif

bool same_name(std::string_view a, std::string_view b) {
#ifdef _WIN32
    // As Windows compares file names: every letter it knows a capital of,
    // not only ASCII ones.
    const std::wstring wa = widen(a), wb = widen(b);
    return CompareStringOrdinal(wa.data(), int(wa.size()), wb.data(), int(wb.size()), TRUE) ==
           CSTR_EQUAL;
#else
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
#endif
}

// Names are UTF-8 throughout; the path's own narrow form would be the system
// code page's on Windows, which cannot spell most names.
std::filesystem::path file_path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::filesystem::path written_like(const std::filesystem::path& path, const std::string& written) {
    if (written.find('/') == std::string::npos) {
        return path;
    }
    return std::filesystem::path(path.generic_u8string());
}

std::string shown(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    std::string name(text.begin(), text.end());
#ifdef _WIN32
    // The parts joined to a name take the separator Windows writes; a name
    // written with forward slashes keeps them throughout.
    if (name.find('/') != std::string::npos) {
        std::replace(name.begin(), name.end(), '\\', '/');
    }
#endif
    return name;
}

std::optional<std::string> outside_folder(std::string_view name) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (name.size() > 1 && separator(name[0]) && separator(name[1])) {
        return "it is a network or device path";
    }
    if (!name.empty() && separator(name[0])) {
        return std::string("it begins with '") + name[0] + "', at the top of the drive";
    }
    // Windows reads a colon after the first character as a drive, whatever
    // that character is; a character outside ASCII is one UTF-16 unit to it
    // unless it lies beyond U+FFFF.
    const auto lead = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
    const std::size_t first = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
    if (first != 0 && name.size() > first && name[first] == ':') {
        return "it names the drive '" + std::string(name.substr(0, first + 1)) + "'";
    }
    for (std::size_t at = 0; at <= name.size();) {
        const std::size_t end =
            std::find_if(name.begin() + std::ptrdiff_t(at), name.end(), separator) - name.begin();
        if (name.substr(at, end - at) == "..") {
            return "its '..' climbs out of the folder";
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder,
                                                const std::string& name) {
    std::error_code error;
    std::vector<std::filesystem::path> matches;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return std::nullopt;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        const std::string entry = shown(it->path().filename());
        if (entry == name) {
            return it->path();
        }
        if (same_name(entry, name)) {
            matches.push_back(it->path());
        }
    }
    if (matches.empty()) {
        return std::nullopt;
    }
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

} // namespace gaugeview
