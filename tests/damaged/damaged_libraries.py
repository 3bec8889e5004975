#!/usr/bin/python3
"""Damaged gauge libraries made from the built ones: each row of TABLE names
one damage, the library it is done to, and how every run of gaugeview and
gauinfo must end on the result.

    damaged_libraries.py <dist> <out folder>   writes <out folder>/<row>.gau for every row

A damage function gets a Lib (the library's bytes with helpers that find its
records) and changes its bytes in place.
"""
import collections
import os
import struct
import sys

import pefile

SCN_EXECUTE = 0x20000000
SCN_WRITE = 0x80000000
SCN_CODE = 0x00000020

# Offsets in the records, as the module headers lay them out (the host build
# describes them in frame_facts.json).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import frame_facts  # noqa: E402

try:
    _facts = frame_facts.load()
    _at = _facts.offset
    LINKAGE_KIND = _at("LinkageRecord", "module_kind")
    LINKAGE_GAUGES = _at("LinkageRecord", "gauges")
    HEADER_VERSION = _at("GaugeHeader", "format_version")
    HEADER_NAME = _at("GaugeHeader", "display_name")
    HEADER_ROOT_REF, HEADER_UPDATE = _at("GaugeHeader", "root_ref"), _at("GaugeHeader", "update_fn")
    HEADER_INSTALL, HEADER_DRAW = _at("GaugeHeader", "install_fn"), _at("GaugeHeader", "draw_fn")
    NEEDLE_VALUE_FN = _at("NeedleElement", "value_fn")
    MOUSE_RECT_BYTES, MOUSE_ROLE = _facts.size("MouseRect"), _at("MouseRect", "role")
    MOUSE_POINTER, MOUSE_CLICK_FN = _at("MouseRect", "pointer_shape"), _at("MouseRect", "click_fn")
    ELEMENT_KIND, ELEMENT_BITMAP = _at("ElementHeader", "kind"), _at("ElementHeader", "bitmap_id")
    ELEMENT_CHILDREN = _at("ElementHeader", "children")
    NEEDLE_SCALE_TABLE = _at("NeedleElement", "scale_table")
    NEEDLE_SCALE_ROWS = _at("NeedleElement", "scale_rows")
    SCALE_ROW_BYTES = _facts.size("NonlinearityPoint")
    SCALE_ROW_VALUE = _at("NonlinearityPoint", "value")
    STATIC_IMAGE_BYTES = _facts.size("StaticImageElement")
    ELEMENT_NEEDLE, RECT_PARENT = _facts.code("ELEMENT_NEEDLE"), _facts.code("RECT_PARENT")
    RECT_CHILD, NO_POINTER = _facts.code("RECT_CHILD"), _facts.code("NO_POINTER")
except frame_facts.FactsMissing as problem:
    sys.exit(f"damaged_libraries.py: {problem}")

