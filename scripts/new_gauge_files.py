"""The files and lines scripts/new-gauge writes for a gauge, from its plan.

A plan (Plan below) is what the command line asked for: the gauge's name,
display name, size, default size, needles and icons. Each function here
returns text; scripts/new-gauge decides where it goes.
"""
from dataclasses import dataclass, field


@dataclass
class Needle:
    name: str
    token: int


@dataclass
class Icon:
    name: str
    token: int
    threshold: float


@dataclass
class Plan:
    name: str  # folder, CMake target, library file stem, C++ namespace
    display: str
    width: int
    height: int
    default_size: int
    image_base: int
    ships: str = "dist"
    needles: list = field(default_factory=list)
    icons: list = field(default_factory=list)

    @property
    def prefix(self):
        return self.name.upper()

    @property
    def library(self):
        return self.name + ".gau"

    @property
    def face(self):
        return Picture(self, "face", 0x1000, self.width, self.height, 0, 0)

    def needle_picture(self, k):
        length = max(8, min(self.width, self.height) // 2 - 6)
        return Picture(self, self.needles[k].name, 0x2000 + k, length + 5, 9, 4, 4)

    def icon_size(self):
        return max(7, min(self.width, self.height) // 8)

    def icon_picture(self, k):
        s = self.icon_size()
        return Picture(self, self.icons[k].name, 0x2000 + len(self.needles) + k, s, s, 0, 0)

    def icon_place(self, k):
        s = self.icon_size()
        return self.width - 4 - (k + 1) * (s + 2) + 2, 4

    def pictures(self):
        return ([self.face] + [self.needle_picture(k) for k in range(len(self.needles))] +
                [self.icon_picture(k) for k in range(len(self.icons))])


@dataclass
class Picture:
    plan: Plan
    part: str
    id: int
    width: int
    height: int
    pivot_x: int
    pivot_y: int

    @property
    def constant(self):
        return "%s_%s" % (self.plan.prefix, self.part.upper())

    @property
    def file(self):
        return "%s_%s.bmp" % (self.plan.name, self.part)

    @property
    def routine(self):
        return "draw_%s_%s" % (self.plan.name, self.part)


# ------------------------------------------------------------ lines in shared files

def list_line(plan):
    return "%s %s %s %s\n" % (plan.name, plan.library, plan.prefix, plan.ships)


def version_lines(plan):
    return ('#define %s_VERSION_WORDS 1, 0, 0, 0\n#define %s_VERSION_TEXT "1.0.0.0"\n\n'
            % (plan.prefix, plan.prefix))


def table_rows(plan):
    rows = []
    for p in plan.pictures():
        pivot = ", %d, %d" % (p.pivot_x, p.pivot_y) if (p.pivot_x, p.pivot_y) != (0, 0) else ""
        rows.append('inline constexpr Picture %s = {"%s", 0x%04X, "%s", %d, %d, true%s};'
                    % (p.constant, plan.library, p.id, p.file, p.width, p.height, pivot))
    return "\n\n" + "\n".join(rows)


def table_all(plan):
    return "\n    " + ", ".join(p.constant for p in plan.pictures()) + ","


def routine_declarations(plan):
    return "".join("IndexedImage %s();\n" % p.routine for p in plan.pictures())


def routine_rows(plan):
    return "".join("        {%s, %s},\n" % (p.constant, p.routine) for p in plan.pictures())


def artwork_source_line(plan):
    return "target_sources(artwork_pictures PRIVATE %s_pictures.cpp)\n" % plan.name


# ------------------------------------------------------------ the module's folder

def cmake_lists(plan):
    return """add_gauge_module({n}
    OUTPUT_NAME {n}
    DEF ${{CMAKE_CURRENT_SOURCE_DIR}}/{n}.def
    RC ${{CMAKE_CURRENT_SOURCE_DIR}}/{n}.rc
    IMAGE_BASE 0x{base:08X}
    SOURCES ${{CMAKE_CURRENT_SOURCE_DIR}}/{n}_gauge.cpp)
""".format(n=plan.name, base=plan.image_base)


def def_file(plan):
    return 'LIBRARY "%s"\nEXPORTS\n    ImportTable @1 DATA\n    Linkage @2 DATA\n' % plan.library


def rc_file(plan):
    return """// Resources of {lib}: version information and the gauge's pictures, which the
// artwork generator draws at build time.

#include <winver.h>
#include "frame/module_versions.h"

VS_VERSION_INFO VERSIONINFO
FILEVERSION {p}_VERSION_WORDS
PRODUCTVERSION {p}_VERSION_WORDS
FILEFLAGSMASK 0x3F
FILEFLAGS 0
FILEOS VOS__WINDOWS32
FILETYPE VFT_DLL
FILESUBTYPE 0
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904E4"
        BEGIN
            VALUE "FileDescription", "{display}"
            VALUE "FileVersion", {p}_VERSION_TEXT
            VALUE "InternalName", "{n}"
            VALUE "OriginalFilename", "{lib}"
            VALUE "ProductName", "{display}"
            VALUE "ProductVersion", {p}_VERSION_TEXT
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x0409, 1252
    END
END

// The BITMAP lines, written by the artwork generator from the picture table.
#include "{n}_pictures.rc"
""".format(lib=plan.library, p=plan.prefix, n=plan.name, display=plan.display)


def gauge_header(plan):
    decls = ["extern GaugeHeader gauge_header;", "extern ElementHeader* gauge_root;",
             "extern StaticImageElement face;",
             "extern ElementHeader* face_children[%d];" % (len(plan.needles) + len(plan.icons) + 1)]
    for n in plan.needles:
        decls.append("extern NeedleElement %s;" % n.name)
    for i in plan.icons:
        decls.append("extern IconElement %s;" % i.name)
        decls.append("extern ModuleVar %s_var;" % i.name)
    decls.append("")
    for n in plan.needles:
        decls.append("// The value %s shows: degrees clockwise from twelve o'clock (it has no" % n.name)
        decls.append("// scale table), here the variable's value itself.")
        decls.append("double GAUGE_CALL %s_fn(ModuleVar* source);" % n.name)
    for i in plan.icons:
        decls.append("// Whether %s shows for its variable's value." % i.name)
        decls.append("bool %s_shown(double value);" % i.name)
    return """// {n}_gauge.h - the {display} gauge's records, for the tests and tools that
// inspect the module from outside.
#pragma once

#include "../frame/gauge_frame.h"

namespace {n} {{

{decls}

}} // namespace {n}
""".format(n=plan.name, display=plan.display, decls="\n".join(decls).rstrip())


def gauge_source(plan):
    n = plan.name
    lines = []
    w = lines.append
    w("// %s_gauge.cpp - the %s gauge: its records and its own lines." % (n, plan.display))
    w("// Written by scripts/new-gauge; the frame (frame/gauge_frame.h) says what each")
    w("// record and routine is for, the picture table what each picture is.")
    w("")
    w('#include "%s_gauge.h"' % n)
    w("")
    w('#include "gauge_facts/picture_table.h"')
    w("")
    w("namespace %s {" % n)
    w("namespace {")
    w("")
    w("using namespace gauge_pictures;")
    w("")
    w("void GAUGE_CALL module_start() {}")
    w("void GAUGE_CALL module_stop() {}")
    w("")
    w("using Forward = frame::ElementRoutines<&gauge_root>;")
    install, update = "Forward::install", "Forward::update"
    if plan.icons:
        install, update = "install", "update"
        w("")
        w("// A free-standing variable is bound once, after the elements are installed.")
        w("void GAUGE_CALL install(std::uint32_t arg) {")
        w("    Forward::install(arg);")
        for i in plan.icons:
            w("    frame::services()->bind_variable(&%s_var);" % i.name)
        w("}")
        w("")
        w("// Read after the elements are updated; each icon is shown or hidden from")
        w("// the value read in this very update.")
        w("void GAUGE_CALL update() {")
        w("    Forward::update();")
        for i in plan.icons:
            w("    frame::services()->read_variable(&%s_var);" % i.name)
            w("    if (%s_shown(%s_var.value)) {" % (i.name, i.name))
            w("        frame::clear_not_drawn(%s.header);" % i.name)
            w("    } else {")
            w("        frame::set_not_drawn(%s.header);" % i.name)
            w("    }")
        w("}")
    for k, needle in enumerate(plan.needles):
        p = plan.needle_picture(k)
        w("")
        w("// %s turns about the gauge's centre, on its picture's pivot." % needle.name)
        w("constexpr frame::Placement %s_PLACE{%d, %d, %s.pivot_x, %s.pivot_y};"
          % (needle.name.upper(), plan.width // 2, plan.height // 2, p.constant, p.constant))
    w("")
    w("} // namespace")
    w("")
    w("constinit GaugeHeader gauge_header = frame::gauge_header(")
    w('    "%s", &gauge_root, Forward::query, %s, Forward::initialize, %s,' % (plan.display, install, update))
    w("    Forward::generate, Forward::draw, Forward::kill, %d);" % plan.default_size)
    w("")
    w("constinit ElementHeader* gauge_root = &face.header;")
    w("")
    children = ["&%s.header" % e.name for e in plan.needles + plan.icons] + ["nullptr"]
    w("constinit ElementHeader* face_children[%d] = {%s};" % (len(children), ", ".join(children)))
    w("")
    w("constinit StaticImageElement face = frame::static_image(frame::element_header(")
    w("    ELEMENT_STATIC_IMAGE, %s.id, {}, &gauge_header, face_children, nullptr," % plan.face.constant)
    w("    STATIC_IMAGE_FLAGS));")
    for k, needle in enumerate(plan.needles):
        p = plan.needle_picture(k)
        w("")
        w("constinit NeedleElement %s = frame::needle(" % needle.name)
        w("    frame::element_header(ELEMENT_NEEDLE, %s.id, %s_PLACE, &gauge_header, nullptr, nullptr,"
          % (p.constant, needle.name.upper()))
        w("                          NEEDLE_FLAGS),")
        w("    %d, %s_fn);" % (needle.token, needle.name))
    for k, icon in enumerate(plan.icons):
        p = plan.icon_picture(k)
        x, y = plan.icon_place(k)
        w("")
        w("constinit IconElement %s = frame::icon(frame::element_header(" % icon.name)
        w("    ELEMENT_ICON, %s.id, {%d, %d, 0, 0}, &gauge_header, nullptr, nullptr, ICON_FLAGS));"
          % (p.constant, x, y))
        w("")
        w("constinit ModuleVar %s_var = frame::module_var(%d);" % (icon.name, icon.token))
    for needle in plan.needles:
        w("")
        w("double GAUGE_CALL %s_fn(ModuleVar* source) {" % needle.name)
        w("    return source->value;")
        w("}")
    for icon in plan.icons:
        w("")
        w("bool %s_shown(double value) {" % icon.name)
        w("    return value > %s;" % cpp_double(icon.threshold))
        w("}")
    w("")
    w("} // namespace %s" % n)
    w("")
    w('extern "C" {')
    w("constinit LinkageRecord Linkage = frame::linkage(%s::module_start, %s::module_stop," % (n, n))
    w("                                                 &%s::gauge_header);" % n)
    w("}")
    return "\n".join(lines) + "\n"


def cpp_double(value):
    text = repr(float(value))
    return text if ("." in text or "e" in text) else text + ".0"


def scenario(plan):
    """An example scenario whose expectations the generated gauge meets."""
    tokens = {}
    for e in plan.needles + plan.icons:
        tokens.setdefault(e.token, 0.0)
    lines = ["# %s: the example scenario written with the gauge. Run it with" % plan.display,
             "#   ./gaugeview dist/%s %s/scenario.txt --out-dir build/%s" % (plan.library, plan.name, plan.name),
             "# or keep it open while you work on the gauge:",
             "#   ./gaugeview --window build/windows/%s/%s %s/scenario.txt"
             % (plan.name, plan.library, plan.name),
             ""]

    def expect_all():
        for k, needle in enumerate(plan.needles):
            lines.append("expect needle bitmap 0x%04X value %s"
                         % (plan.needle_picture(k).id, number(tokens[needle.token])))
        for k, icon in enumerate(plan.icons):
            state = "shown" if tokens[icon.token] > icon.threshold else "hidden"
            lines.append("expect %s bitmap 0x%04X" % (state, plan.icon_picture(k).id))

    def step(settings, note):
        lines.append("# " + note)
        for token, value in settings:
            tokens[token] = value
            lines.append("set %d %s" % (token, number(value)))
        lines.append("update")
        expect_all()
        lines.append("")

    step([(t, 0.0) for t in tokens], "everything at 0")
    # What its update routine asks of the panel: the elements updated, then
    # each icon's variable read.
    lines.insert(lines.index("update") + 1,
                 "expect calls " + " ".join(["update_elements"] + ["read_variable"] * len(plan.icons)))
    for k, needle in enumerate(plan.needles):
        step([(needle.token, 90.0)], "%s at 90: a quarter turn clockwise" % needle.name)
        lines.insert(len(lines) - 1, "expect needle bitmap 0x%04X angle 90"
                     % plan.needle_picture(k).id)
    for icon in plan.icons:
        step([(icon.token, icon.threshold)], "%s at its threshold: still hidden" % icon.name)
        step([(icon.token, icon.threshold + 1)], "%s above it: shown" % icon.name)
    lines.append("draw %s.png" % plan.name)
    return "\n".join(lines) + "\n"


def number(value):
    return ("%d" % value) if float(value).is_integer() else repr(float(value))


# ------------------------------------------------------------ the pictures' stubs

def drawing_source(plan):
    parts = []
    face = plan.face
    parts.append("""// {n}_pictures.cpp - the {display} gauge's pictures, drawn by the artwork
// generator at build time. Written by scripts/new-gauge as plain first
// drafts: paint them as the gauge should look. Each picture's size, id and
// pivot are its row in gauge_facts/picture_table.h; slot 0 holds pure black,
// which every element of this gauge draws as see-through.

#include <cmath>
#include <initializer_list>

#include "pictures.h"

namespace artwork {{
namespace {{

constexpr Rgb FACE{{24, 28, 32}};
constexpr Rgb RIM{{170, 170, 170}};
constexpr Rgb MARK{{204, 204, 204}};
constexpr Rgb STEEL{{230, 230, 230}};
constexpr Rgb LAMP{{255, 176, 0}};

// A picture of the table's size, every pixel see-through, with `colours`
// in slots 1 onward and white in the slots no pixel uses.
IndexedImage blank(const gauge_pictures::Picture& p, std::initializer_list<Rgb> colours) {{
    IndexedImage image(p.width, p.height);
    image.palette.fill(Rgb{{255, 255, 255}});
    image.palette[0] = Rgb{{0, 0, 0}};
    std::size_t slot = 1;
    for (const Rgb& c : colours) {{
        image.palette[slot++] = c;
    }}
    return image;
}}

// Every pixel whose centre lies within `radius` of (cx, cy) set to `slot`.
void disc(IndexedImage& image, double cx, double cy, double radius, std::uint8_t slot) {{
    for (int y = 0; y < image.height; ++y) {{
        for (int x = 0; x < image.width; ++x) {{
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) {{
                image.at(x, y) = slot;
            }}
        }}
    }}
}}

}} // namespace

// The face: a disc with a rim and a mark at twelve o'clock; see-through
// outside it.
IndexedImage {face_routine}() {{
    const gauge_pictures::Picture& p = gauge_pictures::{face_constant};
    IndexedImage image = blank(p, {{FACE, RIM, MARK}});
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    const double radius = std::fmin(cx, cy) - 1;
    disc(image, cx, cy, radius, 2);
    disc(image, cx, cy, radius - 1, 1);
    for (int y = int(cy - radius) + 2; y < int(cy - radius) + 8; ++y) {{
        image.at(int(cx), y) = 3;
    }}
    return image;
}}
""".format(n=plan.name, display=plan.display, face_routine=face.routine,
           face_constant=face.constant))
    for k in range(len(plan.needles)):
        p = plan.needle_picture(k)
        parts.append("""
// A needle pointing to the right of its pivot: a hub and a shaft.
IndexedImage {routine}() {{
    const gauge_pictures::Picture& p = gauge_pictures::{constant};
    IndexedImage image = blank(p, {{STEEL}});
    disc(image, p.pivot_x + 0.5, p.pivot_y + 0.5, 3.5, 1);
    for (int x = p.pivot_x; x < p.width - 1; ++x) {{
        image.at(x, p.pivot_y - 1) = image.at(x, p.pivot_y + 1) = 1;
    }}
    for (int x = p.pivot_x; x < p.width; ++x) {{
        image.at(x, p.pivot_y) = 1;
    }}
    return image;
}}
""".format(routine=p.routine, constant=p.constant))
    for k in range(len(plan.icons)):
        p = plan.icon_picture(k)
        parts.append("""
// A round lamp, see-through at its corners.
IndexedImage {routine}() {{
    const gauge_pictures::Picture& p = gauge_pictures::{constant};
    IndexedImage image = blank(p, {{LAMP}});
    disc(image, p.width / 2.0, p.height / 2.0, p.width / 2.0, 1);
    return image;
}}
""".format(routine=p.routine, constant=p.constant))
    parts.append("\n} // namespace artwork\n")
    return "".join(parts)
