// declaration_bitmaps.cpp - the bitmaps a gauge's elements name, each decoded
// once, a needle's pivot checked against its picture.

#include "declaration_internal.h"

#include "frame/record_names.h"
#include "lib/dib/dib_reader.h"

namespace pe::detail {

// Runs after element() has filled g.elements, so the list holds at least the root, and its kinds
// have passed that method's switch. Each element's bitmap is looked up or decoded through
// bitmap(), in tree order.
void GaugeReader::bitmaps(GaugeDeclaration& g) {
    for (std::size_t i = 0; i < g.elements.size(); ++i) {
        const ElementHeader& h = g.elements[i].header;
        const std::string element =
            "element " + std::to_string(i) + " (" + element_kind_name(h.kind) + ")";
        const DeclaredBitmap& b = bitmap(g, h.bitmap_id, element);
        // A pivot must name a pixel of the picture: in one 64 wide, pivot_x may be 0 to 63, and 64
        // fails. The reference b points into g.bitmaps and is good only until the next bitmap()
        // call adds to that vector.
        if (h.kind == ELEMENT_NEEDLE &&
            (h.pivot_x < 0 || h.pivot_y < 0 || h.pivot_x >= b.picture.width ||
             h.pivot_y >= b.picture.rows()))
            r_.fail(element + ": its pivot (" + std::to_string(h.pivot_x) + ", " +
                    std::to_string(h.pivot_y) + ") lies outside its " +
                    std::to_string(b.picture.width) + " by " + std::to_string(b.picture.rows()) +
                    " bitmap " + hex(h.bitmap_id));
    }
    // The root is element 0, so its bitmap is decoded first and stands at the front.
    g.width = g.bitmaps.front().picture.width;
    g.height = g.bitmaps.front().picture.rows();
}

// The bitmap of `id`, decoded once however many elements name it.
const DeclaredBitmap& GaugeReader::bitmap(GaugeDeclaration& g, std::uint32_t id,
                                          const std::string& element) {
    for (const DeclaredBitmap& b : g.bitmaps)
        if (b.id == id)
            return b;
    const auto bytes = r_.view().bitmap(id);
    if (!bytes)
        r_.fail(element + " names bitmap " + hex(id) + ", which the library does not hold");
    DeclaredBitmap b;
    b.id = id;
    b.bytes = std::uint32_t(bytes->size());
    const std::string picture = r_.view().name() + " bitmap " + hex(id);
    try {
        b.picture = dib::decode(*bytes, picture);
    } catch (const dib::DibError& error) {
        // Rethrown as a PeError, so callers of the check have one error type to catch.
        throw PeError(picture, error.problem());
    }
    g.bitmaps.push_back(std::move(b));
    return g.bitmaps.back();
}

} // namespace pe::detail
