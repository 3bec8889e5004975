// gauinfo_test.cpp - gauinfo run as a designer runs it: the gauge it shows for
// the real Vexlo.gau, and a clear message with a failing exit status (never a
// crash or a false success) for each kind of bad input.

#include "frame/gauge_records.h"
#include "gauge_facts/dial_scales.h"
#include "lib/formats/dib_format.h"
#include "lib/pe_reader/gauge_declaration.h"
#include "lib/pe_reader/pe_reader.h"
#include "tests/support/pe_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the gauinfo program through the shell and compares its exit status and both output streams
// with what is expected. gauinfo() quotes the arguments, sends each stream to a file in a scratch
// folder and reads both back into an Outcome, which the tests then inspect. The bad-input cases
// hold functions that prepare their file only when their own test runs, several of them by
// changing one word of the built Vexlo.gau. The listing tests mask addresses before comparing
// lines. The last test starts no program and calls the declaration reader directly.
struct Outcome {
    // -1 only until the command has run; gauinfo() then stores the exit status, or 128 plus the
    // signal number.
    int status = -1;
    std::string out;
    std::string err;
};

// Single quotes keep the shell from touching anything in the word. A quote inside has to close the
// string, add an escaped quote and open it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Binary mode keeps every byte as written. A file that cannot be opened reads as an empty string,
// not as an error.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path scratch() {
    // Made once, on the first call, and shared by the whole run. The process id in the name keeps
    // test processes that run side by side from overwriting each other's files.
    static const fs::path dir = [] {
        fs::path d = fs::path(testing::TempDir()) / ("gauinfo_test_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

Outcome gauinfo(const std::vector<std::string>& args) {
    std::string command = quoted(GAUINFO);
    for (const std::string& a : args)
        command += " " + quoted(a);
    // Every call uses the same two files. The shell empties them when it opens them, and their
    // text is copied into the Outcome before returning, so one run's output never shows up in the
    // next.
    const fs::path out = scratch() / "stdout.txt", err = scratch() / "stderr.txt";
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    Outcome r;
    const int raw = std::system(command.c_str());
    // Death by a signal must not look like an ordinary failure: a segmentation fault, signal 11,
    // gives 128 + 11 = 139, which matches neither the 1 nor the 2 that the bad-input cases expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = read_text(out);
    r.err = read_text(err);
    return r;
}

std::string vexlo_path() {
    return std::string(GAU_DIST_DIR) + "/Vexlo.gau";
}

Bytes vexlo_bytes() {
    std::ifstream in(vexlo_path(), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces any file of the same name in the scratch folder. The stream is a temporary, so it is
// flushed and closed at the end of its statement and the file is complete before the path is
// returned.
fs::path write_file(const std::string& name, const Bytes& bytes) {
    const fs::path p = scratch() / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
}

// A copy of Vexlo.gau with one word changed: `spoil` picks the word's
// address and its new value from the library's declaration.
using Spoil = std::function<std::pair<std::uint32_t, std::uint32_t>(const pe::LibraryDeclaration&)>;
fs::path spoiled_vexlo(const std::string& name, const Spoil& spoil) {
    const pe::PeImage img = pe::PeImage::load(vexlo_path());
    // The declaration is read from the sound library, so the addresses handed to `spoil` are good
    // ones; only the copy of the bytes is changed afterwards.
    const auto [address, value] = spoil(pe::read_declaration(img));
    Bytes bytes = img.bytes();
    // Addresses in the declaration include the image base, while the lookup wants them relative to
    // it: with a base of 0x400000, address 0x403010 is looked up as 0x3010.
    const auto offset = img.rva_to_offset(address - img.image_base);
    // An ASSERT cannot be used in a function that returns a value. If the address has no place in
    // the file, the test is marked failed here and the word lands at offset 0, which merely keeps
    // the helper going.
    EXPECT_TRUE(offset.has_value()) << name;
    fixture::put32(bytes, offset.value_or(0), value);
    return write_file(name, bytes);
}

// The standard PE fixture, whose Linkage export is renamed: a sound library,
// but not a gauge.
fs::path library_without_linkage() {
    // The new name has seven letters like the old one, so it fits the same place and nothing else
    // in the image has to move.
    fixture::Image f = fixture::standard_image();
    fixture::put_text(f.bytes, f.data_raw + fixture::LINKAGE_NAME, "LinkagX");
    return write_file("not_a_gauge.dll", f.bytes);
}

// The table of these is built before main runs, so `args` is a function: files are written, and
// Vexlo.gau is read, only when the case's own test calls it. Status 2 stands for a wrong command
// line, 1 for a file that is refused.
struct BadInput {
    const char* name;
    std::function<std::vector<std::string>()> args;
    int status;
    const char* message; // part of what gauinfo prints on its error stream
};
// GoogleTest finds this by argument type and shows the case's name in its messages; without it, it
// would print the raw bytes of the struct.
void PrintTo(const BadInput& b, std::ostream* os) {
    *os << b.name;
}

// The whole argument list for a case that passes just one file.
std::vector<std::string> one(const fs::path& p) {
    return {p.string()};
}

const BadInput bad_inputs[] = {
    {"no arguments", [] { return std::vector<std::string>{}; }, 2, "usage: gauinfo"},
    {"unknown option",
     [] {
         // The file given is the real gauge, so the option is the only thing that can be refused.
         return std::vector<std::string>{"--bogus", vexlo_path()};
     },
     2, "unknown option --bogus"},
    {"option given twice",
     [] {
         // The second --sizes follows the file name, so this also shows that options are still
         // recognised there.
         return std::vector<std::string>{"--sizes", vexlo_path(), "--sizes"};
     },
     2, "--sizes is given twice"},
    // After "--" a word is a file name even when it starts with a dash.
    {"file named like an option after --",
     [] {
         return std::vector<std::string>{"--", "--sizes"};
     },
     1, "gauinfo: --sizes: cannot open"},
    {"missing file", [] { return one(scratch() / "none.gau"); }, 1, "none.gau: cannot open"},
    {"folder",
     [] {
         // No error if the folder is already there, so the case can be repeated within one
         // process.
         fs::create_directories(scratch() / "folder.gau");
         return one(scratch() / "folder.gau");
     },
     1, "folder.gau: cannot open the gauge library: it is a folder"},
    // Refused by its name, before anything opens it.
    {"name Windows takes for a device", [] { return one(scratch() / "com1.gau"); }, 1,
     "com1.gau: cannot use this name for the gauge library: Windows takes com1.gau for its "
     "device COM1"},
    // Windows would drop the dot and read Vexlo.gau instead.
    {"name ending in a dot", [] { return one(scratch() / "Vexlo.gau."); }, 1,
     "Vexlo.gau.: cannot use this name for the gauge library: 'Vexlo.gau.' ends in a dot"},
    // Opening a pipe would wait for a writer for ever.
    {"pipe",
     [] {
         const fs::path fifo = scratch() / "pipe.gau";
         // mkfifo fails when the name exists, which would happen if the case ran twice in one
         // process. Removing a file that is not there is no error.
         fs::remove(fifo);
         if (mkfifo(fifo.c_str(), 0600) != 0)
             throw std::runtime_error("mkfifo failed");
         return one(fifo);
     },
     1,
     "pipe.gau: cannot open the gauge library: it is not a plain file (a pipe, a socket or a "
     "device)"},
    {"device", [] { return one("/dev/zero"); }, 1,
     "/dev/zero: cannot open the gauge library: it is not"},
    // One byte past the limit gaugeview reads a library to, in a file that
    // takes no room on the disk.
    {"file past the size limit",
     [] {
         const fs::path big = scratch() / "big.gau";
         // resize_file needs an existing file, so an empty one is created and closed first.
         std::ofstream(big, std::ios::binary).close();
         // The limit in the expected message is 268435456, so the file becomes 268435457 bytes
         // long, the smallest size that must be refused.
         fs::resize_file(big, std::uintmax_t(pe::MAX_LIBRARY_BYTES) + 1);
         return one(big);
     },
     1, "is larger than 268435456 bytes"},
    {"empty file", [] { return one(write_file("empty.gau", {})); }, 1,
     "empty.gau: too short for a DOS header"},
    {"text file", [] { return one(write_file("text.gau", Bytes(200, 'a'))); }, 1,
     "text.gau: no MZ signature"},
    {"library without Linkage", [] { return one(library_without_linkage()); }, 1,
     "not_a_gauge.dll: not a gauge library: it exports no record named Linkage"},
    {"sizes of a library without Linkage",
     [] {
         // The shorter --sizes listing has to refuse the file just as the full one does.
         return std::vector<std::string>{"--sizes", library_without_linkage().string()};
     },
     1, "not a gauge library"},
    {"library cut short",
     [] {
         Bytes b = vexlo_bytes();
         // Half the file still has its headers, and they promise section data beyond the new end.
         // The refusal therefore comes from the section check, not from the DOS header check that
         // the empty file meets.
         b.resize(b.size() / 2);
         return one(write_file("cut.gau", b));
     },
     1, "cut.gau: data of section"},
    {"gauge header outside the library",
     [] {
         return one(spoiled_vexlo("header_outside.gau", [](const pe::LibraryDeclaration& d) {
             // The word changed is the first one of `gauges` in the Linkage record, which is why
             // the message speaks of gauge 0. The new value 0x10 is an address below the loaded
             // library.
             return std::pair(d.linkage_address + std::uint32_t(offsetof(LinkageRecord, gauges)),
                              0x10u);
         }));
     },
     1, "header_outside.gau: gauge 0 header at 0x10 lies outside the library"},
    {"element tree with a loop",
     [] {
         // The root's first child becomes the root itself.
         return one(spoiled_vexlo("loop.gau", [](const pe::LibraryDeclaration& d) {
             // A walk that did not remember the elements it had visited would go round for ever
             // here, and gauinfo() has no time limit, so the test would hang instead of failing.
             return std::pair(pe::address_of(d.gauges[0].elements[0].header.children),
                              d.gauges[0].root_address);
         }));
     },
     1, "the element tree comes back to an element it already holds"},
    {"scale table of a million rows",
     [] {
         return one(spoiled_vexlo("rows.gau", [](const pe::LibraryDeclaration& d) {
             // Element 1 is the altitude needle, which really has a scale table, of 11 rows. Only
             // the count is changed, so it is the count itself that must be refused before that
             // many rows are read.
             return std::pair(d.gauges[0].elements[1].address +
                                  std::uint32_t(offsetof(NeedleElement, scale_rows)),
                              1000000u);
         }));
     },
     1, "rows.gau: element 1: scale_rows 1000000 is more than 4096"},
    {"mouse entry of an unknown role",
     [] {
         return one(spoiled_vexlo("role.gau", [](const pe::LibraryDeclaration& d) {
             // Skipping two records reaches the third, which the listing numbers 3 because it
             // counts from 1. In the sound library that entry is a child.
             return std::pair(d.gauges[0].mouse_address + 2 * std::uint32_t(sizeof(MouseRect)) +
                                  std::uint32_t(offsetof(MouseRect, role)),
                              9u);
         }));
     },
     1, "role.gau: mouse list entry 3 at"},
};

// Holds no state; it only ties the BadInput parameter to the test.
class GauinfoBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(GauinfoBadInput, GivesAClearMessageAndAFailingStatus) {
    // The case's file is made here, by calling `args`, just before the program runs.
    const Outcome r = gauinfo(GetParam().args());
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // Only refused files are held to a single line with the program's name in front. The wrong
    // command lines are checked for their status and message text alone.
    if (GetParam().status == 1) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(r.err.rfind("gauinfo: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GauinfoBadInput, testing::ValuesIn(bad_inputs),
                         [](const testing::TestParamInfo<BadInput>& info) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "empty file" becomes empty_file. Two cases must not end up
                             // with the same name after this. The cast matters because isalnum is
                             // undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(Gauinfo, HelpPrintsTheUsage) {
    // quoted() matters for "/?": bare, the shell could replace it with a matching one-letter name
    // in the root folder.
    for (const char* flag : {"--help", "-h", "/?"}) {
        const Outcome r = gauinfo({flag});
        EXPECT_EQ(r.status, 0) << flag;
        // Help that was asked for goes to the output stream with status 0, while a wrong command
        // line reports on the error stream with status 2.
        EXPECT_EQ(r.out.rfind("usage: gauinfo [--sizes] <file.gau>...\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--sizes"), std::string::npos);
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

// The bad file comes first, so the gauge's name in the output proves that the run went on, and
// status 1 that the good file after it did not wipe out the failure.
TEST(Gauinfo, GoesOnToTheNextFileAfterABadOne) {
    const Outcome r = gauinfo({(scratch() / "none.gau").string(), vexlo_path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"Pemry Brannic Vexlo Radar Altimeter\""), std::string::npos);
}

// The lines of gauinfo's gauge listing, with every address masked.
std::vector<std::string> gauge_lines(const std::string& out) {
    // Event masks are no addresses: they are kept.
    std::string masked = std::regex_replace(out, std::regex("events 0x"), "events #");
    // Exactly eight hex digits are masked, so bitmap ids such as 0x1000 stay readable. A mask such
    // as 0x20200000 would match too, which is why its 0x is hidden behind # beforehand.
    masked = std::regex_replace(masked, std::regex("0x[0-9A-F]{8}"), "ADDR");
    // Must come after the masking, or the event masks would be replaced along with the addresses.
    masked = std::regex_replace(masked, std::regex("events #"), "events 0x");
    std::vector<std::string> lines;
    std::istringstream in(masked);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Tested before the line is stored, so the gauge's own heading is the first line returned.
        // Output without a gauge 0 gives an empty list.
        if (line.rfind("  gauge 0 ", 0) == 0)
            inside = true;
        // The listing ends here; this line and everything after it are dropped.
        if (line == "  file:")
            break;
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

// `row` counts from 1 and is padded to two places. %g drops trailing zeros, so a value of 500.0 is
// written as 500.
std::string scale_row(int row, const vexlo_scales::ScalePoint& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "            row %2d: %g at (%d, %d)", row, p.value, p.x, p.y);
    return buf;
}

// A bitmap in element order, with the bytes of its 256-colour resource.
std::string bitmap_line(std::uint32_t id, int width, int height) {
    char buf[96];
    // The byte count is worked out from width and height instead of typed in; the cast makes it
    // fit %llu on every platform.
    std::snprintf(buf, sizeof buf, "      0x%X: %d x %d, %llu bytes", id, width, height,
                  static_cast<unsigned long long>(
                      dib::format::resource_size(std::uint64_t(width), std::uint64_t(height))));
    return buf;
}

TEST(Gauinfo, ShowsTheWholeDeclarationOfTheRadarAltimeter) {
    const Outcome r = gauinfo({vexlo_path()});
    // Stops at once on failure, since comparing the lines of a failed run would only bury the
    // cause.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // The Linkage line is not among those gauge_lines() keeps, so it is matched in the raw output,
    // with patterns in place of its addresses. The leading newline ties it to the start of a line.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  Linkage at 0x[0-9A-F]{8}: module_kind "
                                                    "0x13, module_start 0x[0-9A-F]{8}")))
        << r.out;

    // Indented for the elements below the root; the root's own line sits two spaces further left
    // and is spelled out in the list.
    const std::string failures = "          failures at ADDR: (1, 1)";
    std::vector<std::string> want = {
        "  gauge 0 \"Pemry Brannic Vexlo Radar Altimeter\" (header at ADDR, format version 610)",
        "    size 302 x 302 (its root bitmap 0x1000), default size 57",
        "    routines: query ADDR, install ADDR, initialize ADDR, update ADDR, generate ADDR, "
        "draw ADDR, kill ADDR",
        "    element tree (root through gauge_root at ADDR):",
        "      element 0: static image (kind 0) at ADDR, bitmap 0x1000, place (0, 0), pivot (0, "
        "0), image_flags 0x5",
        "        failures at ADDR: (1, 1)",
        "        element 1: needle (kind 1) at ADDR, bitmap 0x2000, place (151, 151), pivot (24, "
        "24), image_flags 0x7",
        "          source token 0x49 altitude, value_fn ADDR, fixed words 247 and 51",
        "          scale table at ADDR, 11 rows (value: point):"};
    // Point 0 of the table is row 1 of the listing. The row count in the heading above is plain
    // text, so a change of ALTITUDE_ROWS needs that 11 changed as well.
    for (int i = 0; i < vexlo_scales::ALTITUDE_ROWS; ++i)
        want.push_back(scale_row(i + 1, vexlo_scales::altitude_points[i]));
    want.insert(want.end(),
                {failures,
                 "        element 2: needle (kind 1) at ADDR, bitmap 0x2003, place (151, 151), "
                 "pivot (24, 24), image_flags 0x7",
                 "          source token 0x2 ground elevation, value_fn ADDR, fixed words 247 and "
                 "51",
                 "          no scale table", failures,
                 "        element 3: needle (kind 1) at ADDR, bitmap 0x2006, place (151, 151), "
                 "pivot (0, 8), image_flags 0x7",
                 "          source token 0 (none), value_fn ADDR, fixed words 247 and 51",
                 "          scale table at ADDR, 51 rows (value: point):"});
    // As with the altitude table, the 51 in the heading has to agree with DH_ROWS.
    for (int i = 0; i < vexlo_scales::DH_ROWS; ++i)
        want.push_back(scale_row(i + 1, vexlo_scales::dh_points[i]));
    want.insert(
        want.end(),
        {failures,
         "        element 4: icon (kind 4) at ADDR, bitmap 0x2012, place (215, 130), pivot (0, 0), "
         "image_flags 0x6",
         "          fixed word 1", failures,
         "        element 5: icon (kind 4) at ADDR, bitmap 0x2009, place (215, 130), pivot (0, 0), "
         "image_flags 0x6",
         "          fixed word 1", failures,
         "    mouse list at ADDR (passed by install_fn), 7 entries, numbered from 1, the parent "
         "first:",
         "      1: parent        box (0, 0, 0, 0)         pointer -1  events 0x00000000  routine "
         "none",
         "      2: child         box (0, 210, 33, 45)     pointer  2  events 0x20200000  routine "
         "ADDR",
         "      3: child         box (30, 210, 33, 45)    pointer  1  events 0x20200000  routine "
         "ADDR",
         // The arm area's y is the module's own choice.
         "      4: child         box (30, 276, 26, 15)    pointer  1  events 0x20200000  routine "
         "ADDR",
         "      5: child         box (43, 258, 26, 15)    pointer  2  events 0x20200000  routine "
         "ADDR",
         "      6: end of parent box (0, 0, 0, 0)         pointer -1  events 0x00000000  routine "
         "none",
         "      7: end of list   box (0, 0, 0, 0)         pointer -1  events 0x00000000  routine "
         "none",
         "    variables read:", "      token 0x49 altitude: source of element 1 (needle), at ADDR",
         "      token 0x2 ground elevation: source of element 2 (needle), at ADDR", "    bitmaps:",
         bitmap_line(0x1000, 302, 302), bitmap_line(0x2000, 125, 49), bitmap_line(0x2003, 125, 49),
         bitmap_line(0x2006, 128, 17), bitmap_line(0x2012, 19, 19), bitmap_line(0x2009, 19, 19)});
    const std::vector<std::string> got = gauge_lines(r.out);
    // Equal lengths are required before the loop, which uses one index for both lists and would
    // otherwise run past the shorter one.
    ASSERT_EQ(got.size(), want.size()) << r.out;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i;
}

// What the two other gauges declare beyond the element tree: the flap lights'
// free-standing variable, the pedestal's childless mouse list.
TEST(Gauinfo, FindsTheVariableAndMouseListThatInstallPasses) {
    const Outcome flaps = gauinfo({std::string(GAU_DIST_DIR) + "/ferrow_LE_lights.gau"});
    ASSERT_EQ(flaps.status, 0) << flaps.err;
    const auto f = gauge_lines(flaps.out);
    // Whole lines are compared, so a change of indentation or an extra word counts as missing. The
    // address is already masked as ADDR.
    EXPECT_NE(std::find(f.begin(), f.end(),
                        "      token 0x14A flap variable: free-standing variable at ADDR (passed "
                        "by install_fn)"),
              f.end())
        << flaps.out;
    EXPECT_NE(std::find(f.begin(), f.end(), "    mouse list: none passed by install_fn"), f.end());
    EXPECT_NE(
        std::find(f.begin(), f.end(), "    size 37 x 15 (its root bitmap 0x1000), default size 36"),
        f.end());

    const Outcome pedestal = gauinfo({std::string(GAU_DIST_DIR) + "/Ostrel_PedestalLights.gau"});
    ASSERT_EQ(pedestal.status, 0) << pedestal.err;
    const auto p = gauge_lines(pedestal.out);
    EXPECT_NE(std::find(p.begin(), p.end(),
                        "    mouse list at ADDR (passed by install_fn), 3 entries, numbered from "
                        "1, the parent first:"),
              p.end())
        << pedestal.out;
    // A gauge that reads nothing must say so in a line of its own, not leave the section out.
    EXPECT_NE(std::find(p.begin(), p.end(), "    variables read: none"), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(),
                        "    size 800 x 600 (its root bitmap 0x1000), default size 800"),
              p.end());
}

} // namespace

// Every word of the records' section spoiled in turn, to an address outside
// the library and to one inside it: the declaration is read or refused with a
// PeError naming the file, never anything worse.
TEST(GaugeDeclaration, EverySpoiledRecordWordIsReadOrRefused) {
    const pe::PeImage good = pe::PeImage::load(vexlo_path());
    // The section that holds the Linkage export; its words are the ones spoiled below.
    const pe::Section* data = good.section_at(good.find_export("Linkage")->rva);
    ASSERT_NE(data, nullptr);
    const std::uint32_t values[] = {0xFFFFFFFFu, good.image_base + data->virtual_address};
    int refused = 0;
    // Steps through aligned 32-bit words; the bound leaves out a last piece shorter than four
    // bytes, so the write stays within the section's file data.
    for (std::uint32_t off = 0; off + 4 <= data->file_bytes(); off += 4) {
        for (std::uint32_t value : values) {
            // A fresh copy each time, so exactly one word differs from the sound library.
            Bytes b = good.bytes();
            fixture::put32(b, data->raw_offset + off, value);
            // Only PeError is caught. Any other exception fails the test, and a read that succeeds
            // is accepted, since some words can change without harm.
            try {
                (void)pe::read_declaration(pe::PeImage::parse(b, "spoiled.gau"));
            } catch (const pe::PeError& e) {
                ++refused;
                ASSERT_EQ(std::string(e.what()).rfind("spoiled.gau: ", 0), 0u) << e.what();
            }
        }
    }
    // Guards against a reader that accepts everything, for which the loop above would pass without
    // checking a thing.
    EXPECT_GT(refused, 0);
}
