#!/usr/bin/python3
"""Refuses a gauge library whose records and bitmap resources disagree.

    check-gau-bitmaps.py <library.gau> <frame_facts.json> <picture table>

Run by the build right after a library is linked. It follows the library's
records as the panel system does (Linkage, the gauge header, gauge_root, the
element tree through each element's children) and collects every bitmap id
an element names; the library's bitmap resources must be exactly those ids.
A bitmap named by an element and absent from the resources would fail only
when a panel loads the gauge; a resource no element names is a picture the
library carries for nothing. Either is reported with the library, the
element or the picture table's entry, and the library is removed so that no
build goes on with it. The records' offsets come from frame_facts.json, the
host build's description of frame/gauge_records.h.
"""
import json
import os
import re
import sys

import pefile

RT_BITMAP = 2
# No gauge of ours is deeper or wider than this; a loop in the records ends here.
MAX_ELEMENTS = 256


class Refused(Exception):
    pass


def words(pe, va, count):
    data = pe.get_data(va - pe.OPTIONAL_HEADER.ImageBase, 4 * count)
    return [int.from_bytes(data[i:i + 4], "little") for i in range(0, 4 * count, 4)]


def word(pe, va):
    return words(pe, va, 1)[0]


def element_bitmaps(pe, facts):
    """[(element number, kind, bitmap id)] in the order the tree lists them."""
    records, codes = facts["records"], facts["codes"]
    directory = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    symbols = directory.symbols if directory else []
    exports = {e.name.decode("latin-1"): e.address for e in symbols if e.name}
    if "Linkage" not in exports:
        raise Refused("it exports no Linkage record")
    linkage = pe.OPTIONAL_HEADER.ImageBase + exports["Linkage"]
    kinds = {codes["ELEMENT_STATIC_IMAGE"]: "static image", codes["ELEMENT_NEEDLE"]: "needle",
             codes["ELEMENT_ICON"]: "icon"}
    found = []
    gauge_at = linkage + records["LinkageRecord"]["gauges"]
    while word(pe, gauge_at):
        header = word(pe, gauge_at)
        root = word(pe, word(pe, header + records["GaugeHeader"]["root_ref"]))
        pending = [root]
        while pending and len(found) < MAX_ELEMENTS:
            element = pending.pop(0)
            kind = word(pe, element + records["ElementHeader"]["kind"])
            bitmap = word(pe, element + records["ElementHeader"]["bitmap_id"])
            found.append((len(found), kinds.get(kind, "kind %d" % kind), bitmap))
            children = word(pe, element + records["ElementHeader"]["children"])
            while children and word(pe, children):
                pending.append(word(pe, children))
                children += 4
        gauge_at += 4
    return found


def resource_ids(pe):
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return []
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == RT_BITMAP:
            return [entry.id for entry in kind.directory.entries]
    return []


def table_entries(table, library):
    """{id: (line number, entry name, file)} of the library's rows of the picture table."""
    rows = {}
    pattern = re.compile(r'^inline constexpr Picture (\w+) *= *\{"([^"]+)", (0x[0-9A-Fa-f]+), "([^"]*)"')
    with open(table, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = pattern.match(line)
            if m and m.group(2) == library:
                rows[int(m.group(3), 16)] = (number, m.group(1), m.group(4))
    return rows


def check(path, facts_path, table):
    name = os.path.basename(path)
    with open(facts_path, encoding="utf-8") as f:
        facts = json.load(f)
    pe = pefile.PE(path)
    used = element_bitmaps(pe, facts)
    held = resource_ids(pe)
    rows = table_entries(table, name)
    shown_table = os.path.join("gauge_facts", os.path.basename(table))
    problems = []
    for number, kind, bitmap in used:
        if bitmap not in held:
            problems.append("%s: element %d (%s) names bitmap 0x%04X, which the library's "
                            "resources do not hold (they hold %s)"
                            % (name, number, kind, bitmap,
                               ", ".join("0x%04X" % i for i in held) or "none"))
    named = {bitmap for _, _, bitmap in used}
    for bitmap in held:
        if bitmap not in named:
            row = rows.get(bitmap)
            where = " (%s:%d: %s, %s)" % (shown_table, row[0], row[1], row[2]) if row else ""
            problems.append("%s: bitmap resource 0x%04X%s is named by no element"
                            % (name, bitmap, where))
    return problems


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    path, facts, table = sys.argv[1:4]
    try:
        problems = check(path, facts, table)
    except (Refused, pefile.PEFormatError, OSError, KeyError, ValueError) as e:
        problems = ["%s: cannot follow its records: %s" % (os.path.basename(path), e)]
    if not problems:
        return 0
    for p in problems:
        print("check-gau-bitmaps: " + p, file=sys.stderr)
    os.remove(path)
    return 1


if __name__ == "__main__":
    sys.exit(main())