class Lib:
    """One library's bytes and where its records lie."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = bytearray(f.read())
        self.pe = pefile.PE(data=bytes(self.data), fast_load=False)
        self.base = self.pe.OPTIONAL_HEADER.ImageBase

    # --- addresses
    def offset(self, rva):
        return self.pe.get_offset_from_rva(rva)

    def rva(self, va):
        return va - self.base

    def u32(self, rva):
        return struct.unpack_from("<I", self.data, self.offset(rva))[0]

    def set_u32(self, rva, value):
        struct.pack_into("<I", self.data, self.offset(rva), value & 0xFFFFFFFF)

    def set_f64(self, rva, value):
        struct.pack_into("<d", self.data, self.offset(rva), value)

    def f64(self, rva):
        return struct.unpack_from("<d", self.data, self.offset(rva))[0]

    # --- records
    def export(self, name):
        for symbol in self.pe.DIRECTORY_ENTRY_EXPORT.symbols:
            if symbol.name == name.encode():
                return symbol.address
        raise KeyError(name)

    def linkage(self):
        return self.export("Linkage")

    def header(self):
        return self.rva(self.u32(self.linkage() + LINKAGE_GAUGES))

    def root_ref(self):
        return self.rva(self.u32(self.header() + HEADER_ROOT_REF))

    def root(self):
        return self.rva(self.u32(self.root_ref()))

    def elements(self):
        """Every element's RVA, depth first, the root first."""
        out = []

        def walk(at):
            out.append(at)
            children = self.u32(at + ELEMENT_CHILDREN)
            if children == 0:
                return
            slot = self.rva(children)
            while self.u32(slot) != 0:
                walk(self.rva(self.u32(slot)))
                slot += 4

        walk(self.root())
        return out

    def needle_with_table(self):
        for at in self.elements():
            if (self.u32(at + ELEMENT_KIND) == ELEMENT_NEEDLE
                    and self.u32(at + NEEDLE_SCALE_ROWS) >= 2):
                return at
        raise LookupError("no needle with a scale table")

    def section(self, name=None, rva=None):
        for s in self.pe.sections:
            if name is not None and s.Name.rstrip(b"\0") == name.encode():
                return s
            if rva is not None and s.VirtualAddress <= rva < s.VirtualAddress + max(
                    s.Misc_VirtualSize, s.SizeOfRawData):
                return s
        raise LookupError(name or hex(rva))

    def set_section_flags(self, section, flags):
        struct.pack_into("<I", self.data, section.get_file_offset() + 36, flags)

    def header_slack(self):
        """An RVA in the headers' page past the section table, free to write."""
        last = self.pe.sections[-1].get_file_offset() + 40
        return (last + 15) // 16 * 16 + 0x40

    def routine(self, field):
        """RVA of the gauge routine whose address the header holds at `field`."""
        return self.rva(self.u32(self.header() + field))

    def value_routine(self):
        return self.rva(self.u32(self.needle_with_table() + NEEDLE_VALUE_FN))

    def mouse_function(self):
        """RVA of the mouse function of the first child of the mouse list,
        found as the one parent entry followed by a child in the data."""
        data = self.section(".data")
        start = data.VirtualAddress
        for at in range(start, start + data.Misc_VirtualSize - 2 * MOUSE_RECT_BYTES, 4):
            if (self.u32(at + MOUSE_ROLE) == RECT_PARENT
                    and self.u32(at + MOUSE_POINTER) == NO_POINTER & 0xFFFFFFFF
                    and self.u32(at + MOUSE_RECT_BYTES + MOUSE_ROLE) == RECT_CHILD):
                return self.rva(self.u32(at + MOUSE_RECT_BYTES + MOUSE_CLICK_FN))
        raise LookupError("no mouse list")

    def patch_code(self, rva, code):
        """Writes `code` over the bytes at `rva`, and drops the base
        relocations that would otherwise change them when the loader moves
        the library."""
        at = self.offset(rva)
        self.data[at:at + len(code)] = code
        for block in getattr(self.pe, "DIRECTORY_ENTRY_BASERELOC", []):
            for entry in block.entries:
                if entry.type != 0 and rva - 4 < entry.rva < rva + len(code):
                    struct.pack_into("<H", self.data, entry.struct.get_file_offset(), 0)

    def bitmap_entry(self, bitmap_id):
        """File offset of the data entry of bitmap resource `bitmap_id`."""
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if kind.id != 2:
                continue
            for entry in kind.directory.entries:
                if entry.id == bitmap_id:
                    return entry.directory.entries[0].data.struct.get_file_offset()
        raise LookupError(hex(bitmap_id))


# ------------------------------------------------------------------ damages

def import_table_read_only(lib):
    s = lib.section(rva=lib.export("ImportTable"))
    lib.set_section_flags(s, s.Characteristics & ~SCN_WRITE)


