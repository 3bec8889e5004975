// gauinfo - prints what a gauge library holds: the gauge it declares (name,
// size, element tree, scale tables, mouse list, variables, bitmaps) and the
// file's structure (headers, sections, exports, imports, relocations,
// version information and resources).
//   gauinfo <file.gau>...          full listing
//   gauinfo --sizes <file.gau>...  one line each: total bytes, bitmap bytes, the rest
//   gauinfo --help
// It exits with the statuses it shares with gaugeview
// (lib/tool_base/exit_status.h), as its usage lists them.

#include "frame/record_names.h"
#include "lib/dib/dib_reader.h"
#include "lib/formats/text_escape.h"
#include "lib/pe_reader/gauge_declaration.h"
#include "lib/pe_reader/pe_reader.h"
#include "lib/tool_base/command_line.h"
#include "lib/tool_base/error.h"
#include "lib/tool_base/exit_status.h"
#include "lib/tool_base/file_io.h"

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the options set. The file names are not kept here: run collects them from the operands and
// from the words after "--".
struct Arguments {
    bool sizes = false;
};

// The one table of options: run parses the command line with it and usage makes its option lines
// from it, so an option added here is both accepted and listed.
const std::vector<gaugeview::Option<Arguments>> OPTIONS = {
    {"--sizes", nullptr, "one line per file instead: its bytes, those in\nbitmaps, the rest",
     [](Arguments& a, const std::string&) { a.sizes = true; }},
};

// A status of the usage's list, its lines after the first indented under the first.
std::string status_line(int status, std::string meaning) {
    // Five spaces match the width of the prefix put on below: two spaces, a status of one digit,
    // two spaces. The step of 6 passes the line break and the five spaces just inserted, so the
    // search goes on at the first letter of the next line. A text that ends in a line break is
    // fine too, as inserting at the very end is allowed.
    for (std::size_t at = 0; (at = meaning.find('\n', at)) != std::string::npos; at += 6)
        meaning.insert(at + 1, 5, ' ');
    return "  " + std::to_string(status) + "  " + meaning + "\n";
}

// Goes to stdout when help is asked for and to stderr after a bad command line, so a script that
// reads the listing does not take it for output.
std::string usage() {
    return "usage: gauinfo [--sizes] <file.gau>...\n"
           "  Prints what each gauge library declares (its gauge: name, size, element tree,\n"
           "  scale tables, mouse list, variables read, bitmaps) and the structure of the\n"
           "  file (headers, sections, exports, imports, relocations, version, resources).\n" +
           gaugeview::option_lines(OPTIONS) + gaugeview::HELP_LINE + "Exit status:\n" +
           status_line(gaugeview::EXIT_ALL_HELD, "every file was read") +
           status_line(gaugeview::EXIT_CHECK_FAILED,
                       "a file is not a readable gauge library or fails the panel's\n"
                       "checks of its records (the message names the file and what is\n"
                       "wrong; the checks are those gaugeview makes)") +
           status_line(gaugeview::EXIT_BAD_INPUT, "a bad command line");
}

// A name read from the library, escaped, in quotes.
std::string quoted(const std::string& name) {
    std::string out(1, '"');
    out.append(formats::escaped(name));
    out.push_back('"');
    return out;
}

std::string version_text(const std::uint16_t (&v)[4]) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
           std::to_string(v[3]);
}

const char* kind_name(std::uint32_t kind) {
    // The lookup gives null for a kind it has no name for, and null must not reach a %s of printf,
    // hence the fallback.
    const char* name = element_kind_name(kind);
    return name != nullptr ? name : "unknown kind";
}

// The reader refuses a list that holds any other role.
const char* role_name(std::uint32_t role) {
    const char* name = mouse_rect_role_name(role);
    return name != nullptr ? name : "end of list";
}

// The number is printed even when the token has no name, so an unknown 0x2A still shows as "0x2A
// (unknown)". The buffer needs 11 bytes at most: "0x", eight digits and the closing zero.
std::string token_text(std::uint32_t token) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", token);
    const char* name = pe::token_name(token);
    return std::string(buf) + (name ? std::string(" ") + name : std::string(" (unknown)"));
}

