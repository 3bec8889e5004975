// win_loader_check.cpp - loads each built .gau with the Windows loader (run
// under Wine by the tests) and checks what the panel system relies on: both
// exports by name, the version information, every picture by id, a load at
// a foreign base address, and 1,000 load/unload cycles in one process.
//   win_loader_check <folder holding the .gau files>

#include "frame/gauge_records.h"
#include "gau_module_table.h"
#include "lib/formats/dib_format.h"

#include <windows.h>
#include <winver.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes each row of gau::modules() through check_module(), which loads the library, inspects its
// records and resources, frees it, reads the version from the file, and then loads it again at
// another address and in a long cycle. Results go through check(), which prints a line and counts
// failures here; main() turns the count into the exit status. A failed check does not end the run,
// but steps that would need a missing handle or follow a wrong address are skipped. Records are
// read directly from the loaded image, so the program has to run as a 32-bit process.
int failures = 0;

void check(bool ok, const std::string& module, const std::string& what) {
    std::printf("%s %s: %s\n", ok ? "ok  " : "FAIL", module.c_str(), what.c_str());
    // Flushing each line keeps the results so far if a later step crashes the process while the
    // output goes to a file or pipe.
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

std::string hex(std::uintptr_t v) {
    char buf[16];
    // long has 32 bits on Windows, enough for an address in a 32-bit process; 0x and eight digits
    // fit easily in the buffer.
    std::snprintf(buf, sizeof buf, "0x%lX", static_cast<unsigned long>(v));
    return buf;
}

// A Linux path as Wine's Z: drive sees it; Windows paths pass unchanged.
std::string windows_path(std::string p) {
    // For example, /tmp/gau becomes Z:\tmp\gau once the slashes are turned.
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
}

struct Loaded {
    std::uintptr_t base = 0;
    std::uint32_t size = 0;
    // The first test keeps the subtraction from wrapping, and comparing the distance avoids an
    // overflow of base + size. With base 0x400000 and size 0x1000, 0x400FFF is inside and 0x401000
    // is not. Null is below any loaded base and so is outside.
    bool contains(std::uintptr_t a) const { return a >= base && a - base < size; }
};

// A handle from LoadLibrary is the address of the mapped image, which begins with the DOS header;
// e_lfanew leads from there to the NT headers. SizeOfImage is the extent in memory, not the file's
// length.
Loaded image_of(HMODULE h) {
    auto base = reinterpret_cast<std::uintptr_t>(h);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    return Loaded{base, nt->OptionalHeader.SizeOfImage};
}

// A record's address field as a number.
template <class P> std::uintptr_t address(P* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

// GetProcAddress finds exported data as well as routines, which is how the two records are
// reached. A name that is not exported gives 0.
std::uintptr_t proc(HMODULE h, const char* name) {
    return reinterpret_cast<std::uintptr_t>(GetProcAddress(h, name));
}

// Checks the loaded Linkage, ImportTable and gauge header; calls the empty
// module routines. Returns false on the first wrong address (nothing else is safe then).
bool check_records(HMODULE h, const gau::Module& m, const std::string& when) {
    Loaded img = image_of(h);
    std::uintptr_t linkage = proc(h, "Linkage");
    std::uintptr_t imports = proc(h, "ImportTable");
    check(linkage != 0 && img.contains(linkage), m.file, when + "Linkage found by name");
    check(imports != 0 && img.contains(imports), m.file, when + "ImportTable found by name");
    check(proc(h, "DllEntryPoint") == 0, m.file, when + "no routine is exported");
    // This also stops on a missing export, since address 0 is never inside the image.
    if (!img.contains(linkage) || !img.contains(imports))
        return false;
    const auto* l = reinterpret_cast<const LinkageRecord*>(linkage);
    const auto* t = reinterpret_cast<const ImportTableRecord*>(imports);
    check(t->entries[0].requested_id == PANEL_SERVICES_ID && t->entries[0].supplied == nullptr &&
              t->entries[1].requested_id == 0 && t->entries[1].supplied == nullptr,
          m.file,
          when + "ImportTable holds 0x0F, 0, 0, 0 (read " + hex(t->entries[0].requested_id) + ", " +
              hex(address(t->entries[0].supplied)) + ", " + hex(t->entries[1].requested_id) + ", " +
              hex(address(t->entries[1].supplied)) + ")");
    // After a move these tests show whether relocation worked: a pointer left unadjusted would
    // still lead to the first load address, outside the new image.
    bool addresses = img.contains(address(l->module_start)) &&
                     img.contains(address(l->module_stop)) && img.contains(address(l->gauges[0]));
    check(l->module_kind == MODULE_KIND && addresses && l->gauges[1] == nullptr, m.file,
          when + "Linkage: kind 0x13, routines and gauge inside the image at " + hex(img.base) +
              " (read kind " + hex(l->module_kind) + ", gauge " + hex(address(l->gauges[0])) + ")");
    if (!addresses)
        return false;
    const GaugeHeader* header = l->gauges[0];
    bool name_inside = img.contains(address(header->display_name));
    // strcmp runs only after the name's address has proved to be inside the image, thanks to the
    // order of the && terms.
    check(header->format_version == GAUGE_FORMAT_VERSION && name_inside &&
              std::strcmp(header->display_name, m.display_name) == 0 &&
              header->default_size == m.default_size,
          m.file,
          when + "gauge header: version 610, \"" + m.display_name + "\", size " +
              std::to_string(m.default_size) + " (read version " +
              std::to_string(header->format_version) + ", size " +
              std::to_string(header->default_size) + ")");
    // Both routines are called only after their addresses have been checked. Where Linkage names
    // one routine for both, it runs twice.
    l->module_start();
    l->module_stop();
    return true;
}

// Called by Windows once per resource name, with the address of the caller's vector in out. A name
// is either a small number or a pointer to text; text is stored as all ones, which equals no
// picture id and so makes the comparison fail. TRUE asks for the next name.
BOOL CALLBACK collect_id(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
    auto ids = reinterpret_cast<std::vector<std::uintptr_t>*>(out);
    ids->push_back(IS_INTRESOURCE(name) ? reinterpret_cast<std::uintptr_t>(name)
                                        : ~std::uintptr_t(0));
    return TRUE;
}

// Works like collect_id, but for resource types.
BOOL CALLBACK collect_type(HMODULE, LPSTR type, LONG_PTR out) {
    auto types = reinterpret_cast<std::vector<std::uintptr_t>*>(out);
    types->push_back(IS_INTRESOURCE(type) ? reinterpret_cast<std::uintptr_t>(type)
                                          : ~std::uintptr_t(0));
    return TRUE;
}

void check_resources(HMODULE h, const gau::Module& m) {
    for (const gau::Picture& p : m.pictures) {
        // 2 is the number of the RT_BITMAP resource type, and 16, used below, that of RT_VERSION.
        HRSRC r = FindResourceA(h, MAKEINTRESOURCEA(p.id), MAKEINTRESOURCEA(2));
        const auto want = static_cast<std::uint32_t>(
            dib::format::resource_size(std::uint32_t(p.width), std::uint32_t(p.height)));
        const DWORD got = r != nullptr ? SizeofResource(h, r) : 0;
        check(r != nullptr && got == want && LoadResource(h, r) != nullptr, m.file,
              "bitmap " + hex(p.id) + " found, " + std::to_string(want) + " bytes (read " +
                  std::to_string(got) + ")");
    }
    std::vector<std::uintptr_t> ids, types;
    EnumResourceNamesA(h, MAKEINTRESOURCEA(2), collect_id, reinterpret_cast<LONG_PTR>(&ids));
    std::vector<std::uintptr_t> want;
    for (const gau::Picture& p : m.pictures)
        want.push_back(p.id);
    std::sort(ids.begin(), ids.end());
    // Only ids is sorted, so the two lists match only if the picture table gives a library's
    // pictures in ascending order of id.
    check(ids == want, m.file, "no other bitmap than those (" + std::to_string(ids.size()) + ")");
    EnumResourceTypesA(h, collect_type, reinterpret_cast<LONG_PTR>(&types));
    std::sort(types.begin(), types.end());
    check(types == std::vector<std::uintptr_t>{2, 16}, m.file,
          "resource types are bitmap and version only");
}

// Reads the version from the file by path, so the library need not be loaded at this point.
void check_version(const std::string& path, const gau::Module& m) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<char> data(size ? size : 1);
    bool read = size != 0 && GetFileVersionInfoA(path.c_str(), 0, size, data.data());
    check(read, m.file, "version information readable");
    if (!read)
        return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    bool ok = VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len) &&
              len >= sizeof(VS_FIXEDFILEINFO);
    DWORD ms = DWORD(m.version[0]) << 16 | m.version[1];
    DWORD ls = DWORD(m.version[2]) << 16 | m.version[3];
    std::string v = std::to_string(m.version[0]) + "." + std::to_string(m.version[1]) + "." +
                    std::to_string(m.version[2]) + "." + std::to_string(m.version[3]);
    // ok comes first because fixed may be read only after the query has succeeded.
    check(ok && fixed->dwFileVersionMS == ms && fixed->dwFileVersionLS == ls &&
              fixed->dwProductVersionMS == ms && fixed->dwProductVersionLS == ls,
          m.file, "file and product version " + v);

    WORD* translation = nullptr;
    // One translation is two 16-bit words, language and code page, hence at least 4 bytes.
    ok = VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &len) &&
         len >= 4;
    check(ok, m.file, "version translation present");
    if (!ok)
        return;
    char key[64];
    // The block's name is both words as four hex digits each: language 0x0409 with code page
    // 0x04E4 gives 040904e4.
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\FileDescription", translation[0],
                  translation[1]);
    char* text = nullptr;
    ok = VerQueryValueA(data.data(), key, reinterpret_cast<void**>(&text), &len) && len > 0;
    std::string description = ok ? std::string(text) : std::string();
    // A module without a prescribed description must still have one; its text is only printed.
    if (m.description)
        check(description == m.description, m.file,
              std::string("description \"") + m.description + "\" (read \"" + description + "\")");
    else
        check(ok, m.file, "description present: \"" + description + "\"");
}

