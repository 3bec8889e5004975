// guard_registry.cpp - the libraries whose code may run in this process: the
// loaded ones' ranges, and those of libraries let go of, whose code a thread
// left behind may still run. It says whose code an address is, and where an
// address lies for messages.

#include <cstdio>

#include "guard_state.h"

namespace gaugeview::guard {

// Reuses the first slot whose size is 0, as drop_library leaves it, before the table grows.
void add_library(const Library& library) {
    GuardState& s = state();
    const int count = s.library_count.load();
    for (int i = 0; i < count; ++i) {
        if (s.libraries[i].size == 0) {
            s.libraries[i] = library;
            return;
        }
    }
    if (count < MAX_LIBRARIES) {
        s.libraries[count] = library;
        // The count goes up only after the entry is filled, because the watchdog thread also walks
        // the table through library_at.
        s.library_count.store(count + 1);
    }
}

void drop_library(const Library& library) {
    GuardState& s = state();
    for (int i = 0; i < s.library_count.load(); ++i) {
        if (s.libraries[i].file == library.file) {
            FormerLibrary& former = s.former[s.former_next];
            // A ring: after slot 31 comes slot 0, so the 33rd library dropped replaces the oldest
            // record.
            s.former_next = (s.former_next + 1) % MAX_FORMER;
            former.size = 0;
            // The names are copied, since a Library only points to strings its caller owns; longer
            // ones are cut to fit.
            std::snprintf(former.file, sizeof former.file, "%s", library.file->c_str());
            std::snprintf(former.path, sizeof former.path, "%s", library.path->c_str());
            former.base = library.base;
            former.size = library.size;
            // The count stays as it is, so the other entries keep their places and pointers from
            // library_at still mean the same library.
            s.libraries[i].size = 0;
        }
    }
}

const Library* library_at(std::uintptr_t address) {
    GuardState& s = state();
    const int count = s.library_count.load();
    for (int i = 0; i < count; ++i) {
        const Library& l = s.libraries[i];
        // Subtracting avoids overflow in base + size: with base 0x10000000 and size 0x5000,
        // 0x10004FFF is inside and 0x10005000 is not.
        if (l.size != 0 && address >= l.base && address - l.base < l.size) {
            return &l;
        }
    }
    return nullptr;
}

const FormerLibrary* former_library_at(std::uintptr_t address) {
    for (const FormerLibrary& l : state().former) {
        if (l.size != 0 && address >= l.base && address - l.base < l.size) {
            return &l;
        }
    }
    return nullptr;
}

HMODULE image_at(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION m;
    if (VirtualQuery(reinterpret_cast<const void*>(address), &m, sizeof m) == 0 ||
        m.Type != MEM_IMAGE) {
        return nullptr;
    }
    // For a mapped image, the allocation base is the module handle.
    return static_cast<HMODULE>(m.AllocationBase);
}

bool in_system_code(std::uintptr_t address) {
    // Asked first, because a registered library is a mapped image too and would pass the test
    // below.
    if (library_at(address) != nullptr) {
        return false;
    }
    const HMODULE image = image_at(address);
    // Code outside any image, such as a jump into the heap, gives false, so on_exception puts it
    // down to the library.
    return image != nullptr && image != state().exe;
}

std::string place(std::uintptr_t address) {
    if (const Library* l = library_at(address)) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "+0x%X", unsigned(address - l->base));
        return *l->file + offset;
    }
    if (image_at(address) == state().exe && address != 0) {
        return "in gaugeview's own code";
    }
    // Asked after the loaded libraries, which may since have taken the same addresses.
    if (const FormerLibrary* l = former_library_at(address)) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "+0x%X", unsigned(address - l->base));
        return l->file + std::string(offset) + ", which had been unloaded";
    }
    return "outside the library";
}

} // namespace gaugeview::guard