// An address of 0 stands for a routine or record that is not there, and is shown as "none" rather
// than as 0x00000000.
std::string address_text(std::uint32_t va) {
    if (va == 0)
        return "none";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", va);
    return buf;
}

// Needs a gauge with at least one element, as the size line takes the root's bitmap from
// elements.front(). The c_str() pointers of temporary strings passed to printf here stay valid
// until that call has returned, so they must not be stored for later lines.
void print_gauge(const pe::GaugeDeclaration& g, std::size_t index) {
    using pe::address_of;
    std::printf("  gauge %zu \"%s\" (header at 0x%08X, format version %u)\n", index,
                formats::escaped(g.name).c_str(), g.address, g.header.format_version);
    std::printf("    size %d x %d (its root bitmap 0x%X), default size %u\n", g.width, g.height,
                g.elements.front().header.bitmap_id, g.header.default_size);
    std::printf("    routines: query %s, install %s, initialize %s, update %s, generate %s, "
                "draw %s, kill %s\n",
                address_text(address_of(g.header.query_fn)).c_str(),
                address_text(address_of(g.header.install_fn)).c_str(),
                address_text(address_of(g.header.initialize_fn)).c_str(),
                address_text(address_of(g.header.update_fn)).c_str(),
                address_text(address_of(g.header.generate_fn)).c_str(),
                address_text(address_of(g.header.draw_fn)).c_str(),
                address_text(address_of(g.header.kill_fn)).c_str());

    std::printf("    element tree (root through gauge_root at 0x%08X):\n", g.root_address);
    // The tree comes as a flat list, and depth alone sets the indent: depth 0 gives 6 spaces,
    // depth 2 gives 10. The index i is the number by which the list of variables further down
    // refers to an element.
    for (std::size_t i = 0; i < g.elements.size(); ++i) {
        const pe::DeclaredElement& e = g.elements[i];
        const ElementHeader& h = e.header;
        const std::string indent(std::size_t(6 + 2 * e.depth), ' ');
        std::printf("%selement %zu: %s (kind %u) at 0x%08X, bitmap 0x%X, place (%d, %d), "
                    "pivot (%d, %d), image_flags 0x%X\n",
                    indent.c_str(), i, kind_name(h.kind), h.kind, e.address, h.bitmap_id, h.place_x,
                    h.place_y, h.pivot_x, h.pivot_y, h.image_flags);
        if (e.needle) {
            const NeedleElement& n = *e.needle;
            // Token 0 means no source, so it is tested first and not looked up as if it were an
            // unknown token.
            std::printf("%s  source token %s, value_fn %s, fixed words %u and %u\n", indent.c_str(),
                        n.source.token ? token_text(n.source.token).c_str() : "0 (none)",
                        address_text(address_of(n.value_fn)).c_str(), n.fixed_68, n.fixed_6c);
            // The pointer in the record is an address within the library: it is tested and printed
            // here but not followed. The rows themselves come from e.scale, and are numbered from
            // 1.
            if (n.scale_table == nullptr) {
                std::printf("%s  no scale table\n", indent.c_str());
            } else {
                std::printf("%s  scale table at 0x%08X, %u rows (value: point):\n", indent.c_str(),
                            address_of(n.scale_table), n.scale_rows);
                for (std::size_t k = 0; k < e.scale.size(); ++k)
                    std::printf("%s    row %2zu: %g at (%d, %d)\n", indent.c_str(), k + 1,
                                e.scale[k].value, e.scale[k].x, e.scale[k].y);
            }
        }
        if (e.icon)
            std::printf("%s  fixed word %u\n", indent.c_str(), e.icon->fixed_70);
        if (!e.failures.empty()) {
            std::string list;
            // The comma goes before each entry but the first, giving "(1, 2), (3, 4)". The
            // std::string around "(" is needed, since two plain character pointers cannot be
            // added.
            for (const FailureRecord& f : e.failures)
                list += (list.empty() ? "" : ", ") + std::string("(") + std::to_string(f.key) +
                        ", " + std::to_string(f.action) + ")";
            std::printf("%s  failures at 0x%08X: %s\n", indent.c_str(), address_of(h.failures),
                        list.c_str());
        }
    }

    // Address 0 means that no list was passed, which differs from a list without entries: that one
    // would be printed with its address and a count of 0.
    if (g.mouse_address == 0) {
        std::printf("    mouse list: none passed by install_fn\n");
    } else {
        std::printf("    mouse list at 0x%08X (passed by install_fn), %zu entries, numbered "
                    "from 1, the parent first:\n",
                    g.mouse_address, g.mouse.size());
        for (std::size_t i = 0; i < g.mouse.size(); ++i) {
            const MouseRect& m = g.mouse[i];
            char box[64];
            // Made into one string first so that %-20s can pad the whole box as a single column.
            // Four ints of 32 bits take at most 52 characters with the brackets and commas, which
            // the buffer holds.
            std::snprintf(box, sizeof box, "(%d, %d, %d, %d)", m.box_x, m.box_y, m.box_width,
                          m.box_height);
            std::printf("      %zu: %-13s box %-20s pointer %2d  events 0x%08X  routine %s\n",
                        i + 1, role_name(m.role), box, m.pointer_shape, m.event_mask,
                        address_text(address_of(m.click_fn)).c_str());
        }
    }

    if (g.variables.empty())
        std::printf("    variables read: none\n");
    else
        std::printf("    variables read:\n");
    for (const pe::DeclaredVariable& v : g.variables) {
        // Element 0 is the root and a valid index, so only a negative number marks a variable that
        // belongs to no element.
        if (v.element >= 0)
            std::printf("      token %s: source of element %d (needle), at 0x%08X\n",
                        token_text(v.token).c_str(), v.element, v.address);
        else
            std::printf("      token %s: free-standing variable at 0x%08X (passed by "
                        "install_fn)\n",
                        token_text(v.token).c_str(), v.address);
    }

    std::printf("    bitmaps:\n");
    for (const pe::DeclaredBitmap& b : g.bitmaps)
        std::printf("      0x%X: %d x %d, %u bytes\n", b.id, b.picture.width, b.picture.rows(),
                    b.bytes);
}

