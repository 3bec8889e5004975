// declaration_tree.cpp - a gauge's element tree, read depth first from its
// root: each element's kind and record, checked where the panel writes into
// it, and its children.

#include "declaration_internal.h"

#include "frame/record_names.h"

namespace pe::detail {

// Calls itself for each child. A failed check throws out of the whole recursion, so no partly read
// tree is returned to the caller.
void GaugeReader::element(GaugeDeclaration& g, std::uint32_t va, int depth, int parent) {
    // The number is the index this element will get in g.elements, counted from 0, so messages and
    // the parent field agree.
    const std::string what = "element " + std::to_string(g.elements.size());
    if (va == 0)
        r_.fail(what + " is a null address");
    // This refuses more than loops: an element named by two parents, or twice in one children
    // array, fails as well.
    if (!visited_.insert(va).second)
        r_.fail(what + ": the element tree comes back to an element it already holds (" + hex(va) +
                ")");
    if (g.elements.size() >= limits::ELEMENTS)
        r_.fail("the element tree holds more than " + std::to_string(limits::ELEMENTS) +
                " elements");
    if (depth > limits::TREE_DEPTH)
        r_.fail("the element tree nests deeper than " + std::to_string(limits::TREE_DEPTH) +
                " levels");
    DeclaredElement e;
    e.address = va;
    e.depth = depth;
    e.parent = parent;
    // The header is read first because its kind decides which full record is then read from the
    // same address.
    e.header = r_.record<ElementHeader>(va, what);
    if (depth == 0 && e.header.kind != ELEMENT_STATIC_IMAGE)
        r_.fail("the gauge's root element is of kind " + std::to_string(e.header.kind) +
                "; a gauge's root is a static image (kind 0)");
    const char* kind = element_kind_name(e.header.kind);
    const std::string named = kind != nullptr ? what + " (" + kind + ")" : what;
    switch (e.header.kind) {
    case ELEMENT_STATIC_IMAGE:
        e.static_image = r_.record<StaticImageElement>(va, named);
        // Each case pushes its span last, because the writable check after the switch takes the
        // record's size from known_.back(). needle() and failures() add spans of their own, so
        // they have to run after that check.
        known_.push_back(span_of<StaticImageElement>(va));
        break;
    case ELEMENT_NEEDLE:
        e.needle = r_.record<NeedleElement>(va, named);
        known_.push_back(span_of<NeedleElement>(va));
        break;
    case ELEMENT_ICON:
        e.icon = r_.record<IconElement>(va, named);
        known_.push_back(span_of<IconElement>(va));
        break;
    default:
        r_.fail(what + ": kind " + std::to_string(e.header.kind) +
                " is not one gaugeview draws (0 static image, 1 needle, 4 icon)");
    }
    // The panel writes image_ref and a needle's variable, the gauge its
    // image_flags: in place, so the record must be writable.
    r_.writable(va, std::uint32_t(known_.back().end - va), named);
    if (e.needle)
        needle(e, what);
    if (e.header.failures != nullptr)
        failures(e, what);
    const int index = int(g.elements.size());
    const std::uint32_t children = address_of(e.header.children);
    // Added before its children are read, which puts a parent ahead of its descendants. Children
    // get the index, not a reference, since later additions may move the vector's contents.
    g.elements.push_back(std::move(e));
    if (children == 0)
        return;
    for (std::uint32_t i = 0;; ++i) {
        if (i >= limits::CHILDREN)
            r_.fail(what + ": children array at " + hex(children) + " has no end within " +
                    std::to_string(limits::CHILDREN) + " entries");
        const std::uint32_t child = r_.word(children + 4 * i, what + ": children array");
        if (child == 0) {
            // The ending zero belongs to the array: two children give a span of three words, 12
            // bytes.
            known_.push_back(span_of<std::uint32_t>(children, i + 1));
            break;
        }
        element(g, child, depth + 1, index);
    }
}

} // namespace pe::detail
