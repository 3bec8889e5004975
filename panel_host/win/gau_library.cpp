// gau_library.cpp - the Windows side of loading a gauge: the file's PE
// structure checked by our own reader first, then LoadLibrary (its entry
// routine watched), GetProcAddress for the two records, the image's sections
// for address checks, FindResource/LoadResource for the bitmaps, and the
// guarded caller through which the panel runs the library's code.

#include "gau_library.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "../engine/host/panel_host.h"
#include "../engine/scenario/scenario.h"
#include "gauge_guard.h"
#include "host_report.h"
#include "lib/pe_reader/gauge_declaration.h"
#include "lib/pe_reader/pe_reader.h"
#include "lib/tool_base/file_io.h"
#include "missing_imports.h"

namespace gaugeview {

namespace {

std::string system_message(DWORD error) {
    std::string message = windows_reason(error);
    // Messages with an insert name the file; this one is named already.
    const auto insert = message.find("%1");
    if (insert != std::string::npos) {
        message.replace(insert, 2, "the file");
    }
    return "error " + std::to_string(error) + ": " + message;
}

struct NotALibrary {
    std::string why;
    bool text = false; // most likely the scenario, given first
};

// Why a file that does not start as a library does ("MZ") is none, from its
// first bytes. Nothing for a file that starts as a library does.
std::optional<NotALibrary> not_a_library(const std::vector<std::uint8_t>& bytes) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 512));
    if (head.empty()) {
        return NotALibrary{"it is empty"};
    }
    if (!head.starts_with("MZ")) {
        // A cut UTF-8 sequence at the end of what was read is still text.
        std::string_view whole = head;
        while (!whole.empty() && (static_cast<unsigned char>(whole.back()) & 0x80) != 0 &&
               head.size() - whole.size() < 3) {
            whole.remove_suffix(1);
        }
        bool text = true;
        std::size_t line = 0;
        while (text && line < whole.size()) {
            std::size_t end = whole.find('\n', line);
            end = end == std::string_view::npos ? whole.size() : end;
            std::string_view one = whole.substr(line, end - line);
            if (one.ends_with('\r')) {
                one.remove_suffix(1);
            }
            text = is_text(one);
            line = end + 1;
        }
        if (text) {
            return NotALibrary{"it is a text file", true};
        }
        return NotALibrary{"it is not a Windows library (those start with \"MZ\")"};
    }
    return std::nullopt;
}

std::string file_name(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The image as the loader mapped it, from its own PE headers.
class ImageMemory final : public ModuleMemory {
  public:
    explicit ImageMemory(HMODULE module) {
        const auto* base = reinterpret_cast<const std::uint8_t*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
        begin_ = reinterpret_cast<std::uintptr_t>(base);
        end_ = begin_ + nt->OptionalHeader.SizeOfImage;
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
        for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            const std::uintptr_t start = begin_ + section->VirtualAddress;
            const std::uintptr_t size =
                section->Misc.VirtualSize != 0 ? section->Misc.VirtualSize : section->SizeOfRawData;
            if ((section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0) {
                code_.push_back({start, start + size});
            }
            if ((section->Characteristics & IMAGE_SCN_MEM_WRITE) != 0) {
                writable_.push_back({start, start + size});
            }
        }
    }

    bool holds(const void* address, std::size_t size) const override {
        const auto a = reinterpret_cast<std::uintptr_t>(address);
        return a >= begin_ && a <= end_ && size <= end_ - a;
    }

    std::uint32_t size() const { return std::uint32_t(end_ - begin_); }

    bool holds_code(const void* address) const override {
        const auto a = reinterpret_cast<std::uintptr_t>(address);
        for (const auto& [start, end] : code_) {
            if (a >= start && a < end) {
                return true;
            }
        }
        return false;
    }

    // Within one writable section, as the loader mapped it.
    bool writable(const void* address, std::size_t size) const override {
        const auto a = reinterpret_cast<std::uintptr_t>(address);
        for (const auto& [start, end] : writable_) {
            if (a >= start && a < end && size <= end - a) {
                return true;
            }
        }
        return false;
    }

  private:
    std::uintptr_t begin_ = 0;
    std::uintptr_t end_ = 0;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> code_;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> writable_;
};

class ResourceBitmaps final : public BitmapSource {
  public:
    explicit ResourceBitmaps(HMODULE module) : module_(module) {}

    std::optional<std::span<const std::uint8_t>> bitmap(std::uint32_t id) const override {
        if (id == 0 || id > 0xFFFF) {
            return std::nullopt; // not a numeric resource id
        }
        HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
        if (found == nullptr) {
            return std::nullopt;
        }
        const DWORD size = SizeofResource(module_, found);
        HGLOBAL loaded = LoadResource(module_, found);
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (data == nullptr) {
            return std::nullopt;
        }
        return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size);
    }

  private:
    HMODULE module_;
};

} // namespace

struct GauLibrary::Parts {
    // Gone with the parts, after the library was let go, or when the
    // library failed to load.
    ~Parts() {
        if (!copy.empty()) {
            DeleteFileW(copy.c_str());
        }
    }
    std::wstring copy; // the private copy loaded, if any
    HMODULE module = nullptr;
    std::unique_ptr<ImageMemory> memory;
    std::unique_ptr<ResourceBitmaps> bitmaps;
    std::unique_ptr<GuardedCaller> caller;
};