// Both arguments must come from the same file, as run makes them: the gauges are printed from d,
// and the file's structure from img.
void dump(const pe::PeImage& img, const pe::LibraryDeclaration& d) {
    std::printf("%s\n", img.path().c_str());
    std::printf("  Linkage at 0x%08X: module_kind 0x%X, module_start %s, module_stop %s\n",
                d.linkage_address, d.linkage.module_kind,
                address_text(pe::address_of(d.linkage.module_start)).c_str(),
                address_text(pe::address_of(d.linkage.module_stop)).c_str());
    std::printf("  ImportTable at 0x%08X: requests 0x%X\n", d.import_table_address,
                d.import_table.entries[0].requested_id);
    for (std::size_t i = 0; i < d.gauges.size(); ++i)
        print_gauge(d.gauges[i], i);

    std::printf("  file:\n");
    std::printf("  machine 0x%X  characteristics 0x%04X  time stamp 0x%08X\n", img.machine,
                img.characteristics, img.time_date_stamp);
    std::printf("  optional magic 0x%X  image base 0x%08X  entry RVA 0x%X  size of image 0x%X\n",
                img.optional_magic, img.image_base, img.entry_point_rva, img.size_of_image);
    std::printf("  OS %u.%u  subsystem %u %u.%u  dll characteristics 0x%04X\n", img.os_version[0],
                img.os_version[1], img.subsystem, img.subsystem_version[0],
                img.subsystem_version[1], img.dll_characteristics);
    std::printf("  sections:\n");
    for (const pe::Section& s : img.sections)
        std::printf("    %-8s RVA 0x%06X vsize 0x%06X raw 0x%06X+0x%06X flags 0x%08X\n",
                    s.name.c_str(), s.virtual_address, s.virtual_size, s.raw_offset, s.raw_size,
                    s.characteristics);
    std::printf("  export name \"%s\"\n", formats::escaped(img.dll_name).c_str());
    // An export can have an ordinal and no name, so a placeholder fills the column.
    for (const pe::Export& e : img.exports)
        std::printf("    @%u %-16s RVA 0x%06X %s\n", e.ordinal,
                    e.name.empty() ? "(no name)" : formats::escaped(e.name).c_str(), e.rva,
                    e.in_code_section ? "code" : "data");
    std::printf("  imports: %zu\n", img.imported_dlls.size());
    for (const std::string& dll : img.imported_dlls)
        std::printf("    %s\n", formats::escaped(dll).c_str());
    std::printf("  base relocations: %u\n", img.relocation_count);
    // The result is empty when the library has no version resource. Keys and values are text from
    // the file, so both are escaped before printing.
    if (auto v = img.version()) {
        std::printf("  file version %s  product version %s\n",
                    version_text(v->file_version).c_str(),
                    version_text(v->product_version).c_str());
        for (const auto& [k, val] : v->strings)
            std::printf("    %s = \"%s\"\n", formats::escaped(k).c_str(),
                        formats::escaped(val).c_str());
    } else {
        std::printf("  no version resource\n");
    }
    std::printf("  resources:\n");
    for (const pe::Resource& r : img.resources()) {
        // A resource type is either a number or a name; the name is used when there is one, in
        // quotes to tell it from a number.
        const std::string type = r.type_name.empty() ? std::to_string(r.type) : quoted(r.type_name);
        char id[16];
        std::snprintf(id, sizeof id, "0x%X", r.id);
        std::string picture;
        // Only bitmaps known by number are decoded, because the lookup below takes a numeric type
        // and id. For other resources the text stays empty and the line ends after the byte count.
        if (r.type_name.empty() && r.type == pe::RT_BITMAP_TYPE && r.id_name.empty()) {
            try {
                dib::Bitmap bm = dib::decode(*img.resource(r.type, r.id), "");
                picture = "  " + std::to_string(bm.width) + " x " + std::to_string(bm.height) +
                          ", " + std::to_string(bm.palette_entries) + " colours";
            } catch (const dib::DibError& e) {
                // Caught here so that a picture that cannot be decoded marks its own line only:
                // the resources after it are still listed, and the exit status does not change.
                picture = std::string("  bad picture") + e.what();
            }
        }
        std::printf("    type %-4s id %-8s lang %-5u %u bytes%s\n", type.c_str(),
                    r.id_name.empty() ? id : quoted(r.id_name).c_str(), r.language, r.size,
                    picture.c_str());
    }
}