def root_in_headers(lib):
    at = lib.header_slack()
    lib.data[at:at + STATIC_IMAGE_BYTES] = lib.data[lib.offset(lib.root()):][:STATIC_IMAGE_BYTES]
    lib.set_u32(lib.root_ref(), lib.base + at)


def resource_past_image(lib):
    entry = lib.bitmap_entry(0x1000)
    struct.pack_into("<II", lib.data, entry, lib.pe.OPTIONAL_HEADER.SizeOfImage - 0x100, 0x10000)


def module_kind_0x14(lib):
    lib.set_u32(lib.linkage() + LINKAGE_KIND, 0x14)


def version_609(lib):
    lib.set_u32(lib.header() + HEADER_VERSION, 609)


def update_routine_in_data(lib):
    lib.set_u32(lib.header() + HEADER_UPDATE, lib.base + lib.section(".data").VirtualAddress)


def unknown_element_kind(lib):
    lib.set_u32(lib.elements()[-1] + ELEMENT_KIND, 7)


def nan_scale_row(lib):
    table = lib.rva(lib.u32(lib.needle_with_table() + NEEDLE_SCALE_TABLE))
    lib.set_f64(table + SCALE_ROW_BYTES + SCALE_ROW_VALUE, float("nan"))


def decreasing_scale_row(lib):
    table = lib.rva(lib.u32(lib.needle_with_table() + NEEDLE_SCALE_TABLE))
    first = lib.f64(table + SCALE_ROW_VALUE)
    lib.set_f64(table + SCALE_ROW_BYTES + SCALE_ROW_VALUE, first - 1.0)


def missing_bitmap(lib):
    lib.set_u32(lib.elements()[-1] + ELEMENT_BITMAP, 0x2FFF)


def control_chars_in_name(lib):
    name = lib.offset(lib.rva(lib.u32(lib.header() + HEADER_NAME)))
    text = b"\x1b[31mred\x07\xe9"
    lib.data[name:name + len(text)] = text


def move_export_past_image(lib, name):
    symbols = lib.pe.DIRECTORY_ENTRY_EXPORT.struct
    functions = lib.offset(symbols.AddressOfFunctions)
    for i in range(symbols.NumberOfFunctions):
        if lib.pe.DIRECTORY_ENTRY_EXPORT.symbols[i].name == name:
            struct.pack_into("<I", lib.data, functions + 4 * i, lib.pe.OPTIONAL_HEADER.SizeOfImage)


def linkage_past_image(lib):
    move_export_past_image(lib, b"Linkage")


def control_chars_in_export_past_image(lib):
    """An export past the image, named with an escape sequence: the refusal
    names it escaped."""
    move_export_past_image(lib, b"ImportTable")
    symbol = [s for s in lib.pe.DIRECTORY_ENTRY_EXPORT.symbols if s.name == b"ImportTable"][0]
    lib.data[symbol.name_offset:symbol.name_offset + 4] = b"\x1b[2J"


def export_functions_past_image(lib):
    directory = lib.pe.DIRECTORY_ENTRY_EXPORT.struct
    struct.pack_into("<I", lib.data, directory.get_file_offset() + 28, 0x7FFF0000)


def a_million_export_names(lib):
    directory = lib.pe.DIRECTORY_ENTRY_EXPORT.struct
    struct.pack_into("<I", lib.data, directory.get_file_offset() + 24, 1 << 20)


def overlapping_sections(lib):
    text, data = lib.section(".text"), lib.section(".data")
    struct.pack_into("<I", lib.data, data.get_file_offset() + 12, text.VirtualAddress)


def entry_point_in_data(lib):
    entry = lib.pe.OPTIONAL_HEADER.get_file_offset() + 16
    struct.pack_into("<I", lib.data, entry, lib.section(".data").VirtualAddress)


def section_alignment_0x1100(lib):
    struct.pack_into("<I", lib.data, lib.pe.OPTIONAL_HEADER.get_file_offset() + 32, 0x1100)