void check_module(const std::string& folder, const gau::Module& m) {
    std::string path = folder + "\\" + m.file;
    HMODULE h = LoadLibraryA(path.c_str());
    check(h != nullptr, m.file,
          "LoadLibrary " + path +
              (h ? std::string() : " (error " + std::to_string(GetLastError()) + ")"));
    if (h == nullptr)
        return;
    bool records = check_records(h, m, "");
    check_resources(h, m);
    // The address and size must be noted while the library is loaded, since its headers are gone
    // after FreeLibrary. The range has to be free again before it can be reserved below.
    Loaded first = image_of(h);
    FreeLibrary(h);
    check_version(path, m);
    if (!records)
        return;

    // With its first address taken, the loader must move the library and
    // apply its relocations.
    void* blocker =
        VirtualAlloc(reinterpret_cast<void*>(first.base), first.size, MEM_RESERVE, PAGE_NOACCESS);
    check(blocker != nullptr, m.file, "reserve the first load address " + hex(first.base));
    if (blocker != nullptr) {
        HMODULE moved = LoadLibraryA(path.c_str());
        bool elsewhere = moved != nullptr && reinterpret_cast<std::uintptr_t>(moved) != first.base;
        check(elsewhere, m.file,
              "loads at another address " + hex(reinterpret_cast<std::uintptr_t>(moved)));
        // Only a library that really moved can show that its relocations work, so the records are
        // checked again just in that case.
        if (elsewhere)
            check_records(moved, m, "moved: ");
        if (moved)
            FreeLibrary(moved);
        // MEM_RELEASE requires a size of 0 and frees the whole reservation.
        VirtualFree(blocker, 0, MEM_RELEASE);
    }

    const int cycles = 1000;
    int good = 0;
    // The loop ends at the first fault, so the number printed tells how many full cycles succeeded
    // before it.
    for (int i = 0; i < cycles; ++i) {
        HMODULE again = LoadLibraryA(path.c_str());
        if (again == nullptr)
            break;
        auto linkage = reinterpret_cast<const LinkageRecord*>(proc(again, "Linkage"));
        bool ok = linkage != nullptr && linkage->module_kind == MODULE_KIND &&
                  proc(again, "ImportTable") != 0;
        bool freed = FreeLibrary(again) != 0;
        if (!ok || !freed)
            break;
        ++good;
    }
    check(good == cycles, m.file,
          std::to_string(good) + " of " + std::to_string(cycles) + " load/unload cycles");
    // A load without its matching FreeLibrary would keep the module in the process, and this
    // lookup would then find it.
    check(GetModuleHandleA(m.file) == nullptr, m.file, "unloaded after the last FreeLibrary");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: win_loader_check <folder holding the .gau files>\n");
        return 2;
    }
    // Without these flags Windows may show an error box when a load fails, and a run with nobody
    // at the screen would wait on it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::string folder = windows_path(argv[1]);
    for (const gau::Module& m : gau::modules())
        check_module(folder, m);
    std::printf("win_loader_check: %d failure%s\n", failures, failures == 1 ? "" : "s");
    return failures == 0 ? 0 : 1;
}
