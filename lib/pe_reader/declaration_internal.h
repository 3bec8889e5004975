// declaration_internal.h - what the files of the declaration check share
// (gauge_declaration.h is its public side): the checked reads of a
// LibraryView, the spans of the records already read, and the GaugeReader
// whose parts each file holds. Only the check's own files include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/gauge_records.h"
#include "lib/formats/record_limits.h"
#include "lib/pe_reader/gauge_declaration.h"

namespace pe::detail {

namespace limits = record_limits;

// A range of addresses that a record takes.
struct Span {
    std::uint32_t start;
    std::uint64_t end;
    bool holds(std::uint32_t va) const { return va >= start && va < end; }
};

class Reader {
  public:
    explicit Reader(const LibraryView& view) : view_(view) {}

    [[noreturn]] void fail(const std::string& what) const { throw PeError(view_.name(), what); }

    void read(std::uint32_t va, void* out, std::uint32_t size, const std::string& what) const {
        if (!view_.inside(va, size))
            fail(what + " at " + hex(va) + " lies outside the library");
        if (!view_.read(va, out, size))
            fail(what + " at " + hex(va) + " (" + std::to_string(size) +
                 " bytes) does not lie in the data the library holds for one section");
    }

    template <class T> T record(std::uint32_t va, const std::string& what) const {
        static_assert(std::is_trivially_copyable_v<T>);
        T out;
        read(va, &out, std::uint32_t(sizeof out), what);
        return out;
    }

    std::uint32_t word(std::uint32_t va, const std::string& what) const {
        return record<std::uint32_t>(va, what);
    }

    std::string text(std::uint32_t va, const std::string& what) const {
        std::string out;
        for (std::uint32_t i = 0; i <= limits::NAME_BYTES; ++i) {
            char c = 0;
            if (!view_.inside(va + i, 1) || !view_.read(va + i, &c, 1))
                break;
            if (c == '\0')
                return out;
            out += c;
        }
        fail(what + " at " + hex(va) + " is no zero-terminated text of at most " +
             std::to_string(limits::NAME_BYTES) + " bytes within the library");
    }

    bool in_code(std::uint32_t va) const { return view_.code(va); }

    // The panel writes into [va, va + size): it must be writable once loaded.
    void writable(std::uint32_t va, std::uint32_t size, const std::string& what) const {
        if (!view_.writable(va, size))
            fail(what + " at " + hex(va) +
                 " lies in a read-only part of the library; the panel writes into it");
    }

    // A routine the panel calls: present and in the library's code.
    void routine(std::uint32_t va, const std::string& what, bool optional) const {
        if (va == 0 && optional)
            return;
        if (va == 0)
            fail(what + " is missing");
        if (!in_code(va))
            fail(what + " at " + hex(va) + " lies outside the library's code");
    }

    const LibraryView& view() const { return view_; }

  private:
    const LibraryView& view_;
};

template <class T> Span span_of(std::uint32_t va, std::uint64_t count = 1) {
    return Span{va, va + count * sizeof(T)};
}

// Reads one gauge: its header and routines (gauge_declaration.cpp), its
// element tree (declaration_tree.cpp) with each needle's scale table and
// each failure list (declaration_tables.cpp), what its install routine
// points at, the mouse list (declaration_mouse.cpp) and free-standing
// variables (declaration_variables.cpp), and its bitmaps
// (declaration_bitmaps.cpp).
class GaugeReader {
  public:
    GaugeReader(Reader& r, std::vector<Span> known) : r_(r), known_(std::move(known)) {}

    GaugeDeclaration read(std::uint32_t header_va, std::uint32_t index);

  private:
    void routines(const GaugeHeader& h);

    void element(GaugeDeclaration& g, std::uint32_t va, int depth, int parent);

    void needle(DeclaredElement& e, const std::string& what);
    void failures(DeclaredElement& e, const std::string& what);

    bool known(std::uint32_t va) const;
    std::vector<std::uint32_t> references(const GaugeDeclaration& g, std::uint32_t start);
    bool relocated(std::uint32_t va) const;

    // The bytes of a record of type T at `va` in data (not code), or nothing.
    template <class T> std::optional<T> data_record(std::uint32_t va) const {
        if (r_.in_code(va) || !r_.view().inside(va, sizeof(T)))
            return std::nullopt;
        T out;
        if (!r_.view().read(va, &out, std::uint32_t(sizeof out)))
            return std::nullopt;
        return out;
    }
    std::optional<ModuleVar> module_var(std::uint32_t va);
    void install_references(GaugeDeclaration& g);

    bool mouse_list(GaugeDeclaration& g, std::uint32_t va);

    void bitmaps(GaugeDeclaration& g);
    const DeclaredBitmap& bitmap(GaugeDeclaration& g, std::uint32_t id, const std::string& element);

    Reader& r_;
    std::vector<Span> known_;
    std::set<std::uint32_t> visited_;
};

} // namespace pe::detail