def section_off_its_page(lib):
    """.rdata moved 0x100 bytes down, off its page but clear of .data."""
    s = lib.section(".rdata")
    struct.pack_into("<I", lib.data, s.get_file_offset() + 12, s.VirtualAddress - 0x100)


def image_of_a_gigabyte(lib):
    struct.pack_into("<I", lib.data, lib.pe.OPTIONAL_HEADER.get_file_offset() + 56, 1 << 30)


def entry_code_not_in_file(lib):
    """.text holds no raw data: the loader gives zeros where the entry routine is."""
    struct.pack_into("<I", lib.data, lib.section(".text").get_file_offset() + 16, 0)


def records_past_virtual_size(lib):
    """.data ends before its elements, which the panel writes into."""
    s = lib.section(".data")
    last = lib.elements()[-1]
    struct.pack_into("<I", lib.data, s.get_file_offset() + 8, last - s.VirtualAddress)


def name_past_virtual_size_unterminated(lib):
    """.rdata cut to 4 bytes, and its raw data past the name's first four
    filled with letters: the loader maps the raw data past the virtual
    size, so the name has no end within the 256 bytes allowed."""
    s = lib.section(".rdata")
    name = lib.offset(lib.rva(lib.u32(lib.header() + HEADER_NAME)))
    end = s.PointerToRawData + s.SizeOfRawData
    lib.data[name + 4:end] = b"A" * (end - name - 4)
    struct.pack_into("<I", lib.data, s.get_file_offset() + 8, 4)


def children_in_section_padding(lib):
    """The root's children array moved past .data's raw data, into the rest
    of its page, where the loaded image holds zeros: an empty array."""
    s = lib.section(".data")
    lib.set_u32(lib.root() + ELEMENT_CHILDREN, lib.base + s.VirtualAddress + 0xF00)


def version_signature(lib):
    """The version resource's fixed file information with a wrong signature."""
    for kind in lib.pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == 16:
            data = kind.directory.entries[0].directory.entries[0].data.struct
            at = lib.offset(data.OffsetToData)
            signature = lib.data.index(struct.pack("<I", 0xFEEF04BD), at, at + data.Size)
            struct.pack_into("<I", lib.data, signature, 0x12345678)
            return
    raise LookupError("no version resource")


# ------------------------------------------------------------------ code faults
# The gauge's own code, overwritten where the panel calls it: the routine
# faults, breaks the calling convention, or never returns.

INT3 = b"\xcc"
UD2 = b"\x0f\x0b"
DIVIDE_BY_ZERO = b"\x31\xc9\xf7\xf1"  # xor ecx, ecx; div ecx
ENDLESS_LOOP = b"\xeb\xfe"  # jmp $
RECURSION = b"\xe8\xfb\xff\xff\xff"  # call $
RET_12 = b"\xc2\x0c\x00"
EIGHT_FPU_PUSHES = b"\xd9\xe8" * 8 + b"\xc3"  # fld1 x 8; ret
TWO_RESULTS = b"\xd9\xe8\xd9\xe8\xc2\x04\x00"  # fld1; fld1; ret 4
RET_WITHOUT_ARGUMENT = b"\xd9\xe8\xc3"  # fld1; ret (ret 4 is due)


def write_to_headers(rva):
    """Code at `rva` that writes to the library's first page (its headers,
    read-only), wherever the library is loaded: call $+5; pop eax;
    mov dword [eax - (rva + 5)], 0."""
    return b"\xe8\x00\x00\x00\x00\x58\xc7\x80" + struct.pack("<iI", -(rva + 5), 0)


def code_at(where, code):
    """A damage writing `code` (bytes, or a function of the RVA) where
    `where(lib)` says."""
    def damage(lib):
        rva = where(lib)
        lib.patch_code(rva, code(rva) if callable(code) else code)
    return damage