// Bytes the file holds only to align sections: past each section's contents,
// and between the headers and the first section.
std::uint64_t alignment_padding(const pe::PeImage& img) {
    namespace f = pe::format;
    const auto& b = img.bytes();
    // Both checked by the parser.
    const auto dos = formats::load<f::DosHeader>(b.data());
    const auto file = formats::load<f::FileHeader>(b.data() + dos.e_lfanew + f::PE_SIGNATURE_SIZE);
    // The end of the headers as a file offset. With e_lfanew 128, an optional header of 224 bytes
    // and five sections it is 128 + 4 + 20 + 224 + 5 * 40 = 576.
    std::uint64_t headers = std::uint64_t(dos.e_lfanew) + f::PE_SIGNATURE_SIZE +
                            sizeof(f::FileHeader) + file.SizeOfOptionalHeader +
                            sizeof(f::SectionHeader) * std::uint64_t(img.sections.size());
    // Starts at the end of the file, so the minimum below works from the first section on; if no
    // section has contents, all that follows the headers counts as padding.
    std::uint64_t first_raw = b.size();
    std::uint64_t padding = 0;
    for (const pe::Section& s : img.sections) {
        // A section without bytes in the file may give 0 as its offset, which would become the
        // minimum and hide the gap after the headers.
        if (s.raw_size == 0)
            continue;
        first_raw = std::min<std::uint64_t>(first_raw, s.raw_offset);
        // With 1536 raw bytes of which 1300 are contents, this adds 236. The difference is
        // unsigned, so it relies on file_bytes() being no more than raw_size.
        padding += s.raw_size - s.file_bytes();
    }
    // Headers that end at 576 before a first section at 1024 add 448. The test keeps the unsigned
    // difference from wrapping when there is no gap.
    if (first_raw > headers)
        padding += first_raw - headers;
    return padding;
}

