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

# Offsets in the records, as the gauge libraries lay them out.
LINKAGE_KIND, LINKAGE_GAUGES = 0, 24
HEADER_VERSION, HEADER_NAME, HEADER_ROOT_REF, HEADER_UPDATE = 0x00, 0x04, 0x08, 0x18
ELEMENT_KIND, ELEMENT_BITMAP, ELEMENT_CHILDREN = 0x00, 0x04, 0x28
NEEDLE_SCALE_TABLE, NEEDLE_SCALE_ROWS = 0x70, 0x74
SCALE_ROW_BYTES, SCALE_ROW_VALUE = 24, 8
STATIC_IMAGE_BYTES = 80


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
            if self.u32(at + ELEMENT_KIND) == 1 and self.u32(at + NEEDLE_SCALE_ROWS) >= 2:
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


def linkage_past_image(lib):
    symbols = lib.pe.DIRECTORY_ENTRY_EXPORT.struct
    functions = lib.offset(symbols.AddressOfFunctions)
    for i in range(symbols.NumberOfFunctions):
        if lib.pe.DIRECTORY_ENTRY_EXPORT.symbols[i].name == b"Linkage":
            struct.pack_into("<I", lib.data, functions + 4 * i, lib.pe.OPTIONAL_HEADER.SizeOfImage)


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


# ------------------------------------------------------------------ the table

# How each run must end: the exit statuses of gaugeview (a frame, --info, a
# scenario with clicks, a panel window) and of gauinfo. None: the run is not
# made for this row.
Expect = collections.namedtuple("Expect", "frame info scenario panel gauinfo")
REFUSED = Expect(frame=2, info=2, scenario=2, panel=1, gauinfo=1)
ACCEPTED = Expect(frame=0, info=0, scenario=0, panel=0, gauinfo=0)

Row = collections.namedtuple("Row", "name library damage expect")

TABLE = [
    Row("import_table_read_only", "Vexlo", import_table_read_only, REFUSED),
    Row("root_in_headers", "Vexlo", root_in_headers, REFUSED),
    Row("resource_past_image", "Vexlo", resource_past_image, REFUSED),
    Row("linkage_past_image", "ferrow_LE_lights", linkage_past_image, REFUSED),
    Row("module_kind_0x14", "ferrow_LE_lights", module_kind_0x14, REFUSED),
    Row("version_609", "ferrow_LE_lights", version_609, REFUSED),
    Row("update_routine_in_data", "Vexlo", update_routine_in_data, REFUSED),
    Row("unknown_element_kind", "Vexlo", unknown_element_kind, REFUSED),
    Row("nan_scale_row", "Vexlo", nan_scale_row, REFUSED),
    Row("decreasing_scale_row", "Vexlo", decreasing_scale_row, REFUSED),
    Row("missing_bitmap", "Vexlo", missing_bitmap, REFUSED),
    Row("control_chars_in_name", "Vexlo", control_chars_in_name, ACCEPTED),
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