def update_routine(lib):
    return lib.routine(HEADER_UPDATE)


def draw_routine(lib):
    return lib.routine(HEADER_DRAW)


def entry_routine(lib):
    return lib.pe.OPTIONAL_HEADER.AddressOfEntryPoint


def update_is_install(lib):
    """The update routine's pointer moved to the install routine, which
    removes an argument that update is not given."""
    lib.set_u32(lib.header() + HEADER_UPDATE, lib.u32(lib.header() + HEADER_INSTALL))


def update_enters_mid_instruction(lib):
    """The update routine's pointer moved 0x40 bytes back, into the middle of
    an instruction of the routine before it: what runs there leaves through
    a frame it never made (once, from the panel's own frames, this returned
    into the panel's code and hung it)."""
    at = lib.header() + HEADER_UPDATE
    lib.set_u32(at, lib.u32(at) - 0x40)


def tls_directory_past_image(lib):
    tls = lib.pe.OPTIONAL_HEADER.get_file_offset() + 96 + 9 * 8
    struct.pack_into("<II", lib.data, tls, 0xFFFFFFF4, 0)


def tls_index_in_headers(lib):
    at = lib.header_slack()
    struct.pack_into("<IIIIII", lib.data, at, 0, 0, lib.base, 0, 0, 0)
    tls = lib.pe.OPTIONAL_HEADER.get_file_offset() + 96 + 9 * 8
    struct.pack_into("<II", lib.data, tls, at, 24)


def data_section_unreadable(lib):
    s = lib.section(".data")
    lib.set_section_flags(s, s.Characteristics & ~0x40000000)


def section_over_headers(lib):
    s = lib.section(".rdata")
    struct.pack_into("<I", lib.data, s.get_file_offset() + 12, 0)


# ------------------------------------------------------------------ the table

# How each run must end: the exit statuses of gaugeview (a frame, --info, a
# scenario with clicks, a panel window) and of gauinfo. None: the run is not
# made for this row.
Expect = collections.namedtuple("Expect", "frame info scenario panel gauinfo")
REFUSED = Expect(frame=2, info=2, scenario=2, panel=1, gauinfo=1)
ACCEPTED = Expect(frame=0, info=0, scenario=0, panel=0, gauinfo=0)
# The records are sound, so gauinfo, which runs no code, accepts the library.
CODE_FAULT = Expect(frame=2, info=2, scenario=2, panel=1, gauinfo=0)
# Only a click reaches a mouse function.
CLICK_FAULT = Expect(frame=0, info=0, scenario=2, panel=0, gauinfo=0)
# An entry routine that never returns holds the Windows loader of its gauge
# host: that host is ended, and a panel window is drawn again without the
# library, its other gauges drawn.
LOADER_HANG = Expect(frame=2, info=2, scenario=2, panel=1, gauinfo=0)

Row = collections.namedtuple("Row", "name library damage expect")