// Counts bitmaps known by name as well as by number, unlike the decoding in dump. "Beyond" is all
// that is not bitmap data, with the padding included: 20480 bytes in total with 12000 in bitmaps
// leave 8480.
void sizes(const pe::PeImage& img) {
    std::uint64_t bitmaps = 0;
    for (const pe::Resource& r : img.resources())
        if (r.type_name.empty() && r.type == pe::RT_BITMAP_TYPE)
            bitmaps += r.size;
    std::uint64_t total = img.bytes().size();
    std::string name = img.path();
    // Either slash ends the directory part, so "a\b/c.gau" prints as "c.gau"; a path without one
    // is kept whole.
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    // The casts match %llu on each platform, as std::uint64_t is unsigned long on some.
    std::printf("%-26s %7llu bytes total %7llu in bitmaps %6llu beyond (%llu of them alignment "
                "padding)\n",
                name.c_str(), static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(bitmaps),
                static_cast<unsigned long long>(total - bitmaps),
                static_cast<unsigned long long>(alignment_padding(img)));
}

// The words after the program's name, as UTF-8.
int run(std::vector<std::string> words) {
    // Words after "--" are file names, even those that start with a dash.
    const auto end_of_options = std::find(words.begin(), words.end(), "--");
    // Copied before the erase below, which removes these words and makes the iterator unusable.
    // "--sizes a.gau -- -b.gau" leaves "--sizes a.gau" to be parsed and puts "-b.gau" here.
    // Without "--" the list is empty and the erase does nothing.
    std::vector<std::string> files(end_of_options == words.end() ? words.end() : end_of_options + 1,
                                   words.end());
    words.erase(end_of_options, words.end());
    Arguments args;
    try {
        const gaugeview::ReadWords read = gaugeview::read_options(OPTIONS, words, args);
        // Tested before the check for files, so asking for help without naming a file succeeds.
        if (read.help) {
            std::fputs(usage().c_str(), stdout);
            return gaugeview::EXIT_ALL_HELD;
        }
        // Put in front, since the operands stood before "--": the files are then handled in the
        // order typed.
        files.insert(files.begin(), read.operands.begin(), read.operands.end());
    } catch (const gaugeview::UsageError& e) {
        std::fprintf(stderr, "gauinfo: %s\n%s", e.what(), usage().c_str());
        return gaugeview::EXIT_BAD_INPUT;
    }
    if (files.empty()) {
        std::fputs(usage().c_str(), stderr);
        return gaugeview::EXIT_BAD_INPUT;
    }
    // A file refused is the check failing, not bad input: the files are
    // what gauinfo checks, and it goes on to the next.
    int status = gaugeview::EXIT_ALL_HELD;
    for (const std::string& file : files) {
        try {
            pe::PeImage img = pe::PeImage::load(file);
            // Read even for --sizes, which does not use it, so that both modes refuse the same
            // files. Nothing is printed for a file until it has been loaded and its declaration
            // read.
            const pe::LibraryDeclaration d = pe::read_declaration(img);
            if (args.sizes)
                sizes(img);
            else
                dump(img, d);
        } catch (const gaugeview::Error& e) {
            // A redirected stdout is buffered and stderr is not; without the flush the message
            // could land ahead of the listings of earlier files when both go to one place.
            std::fflush(stdout);
            std::fprintf(stderr, "gauinfo: %s\n", e.what());
            // Not reset by later files, so one refused file settles the status of the whole run.
            status = gaugeview::EXIT_CHECK_FAILED;
        }
    }
    return status;
}

} // namespace

#ifdef _WIN32
// wmain: the command line as Windows holds it, in UTF-16, so that a path
// outside the ANSI code page arrives whole; the file gate opens it as such.
int wmain(int argc, wchar_t** argv) {
    // Lines end in "\n" alone, as gaugeview's do, whatever reads them; text
    // is UTF-8 bytes as they stand, shown right by a console set to UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Changes only how a console shows the bytes; output sent to a file or a pipe is the same
    // without it.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> words;
    // Starts at 1 to leave out the program's name, which run does not expect.
    for (int i = 1; i < argc; ++i)
        words.push_back(gaugeview::narrow(argv[i]));
    return run(std::move(words));
}
#else
// Here the arguments are handed on byte for byte, with no conversion, and run takes them as UTF-8.
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
