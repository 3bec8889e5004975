// missing_imports.cpp - the loader's search for a library's DLLs, followed
// by hand: the folders Windows looks in for a library loaded by its full
// path, in its order, and the imports of each DLL found outside the system
// folders, read with our own reader (never loaded).

#include "missing_imports.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <vector>

#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// How deep the search follows DLLs that import DLLs: a gauge's run-time
// libraries import each other one or two levels deep.
constexpr int MAX_DEPTH = 4;

std::wstring folder_of(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

struct SearchFolder {
    std::wstring path;
    bool system = false; // the DLLs there are Windows' own
};

template <class Get> std::wstring windows_folder(Get get) {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = get(buffer, MAX_PATH + 1);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// The folders searched for the DLLs of a library loaded by its full path:
// the library's own folder (Wine's loader looks there first), the program's
// folder, the system folder, the 16-bit system folder, the Windows folder,
// the current folder, then PATH.
std::vector<SearchFolder> search_folders(const std::wstring& library_folder) {
    std::vector<SearchFolder> folders{{library_folder}};
    wchar_t program[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
    if (length != 0 && length <= MAX_PATH) {
        folders.push_back({folder_of(std::wstring(program, length))});
    }
    const std::wstring windows = windows_folder(GetWindowsDirectoryW);
    folders.push_back({windows_folder(GetSystemDirectoryW), true});
    folders.push_back({windows + L"\\System", true});
    folders.push_back({windows, true});
    folders.push_back({windows_folder(
        [](wchar_t* buffer, UINT size) { return GetCurrentDirectoryW(size, buffer); })});
    const DWORD needed = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(needed, L'\0');
    path.resize(needed == 0 ? 0 : GetEnvironmentVariableW(L"PATH", path.data(), needed));
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find(L';', at);
        end = end == std::wstring::npos ? path.size() : end;
        if (end > at) {
            folders.push_back({path.substr(at, end - at)});
        }
        at = end + 1;
    }
    std::erase_if(folders, [](const SearchFolder& f) { return f.path.empty(); });
    return folders;
}

bool is_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// API sets ("api-ms-win-core-...") are names the loader resolves itself.
bool is_api_set(const std::wstring& name) {
    const std::wstring l = lower(name);
    return l.starts_with(L"api-ms-") || l.starts_with(L"ext-ms-");
}

class Search {
  public:
    explicit Search(const std::wstring& library_folder)
        : folders_(search_folders(library_folder)) {}

    void follow(const pe::PeImage& image, const std::string& importer, int depth) {
        for (const std::string& dll : image.imported_dlls) {
            const std::wstring name = widen(dll);
            if (!seen_.insert(lower(name)).second || is_api_set(name)) {
                continue;
            }
            const SearchFolder* found = nullptr;
            std::wstring path;
            for (const SearchFolder& folder : folders_) {
                path = folder.path + L"\\" + name;
                if (is_file(path)) {
                    found = &folder;
                    break;
                }
            }
            if (found == nullptr) {
                missing_.push_back(depth == 0 ? dll : dll + " (which " + importer + " imports)");
                continue;
            }
            if (found->system || depth + 1 >= MAX_DEPTH) {
                continue;
            }
            try {
                follow(pe::PeImage::load(narrow(path)), dll, depth + 1);
            } catch (const Error&) {
                // One the loader cannot take either; it says so itself.
            }
        }
    }

    std::string sentence() const {
        if (missing_.empty()) {
            return {};
        }
        std::string names;
        for (std::size_t i = 0; i < missing_.size(); ++i) {
            names += (i == 0 ? "" : i + 1 == missing_.size() ? " and " : ", ") + missing_[i];
        }
        return "it needs " + names +
               ", which Windows finds neither beside the library or "
               "gaugeview nor in the system folders nor on PATH; link a gauge built with MinGW "
               "statically (-static -static-libgcc "
               "-static-libstdc++), so that it needs none of its DLLs";
    }

  private:
    std::vector<SearchFolder> folders_;
    std::set<std::wstring> seen_;
    std::vector<std::string> missing_;
};

} // namespace

std::string missing_imports(const pe::PeImage& library) {
    const std::wstring path = widen(library.path());
    const std::wstring folder = folder_of(path);
    Search search(folder.empty() && !path.empty() ? L"." : folder);
    search.follow(library, std::string(), 0);
    return search.sentence();
}

} // namespace gaugeview