namespace {

// The bytes read, written to a new file of their own in the temp folder;
// its full path. The name holds the process, the time and a count: each
// load its own, and never one of another process that shares the folder.
std::wstring write_private_copy(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    static unsigned copies = 0;
    auto refused = [&](DWORD error) {
        return HostError(
            path + ": cannot copy the gauge library to the temp folder: " + system_message(error));
    };
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        throw refused(GetLastError());
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    std::wstring copy;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 0; file == INVALID_HANDLE_VALUE; ++tries) {
        copy = std::wstring(folder, length) + L"gaugeview-" +
               std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(now.LowPart % 1000000) + L"-" + std::to_wstring(++copies) + L".gau";
        file = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || tries > 100)) {
            throw refused(GetLastError());
        }
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok || written != bytes.size()) {
        DeleteFileW(copy.c_str());
        throw refused(error);
    }
    return copy;
}

} // namespace

namespace {

// The path as the loader is to be given it: whole, so that it never goes
// looking elsewhere for the name.
std::wstring full_library_path(const std::string& path) {
    const std::wstring wide = widen(path);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(needed, L'\0');
    const DWORD length =
        needed == 0 ? 0 : GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) {
        throw HostError(path +
                        ": cannot open the gauge library: " + system_message(GetLastError()));
    }
    full.resize(length);
    return full;
}

// The file, once our own reader has found it a gauge library the Windows
// loader can be handed: a broken structure can send the loader into a fault
// or a loop of its own, and a DLL that is no gauge library is refused
// before its entry routine runs.
pe::PeImage sound_library(const InputFile& file) {
    const std::string& path = file.path();
    std::vector<std::uint8_t> bytes;
    try {
        bytes = file.read();
    } catch (const FileError& error) {
        throw HostError(error.what());
    }
    if (const auto refused = not_a_library(bytes)) {
        const std::string message = path + ": not a gauge library: " + refused->why;
        if (refused->text) {
            throw TextFileError(message);
        }
        throw HostError(message);
    }
    try {
        pe::PeImage image = pe::PeImage::parse(std::move(bytes), path);
        if (const auto problem = pe::loader_problem(image)) {
            throw HostError(path + ": not a gauge library: " + *problem);
        }
        if (const auto missing = pe::missing_record(image)) {
            throw HostError(path + ": not a gauge library: " + *missing);
        }
        return image;
    } catch (const pe::PeError& error) {
        throw HostError(path + ": not a gauge library: " + error.problem());
    }
}

// LoadLibraryW with the entry routine watched: its fault is the gauge's,
// any other refusal says why Windows gave, and a DLL it cannot find is
// named.
HMODULE load_watched(const pe::PeImage& image, const std::wstring& full) {
    const std::string& path = image.path();
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    const LoaderWatch watch(path, "the library's entry routine");
    const HMODULE module = LoadLibraryW(full.c_str());
    if (module == nullptr) {
        const DWORD error = GetLastError();
        const std::string fault = watch.fault();
        if (!fault.empty()) {
            throw GaugeFault(path + ": during the library's entry routine: " + fault,
                             "the library's entry routine");
        }
        std::string message =
            path + ": not a gauge library: Windows cannot load it (" + system_message(error) + ")";
        if (error == ERROR_MOD_NOT_FOUND) {
            if (const std::string missing = missing_imports(image); !missing.empty()) {
                message += ": " + missing;
            }
        }
        throw HostError(message);
    }
    return module;
}

} // namespace

InputFile gauge_library_file(const std::string& path) {
    try {
        return InputFile::check(path, "the gauge library", pe::MAX_LIBRARY_BYTES);
    } catch (const FileError& error) {
        throw HostError(error.what());
    }
}

GauLibrary::GauLibrary(const InputFile& file, bool private_copy)
    : parts_(std::make_unique<Parts>()) {
    const std::string& path = file.path();
    module_.file = path;
    std::wstring full = full_library_path(path);
    // A library that took an earlier gauge host down is not loaded again
    // until it is rebuilt: it is shown as the fault it was.
    if (const auto why = host_skip(path)) {
        throw GaugeFault(*why, "the gauge host");
    }
    const pe::PeImage image = sound_library(file);
    if (private_copy) {
        parts_->copy = write_private_copy(path, image.bytes());
        full = parts_->copy;
    }
    parts_->module = load_watched(image, full);
    // The entry routine is called at load and unload only, not for every
    // thread the process starts.
    DisableThreadLibraryCalls(parts_->module);
    parts_->memory = std::make_unique<ImageMemory>(parts_->module);
    parts_->bitmaps = std::make_unique<ResourceBitmaps>(parts_->module);
    parts_->caller = std::make_unique<GuardedCaller>(
        file_name(path), reinterpret_cast<std::uintptr_t>(parts_->module), parts_->memory->size(),
        path);
    module_.memory = parts_->memory.get();
    module_.bitmaps = parts_->bitmaps.get();
    module_.caller = parts_->caller.get();
    module_.linkage = reinterpret_cast<LinkageRecord*>(GetProcAddress(parts_->module, "Linkage"));
    module_.import_table =
        reinterpret_cast<ImportTableRecord*>(GetProcAddress(parts_->module, "ImportTable"));
}

GauLibrary::~GauLibrary() {
    if (parts_ && parts_->module != nullptr) {
        parts_->caller.reset();
        const LoaderWatch watch(module_.file, "the library's entry routine, unloading it,");
        FreeLibrary(parts_->module);
    }
}

} // namespace gaugeview