TABLE = [
    Row("import_table_read_only", "Vexlo", import_table_read_only, REFUSED),
    Row("root_in_headers", "Vexlo", root_in_headers, REFUSED),
    Row("resource_past_image", "Vexlo", resource_past_image, REFUSED),
    Row("linkage_past_image", "ferrow_LE_lights", linkage_past_image, REFUSED),
    Row("control_chars_in_export_past_image", "ferrow_LE_lights",
        control_chars_in_export_past_image, REFUSED),
    Row("module_kind_0x14", "ferrow_LE_lights", module_kind_0x14, REFUSED),
    Row("version_609", "ferrow_LE_lights", version_609, REFUSED),
    Row("update_routine_in_data", "Vexlo", update_routine_in_data, REFUSED),
    Row("unknown_element_kind", "Vexlo", unknown_element_kind, REFUSED),
    Row("nan_scale_row", "Vexlo", nan_scale_row, REFUSED),
    Row("decreasing_scale_row", "Vexlo", decreasing_scale_row, REFUSED),
    Row("missing_bitmap", "Vexlo", missing_bitmap, REFUSED),
    Row("control_chars_in_name", "Vexlo", control_chars_in_name, ACCEPTED),
    Row("tls_directory_past_image", "ferrow_LE_lights", tls_directory_past_image, REFUSED),
    Row("tls_index_in_headers", "Vexlo", tls_index_in_headers, REFUSED),
    Row("data_section_unreadable", "ferrow_LE_lights", data_section_unreadable, REFUSED),
    Row("section_over_headers", "Vexlo", section_over_headers, REFUSED),
    Row("section_alignment_0x1100", "ferrow_LE_lights", section_alignment_0x1100, REFUSED),
    Row("section_off_its_page", "Vexlo", section_off_its_page, REFUSED),
    Row("image_of_a_gigabyte", "Ostrel_PedestalLights", image_of_a_gigabyte, REFUSED),
    Row("entry_code_not_in_file", "Vexlo", entry_code_not_in_file, REFUSED),
    Row("records_past_virtual_size", "ferrow_LE_lights", records_past_virtual_size, REFUSED),
    Row("name_past_virtual_size_unterminated", "Ostrel_PedestalLights",
        name_past_virtual_size_unterminated, REFUSED),
    Row("children_in_section_padding", "Vexlo", children_in_section_padding, ACCEPTED),
    Row("version_signature", "Vexlo", version_signature, REFUSED),
    Row("update_int3", "Vexlo", code_at(update_routine, INT3), CODE_FAULT),
    Row("update_ud2", "ferrow_LE_lights", code_at(update_routine, UD2), CODE_FAULT),
    Row("update_divides_by_zero", "Vexlo", code_at(update_routine, DIVIDE_BY_ZERO), CODE_FAULT),
    Row("update_endless_loop", "Vexlo", code_at(update_routine, ENDLESS_LOOP), CODE_FAULT),
    Row("update_runaway_recursion", "Ostrel_PedestalLights", code_at(update_routine, RECURSION),
        CODE_FAULT),
    Row("update_writes_headers", "Vexlo", code_at(update_routine, write_to_headers), CODE_FAULT),
    Row("update_ret_12", "Vexlo", code_at(update_routine, RET_12), CODE_FAULT),
    Row("update_is_install", "ferrow_LE_lights", update_is_install, CODE_FAULT),
    Row("update_enters_mid_instruction", "Ostrel_PedestalLights", update_enters_mid_instruction,
        CODE_FAULT),
    Row("draw_eight_fpu_pushes", "Vexlo", code_at(draw_routine, EIGHT_FPU_PUSHES), CODE_FAULT),
    Row("value_routine_two_results", "Vexlo", code_at(Lib.value_routine, TWO_RESULTS), CODE_FAULT),
    Row("value_routine_keeps_argument", "Vexlo", code_at(Lib.value_routine, RET_WITHOUT_ARGUMENT),
        CODE_FAULT),
    Row("value_routine_loop", "Vexlo", code_at(Lib.value_routine, ENDLESS_LOOP), CODE_FAULT),
    Row("mouse_function_int3", "Vexlo", code_at(Lib.mouse_function, INT3), CLICK_FAULT),
    Row("entry_routine_int3", "Vexlo", code_at(entry_routine, INT3), CODE_FAULT),
    Row("entry_routine_loop", "ferrow_LE_lights", code_at(entry_routine, ENDLESS_LOOP),
        LOADER_HANG),
]


def write(row, dist, path):
    """Writes the row's damaged library to `path`."""
    lib = Lib(os.path.join(dist, row.library + ".gau"))
    row.damage(lib)
    with open(path, "wb") as f:
        f.write(lib.data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    os.makedirs(sys.argv[2], exist_ok=True)
    for row in TABLE:
        write(row, sys.argv[1], os.path.join(sys.argv[2], row.name + ".gau"))
