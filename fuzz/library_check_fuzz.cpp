// library_check_fuzz.cpp - the check of a gauge library's records, fuzzed:
// the input is a list of 6-byte writes (a 16-bit offset into the first
// 8 KiB of a real gauge library, where its headers, code, records and
// resource directory lie, and a 32-bit word) made to a copy of that library,
// so that nearly every input is a library whose PE structure still reads and
// whose records are damaged. The check may only end in a PeError naming the
// library, or in a declaration that holds what the checks promise.
//
// The library is GAUGE_LIBRARY_BASE (the built radar altimeter, whose records
// have needles, scale tables, icons, a failure list and a mouse list).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_check.h"
#include "lib/pe_reader/gauge_declaration.h"

namespace {

const std::string NAME = "fuzz.gau";
constexpr std::size_t PATCHED_BYTES = 0x2000;

const std::vector<std::uint8_t>& base() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(GAUGE_LIBRARY_BASE, std::ios::binary);
        std::vector<std::uint8_t> b(std::istreambuf_iterator<char>(in), {});
        if (b.size() < PATCHED_BYTES) {
            fuzz::defect(std::string("cannot read the library ") + GAUGE_LIBRARY_BASE +
                         " (run ./build.sh first)");
        }
        return b;
    }();
    return bytes;
}

// What a declaration that passed the checks must hold.
void check_declaration(const pe::LibraryDeclaration& d) {
    if (d.gauges.empty()) {
        fuzz::defect("a library passed with no gauge");
    }
    for (const pe::GaugeDeclaration& g : d.gauges) {
        if (g.elements.empty() || g.elements.front().header.kind != ELEMENT_STATIC_IMAGE) {
            fuzz::defect("a gauge passed whose root is no static image");
        }
        if (g.width <= 0 || g.height <= 0) {
            fuzz::defect("a gauge passed without the size of its root bitmap");
        }
        for (const pe::DeclaredElement& e : g.elements) {
            for (std::size_t i = 0; i < e.scale.size(); ++i) {
                if (!std::isfinite(e.scale[i].value) ||
                    (i > 0 && !(e.scale[i].value > e.scale[i - 1].value))) {
                    fuzz::defect("a scale table passed that does not strictly increase");
                }
            }
        }
        for (const pe::DeclaredBitmap& b : g.bitmaps) {
            if (b.picture.indices.size() != std::size_t(b.picture.width) * b.picture.rows()) {
                fuzz::defect("a bitmap passed with the wrong number of pixels");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes = base();
    for (std::size_t at = 0; at + 6 <= size; at += 6) {
        std::uint16_t offset = 0;
        std::memcpy(&offset, data + at, 2);
        const std::size_t to = offset % (PATCHED_BYTES - 3);
        std::memcpy(bytes.data() + to, data + at + 2, 4);
    }
    try {
        const pe::PeImage image = pe::PeImage::parse(std::move(bytes), NAME);
        check_declaration(pe::read_declaration(image));
    } catch (const pe::PeError& error) {
        fuzz::check_names_input(error.what(), NAME);
    }
    return 0;
}
