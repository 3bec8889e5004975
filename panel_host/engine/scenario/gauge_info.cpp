// gauge_info.cpp - the --info listing.

#include "gauge_info.h"

#include <cstdint>
#include <string>

#include "engine/host/module_check.h"
#include "engine/scenario/scenario.h"
#include "lib/formats/text_escape.h"

namespace gaugeview {

namespace {

// A PanelHost taken by const reference is turned into text, one section after another: elements,
// mouse lists, variables, bitmaps. The sections walk the host's own lists and build a line per
// item, with small helpers wording the numbers, masks and roles. The numbers printed are those a
// scenario takes, so elements count from 0 and mouse list entries from 1. When there are no mouse
// lists or no variables, a line says so.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The cast to unsigned keeps the low 32 bits, which is the whole pointer in a 32-bit program;
// padding to eight digits gives addresses one width.
std::string address(const void* p) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

// A role outside the four known ones is printed as its number rather than refused, so a list with
// odd entries can still be listed to its end.
std::string role_name(std::uint32_t role) {
    switch (role) {
    case RECT_PARENT:
        return "parent";
    case RECT_CHILD:
        return "area";
    case RECT_END_OF_PARENT:
        return "end of parent";
    case RECT_END_OF_LIST:
        return "end of list";
    default:
        return "role " + std::to_string(role);
    }
}

// The actions a mask lets through, by the names scenarios give them.
std::string actions(std::uint32_t mask) {
    std::string names;
    const std::pair<std::uint32_t, const char*> known[] = {
        {MOUSE_LEFT_PRESS, "left"}, {MOUSE_LEFT_HELD, "held"}, {MOUSE_RIGHT_PRESS, "right"}};
    // Bits that get a name below are struck from rest and what remains is printed in hex, so no
    // set bit goes unmentioned: a left press, a right press and one unlisted bit read 'left,
    // right, other bits' and that bit's hex value.
    std::uint32_t rest = mask;
    for (const auto& [bit, name] : known) {
        if ((mask & bit) != 0) {
            names += (names.empty() ? "" : ", ") + std::string(name);
            rest &= ~bit;
        }
    }
    if (rest != 0) {
        names += (names.empty() ? "other bits " : ", other bits ") + hex(rest);
    }
    return names.empty() ? "no action" : names;
}

std::string variable_meaning(std::uint32_t token) {
    // A null result means the token has no scenario name, and the text then shows how to write the
    // token itself.
    if (const SimVariable* named = sim_variable(token)) {
        return std::string(named->name) + " (" + named->meaning + ")";
    }
    return "(no scenario name: give it as " + token_text(token) + ")";
}

void print_elements(const PanelHost& host, std::FILE* out) {
    const auto& elements = host.elements();
    std::fprintf(out, "elements (drawing order, root first; a scenario names them 'element N'):\n");
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The index printed is the element's place in host.elements(), the same number that
        // print_variables and print_bitmaps refer to.
        const ElementHeader* e = elements[i];
        std::string line = "  element " + std::to_string(i) + ": " + kind_name(e->kind) +
                           ", bitmap " + hex(e->bitmap_id) + " at (" + std::to_string(e->place_x) +
                           ", " + std::to_string(e->place_y) + "), pivot (" +
                           std::to_string(e->pivot_x) + ", " + std::to_string(e->pivot_y) +
                           "), flags " + hex(e->image_flags);
        line += (e->image_flags & NOT_DRAWN) != 0 ? " (hidden)" : " (shown)";
        if (e->kind == ELEMENT_NEEDLE) {
            // The kind has to be checked before this cast: reading these fields through the header
            // of another kind would read something that is not a NeedleElement.
            const auto* n = reinterpret_cast<const NeedleElement*>(e);
            line += n->source.token != 0 ? ", variable " + variable_label(n->source.token)
                                         : std::string(", no variable (token 0)");
            line += n->value_fn != nullptr ? ", value routine at " +
                                                 address(reinterpret_cast<const void*>(n->value_fn))
                                           : std::string(", no value routine");
            line += n->scale_rows > 0 ? ", " + std::to_string(n->scale_rows) + " scale rows at " +
                                            address(n->scale_table)
                                      : std::string(", no scale table");
        }
        if (e->children != nullptr) {
            int count = 0;
            // The array carries no count and ends at a null pointer. Only direct children are
            // counted, not their own children.
            while (e->children[count] != nullptr) {
                ++count;
            }
            line += ", " + std::to_string(count) + (count == 1 ? " child" : " children");
        }
        std::fprintf(out, "%s\n", line.c_str());
    }
}

void print_mouse_lists(const PanelHost& host, std::FILE* out) {
    const auto lists = host.mouse_lists();
    if (lists.empty()) {
        std::fprintf(out, "mouse list: none (the gauge takes no clicks)\n");
        return;
    }
    for (const auto& list : lists) {
        std::fprintf(out,
                     "mouse list at %s, %d entries, parent area %d by %d%s\n"
                     "  (entries are numbered from 1 in list order, as 'expect reached' gives "
                     "them;\n"
                     "  entry 1 is the parent, so the first clickable area is entry 2; a click "
                     "goes\n"
                     "  to the first area in list order that holds it and takes its action)\n",
                     address(list.rects).c_str(), list.entries, list.width, list.height,
                     list.registered ? "" : " (not registered)");
        // The loop counts from 0 for the array, while the text adds 1 to match the numbering
        // explained in the heading.
        for (int i = 0; i < list.entries; ++i) {
            const MouseRect& r = list.rects[i];
            std::string line = "  entry " + std::to_string(i + 1) + ": " + role_name(r.role);
            line += ", box (" + std::to_string(r.box_x) + ", " + std::to_string(r.box_y) + ") " +
                    std::to_string(r.box_width) + " by " + std::to_string(r.box_height);
            if (r.role == RECT_CHILD) {
                // Both ends are inclusive, hence the - 1: a box at x 10 with width 20 reads 'x 10
                // to 29'. The sum is made in 64 bits because a box with a large position and size
                // could overflow an int.
                line += " (x " + std::to_string(r.box_x) + " to " +
                        std::to_string(std::int64_t(r.box_x) + r.box_width - 1) + ", y " +
                        std::to_string(r.box_y) + " to " +
                        std::to_string(std::int64_t(r.box_y) + r.box_height - 1) + ")";
            }
            line += ", pointer shape " + (r.pointer_shape == -1 ? std::string("none (-1)")
                                                                : std::to_string(r.pointer_shape));
            line += ", event mask " + hex(r.event_mask);
            // A zero mask is shown as 0x0 alone, so the 'no action' wording of actions() does not
            // appear here.
            if (r.event_mask != 0) {
                line += " (" + actions(r.event_mask) + ")";
            }
            line += r.click_fn != nullptr
                        ? ", routine at " + address(reinterpret_cast<const void*>(r.click_fn))
                        : std::string(", no routine");
            std::fprintf(out, "%s\n", line.c_str());
        }
    }
}

// Two sources are listed in turn, the needles' own variables and those the host reports as bound,
// without merging: a token used by both, or by two needles, gets a line for each use.
void print_variables(const PanelHost& host, std::FILE* out) {
    std::fprintf(out, "variables read (by token; a scenario sets them by name or token):\n");
    bool any = false;
    const auto& elements = host.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i]->kind != ELEMENT_NEEDLE) {
            continue;
        }
        const auto* n = reinterpret_cast<const NeedleElement*>(elements[i]);
        // Token 0 means the needle has no variable, as print_elements words it, so it must not
        // count towards any.
        if (n->source.token != 0) {
            std::fprintf(out, "  token %s %s: the source of element %zu (needle)\n",
                         token_text(n->source.token).c_str(),
                         variable_meaning(n->source.token).c_str(), i);
            any = true;
        }
    }
    for (const ModuleVar* var : host.bound_variables()) {
        std::fprintf(out, "  token %s %s: bound at %s, read with read_variable\n",
                     token_text(var->token).c_str(), variable_meaning(var->token).c_str(),
                     address(var).c_str());
        any = true;
    }
    // The flag is shared by both loops, so 'none' appears only when neither printed a line.
    if (!any) {
        std::fprintf(out, "  none\n");
    }
}

// For each bitmap the whole element list is searched for its id, so a picture shared by elements 0
// and 3 reads 'shown by element 0, 3'.
void print_bitmaps(const PanelHost& host, std::FILE* out) {
    std::fprintf(out, "bitmaps (resource id: size):\n");
    for (const auto& [id, picture] : host.bitmaps()) {
        std::string users;
        const auto& elements = host.elements();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (elements[i]->bitmap_id == id) {
                users += (users.empty() ? "element " : ", ") + std::to_string(i);
            }
        }
        std::fprintf(out, "  %s: %d by %d pixels, shown by %s\n", hex(id).c_str(), picture.width(),
                     picture.height(), users.c_str());
    }
}

} // namespace

void print_gauge_info(const PanelHost& host, std::FILE* out) {
    // The name is the gauge's own text, so it goes through escaped() before it is put between the
    // quotes.
    std::fprintf(out, "gauge \"%s\", %d by %d pixels, default size %u\n",
                 formats::escaped(host.gauge_name()).c_str(), host.gauge_width(),
                 host.gauge_height(), host.gauge().default_size);
    print_elements(host, out);
    print_mouse_lists(host, out);
    print_variables(host, out);
    print_bitmaps(host, out);
}

} // namespace gaugeview
