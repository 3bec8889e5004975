#!/usr/bin/python3
"""Counts the instructions the radar altimeter's shipped library spends in one
update pass, by running the file's own bytes in an emulated 32-bit x86.

    gau_cost.py [--quiet-max N] [--firing-max N] [file.gau]   (default dist/Vexlo.gau)

The library is mapped at its image base the way the Windows loader would (it
has no imports and is built without relocation needs at that base), its
Linkage and ImportTable are found among its exports, and a small panel of our
own takes the panel system's part: a service table of stub routines (each pops
its arguments, as the panel's services do), an update_elements that writes the
simulator values into each needle's source and calls the needle's value_fn in
list order, and clicks that follow the one click rule of every panel of ours.
The records' offsets, the tokens, the mouse bits and the service table's slots
are read from the host build's description of the module headers
(build/host/frame_facts.json, or the file --facts or GAUGE_FRAME_FACTS names).

Only instructions inside the library's image are counted, each for the routine
the panel called, for the whole pass as the panel runs it: the update routine
(the alert test and the forwarding to update_elements), the three value
callbacks, and the draw routine, each with whatever it calls inside the
library. Three passes are measured at the steady state of the
callbacks (the height uses the ground elevation of the pass before):

    quiet   disarmed, 150 m over 10 m of ground
    armed   armed, decision height 200 ft, the stored height above it
    firing  armed, the stored height 50 m (164 ft): the alert fires

Each pass's results are checked (the callbacks' values, the one key event, the
lamps), so a file that runs but computes wrongly fails here as well. The exit
status is 0 when the figures meet the targets, 1 when they do not and 2 when
the file cannot be measured (missing, not a gauge library, a fault or a call
the panel does not offer) or the description is missing.
"""

import argparse
import os
import struct
import sys
import types

try:
    import pefile
    import unicorn
    from unicorn import x86_const as X
except ImportError as missing:  # pragma: no cover - depends on the machine
    sys.exit(f"gau_cost.py: {missing}; needs Debian's python3-unicorn and python3-pefile "
             "(run it with /usr/bin/python3)")

# The records' offsets, the panel's numbers and the service table come from
# the host build's description of the module headers.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_facts  # noqa: E402



def layout(facts):
    """The offsets and numbers this panel uses, under the names it uses them."""
    o, c = facts.offset, facts.code
    needle_fns = {c("ALTITUDE_TOKEN"): "radar_altitude_fn",
                  c("GROUND_ELEVATION_TOKEN"): "ground_elevation_fn",
                  c("NO_TOKEN"): "decision_height_fn"}
    return types.SimpleNamespace(
        MODULE_KIND=c("MODULE_KIND"), PANEL_SERVICES_ID=c("PANEL_SERVICES_ID"),
        ALTITUDE_TOKEN=c("ALTITUDE_TOKEN"), GROUND_TOKEN=c("GROUND_ELEVATION_TOKEN"),
        ALERT_KEY_EVENT=c("VEXLO_ALERT_KEY_EVENT"), NOT_DRAWN=c("NOT_DRAWN"),
        ELEMENT_NEEDLE=c("ELEMENT_NEEDLE"), ELEMENT_ICON=c("ELEMENT_ICON"),
        RECT_END_OF_LIST=c("RECT_END_OF_LIST"), RECT_PARENT=c("RECT_PARENT"),
        RECT_CHILD=c("RECT_CHILD"), RECT_END_OF_PARENT=c("RECT_END_OF_PARENT"),
        LEFT_CLICK=c("MOUSE_LEFT_PRESS"),
        ORANGE_LAMP_BITMAP=c("VEXLO_ORANGE_LAMP_BITMAP"),
        GREEN_LAMP_BITMAP=c("VEXLO_GREEN_LAMP_BITMAP"),
        CHILDREN_LIMIT=c("CHILDREN_LIMIT"), MOUSE_ENTRIES_LIMIT=c("MOUSE_ENTRIES_LIMIT"),
        LINKAGE_GAUGES=o("LinkageRecord", "gauges"),
        IMPORT_SUPPLIED=o("ImportEntry", "supplied"),
        GAUGE_ROOT_REF=o("GaugeHeader", "root_ref"), GAUGE_INSTALL=o("GaugeHeader", "install_fn"),
        GAUGE_UPDATE=o("GaugeHeader", "update_fn"), GAUGE_DRAW=o("GaugeHeader", "draw_fn"),
        ELEMENT_KIND=o("ElementHeader", "kind"), ELEMENT_BITMAP=o("ElementHeader", "bitmap_id"),
        ELEMENT_CHILDREN=o("ElementHeader", "children"),
        ELEMENT_FLAGS=o("ElementHeader", "image_flags"),
        NEEDLE_SOURCE=o("NeedleElement", "source"), NEEDLE_VALUE_FN=o("NeedleElement", "value_fn"),
        VAR_VALUE=o("ModuleVar", "value"),
        IMAGE_REF=o("StaticImageElement", "image_ref"),
        DIAL_SIZE=(c("VEXLO_DIAL_WIDTH"), c("VEXLO_DIAL_HEIGHT")),
        RECT_SIZE=facts.size("MouseRect"),
        RECT_FIELDS=[o("MouseRect", f) for f in
                     ("role", "box_x", "box_y", "box_width", "box_height", "event_mask",
                      "click_fn")],
        SERVICES={offset: (name, args) for offset, name, args in facts.services},
        UPDATE_ELEMENTS=next(offset for offset, name, _ in facts.services
                             if name == "update_elements"),
        SERVICE_TABLE_SIZE=facts.service_table_size,
        # The routine each needle's value_fn is, by the needle's token.
        CALLBACKS=needle_fns)


ROUTINES = ["update", "radar_altitude_fn", "ground_elevation_fn", "decision_height_fn", "draw"]

# The panel's own memory: service table, stubs, its code and data, and then the
# stack, at the first of these places that the library does not take.
PANEL_PLACES = (0x10000000, 0x30000000, 0x50000000)
PANEL_SIZE = 0x10000
STACK_OFFSET = 0x80000
STACK_SIZE = 0x10000
STEP_LIMIT = 100000  # instructions; a routine that runs longer counts as hung

# x87 control word the gauge finds in the simulator: all exceptions masked,
# 53-bit precision, round to nearest. Bits 10-11 choose the rounding mode.
WINDOWS_FPU_CONTROL = 0x027F
ROUNDING_MODES = {"to nearest": 0, "down": 1, "up": 2, "toward zero": 3}


class Unmeasurable(Exception):
    """The file cannot be run as a gauge library; the message says why."""


def u32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


class Panel:
    """The library mapped in an emulated machine, with the panel's side around it."""

    def __init__(self, path, facts):
        self.path = path
        self.k = layout(facts)
        try:
            pe = pefile.PE(path, fast_load=True)
            pe.parse_data_directories(directories=[
                pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"],
                pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
        except FileNotFoundError:
            raise Unmeasurable("no such file (run ./build.sh)") from None
        except (OSError, pefile.PEFormatError) as error:
            raise Unmeasurable(f"not a readable PE library: {error}") from None
        if pe.FILE_HEADER.Machine != 0x14C:
            raise Unmeasurable(f"not a 32-bit x86 library (machine 0x{pe.FILE_HEADER.Machine:x})")
        if getattr(pe, "DIRECTORY_ENTRY_IMPORT", None):
            raise Unmeasurable("the library imports other libraries; a gauge imports nothing")
        self.base = pe.OPTIONAL_HEADER.ImageBase
        self.size = (pe.OPTIONAL_HEADER.SizeOfImage + 0xFFF) & ~0xFFF
        image = pe.get_memory_mapped_image(ImageBase=self.base)
        if len(image) > self.size:
            image = image[:self.size]
        exports = {}
        for symbol in getattr(getattr(pe, "DIRECTORY_ENTRY_EXPORT", None), "symbols", []):
            if symbol.name:
                exports[symbol.name.decode("latin-1")] = self.base + symbol.address
        for name in ("Linkage", "ImportTable"):
            if name not in exports:
                raise Unmeasurable(f"no export named {name}: not a gauge library")

        if self.base % 0x10000 or self.base + self.size > 0x80000000 or self.size > 0x4000000:
            raise Unmeasurable(f"image base 0x{self.base:x} and size 0x{self.size:x} are not "
                               "those of a 32-bit library")
        self.uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_32)
        self.uc.mem_map(self.base, self.size)
        self.uc.mem_write(self.base, bytes(image))
        self.panel = next(place for place in PANEL_PLACES
                          if not (place < self.base + self.size and
                                  self.base < place + STACK_OFFSET + STACK_SIZE))
        self.uc.mem_map(self.panel, PANEL_SIZE)
        self.uc.mem_map(self.panel + STACK_OFFSET, STACK_SIZE)
        self.stack_top = self.panel + STACK_OFFSET + STACK_SIZE - 0x100
        self.code_next = self.panel + 0x1000
        self.data_next = self.panel + 0x8000

        self.linkage = exports["Linkage"]
        self.import_table = exports["ImportTable"]
        if self.word(self.linkage) != self.k.MODULE_KIND:
            raise Unmeasurable("Linkage does not start with module kind "
                               f"0x{self.k.MODULE_KIND:x}")
        if self.word(self.import_table) != self.k.PANEL_SERVICES_ID:
            raise Unmeasurable("ImportTable does not ask for the panel services "
                               f"(0x{self.k.PANEL_SERVICES_ID:02x})")
        self.gauge = self.in_image(self.word(self.linkage + self.k.LINKAGE_GAUGES),
                                   "Linkage's first gauge")
        self.root_ref = self.in_image(self.word(self.gauge + self.k.GAUGE_ROOT_REF), "gauge_root")

        self.counting = False
        self.current = "update"
        self.counts = dict.fromkeys(ROUTINES, 0)
        self.events = {}  # panel-code address -> what to do when it runs
        self.calls = []  # (service name, arguments)
        self.failure = None
        self.sim = {}  # token -> value the panel delivers
        self.mouse_rects = self.mouse_extent = None
        self.services = self.build_service_table()
        self.needles = self.find_needles()
        self.build_update_elements()
        self.uc.mem_write(self.import_table + self.k.IMPORT_SUPPLIED, u32(self.services))
        self.uc.hook_add(unicorn.UC_HOOK_CODE, self.on_image_code, begin=self.base,
                         end=self.base + self.size - 1)
        self.uc.hook_add(unicorn.UC_HOOK_CODE, self.on_panel_code, begin=self.panel,
                         end=self.panel + PANEL_SIZE - 1)

    # ------------------------------------------------------------ memory

    def word(self, address):
        try:
            return struct.unpack("<I", self.uc.mem_read(address, 4))[0]
        except unicorn.UcError:
            raise Unmeasurable(f"a record points outside the library (0x{address:08x})") from None

    def double(self, address):
        return struct.unpack("<d", self.uc.mem_read(address, 8))[0]

    def in_image(self, address, what):
        if not self.base <= address < self.base + self.size:
            raise Unmeasurable(f"{what} (0x{address:08x}) lies outside the library")
        return address

    def code(self, machine_code):
        address = self.code_next
        self.uc.mem_write(address, machine_code)
        self.code_next += (len(machine_code) + 15) & ~15
        return address

    def data(self, size):
        address = self.data_next
        self.data_next += (size + 15) & ~15
        return address

    # ------------------------------------------------------------ the panel

    def build_service_table(self):
        table = self.data(self.k.SERVICE_TABLE_SIZE)
        for offset in range(0, self.k.SERVICE_TABLE_SIZE, 4):
            if offset in self.k.SERVICES:
                name, args = self.k.SERVICES[offset]
                stub = self.code(b"\xC2" + struct.pack("<H", 4 * args))  # ret 4*args
                self.events[stub] = ("service", name, args)
            else:
                stub = self.code(b"\xCC")
                self.events[stub] = ("unknown", f"service table entry 0x{offset:02x}", 0)
            self.uc.mem_write(table + offset, u32(stub))
        return table

    def find_needles(self):
        root = self.word(self.root_ref)
        children = self.word(root + self.k.ELEMENT_CHILDREN)
        needles, self.lamps = [], {}
        for i in range(self.k.CHILDREN_LIMIT):
            element = self.word(children + 4 * i) if children else 0
            if element == 0:
                break
            kind = self.word(element + self.k.ELEMENT_KIND)
            if kind == self.k.ELEMENT_NEEDLE:
                token = self.word(element + self.k.NEEDLE_SOURCE)
                if token not in self.k.CALLBACKS:
                    raise Unmeasurable(f"a needle reads token 0x{token:x}, not a radar altimeter's")
                needles.append((element, token))
            elif kind == self.k.ELEMENT_ICON:
                self.lamps[self.word(element + self.k.ELEMENT_BITMAP)] = element
        found = sorted(self.k.CALLBACKS[token] for _, token in needles)
        if found != sorted(self.k.CALLBACKS.values()):
            raise Unmeasurable("the dial's needles are not the radar altimeter's three "
                               f"(found: {', '.join(found) or 'none'})")
        if set(self.lamps) != {self.k.ORANGE_LAMP_BITMAP, self.k.GREEN_LAMP_BITMAP}:
            raise Unmeasurable("the dial does not carry the orange and the green lamp")
        return needles

    def build_update_elements(self):
        """update_elements: for each needle, in list order, the panel writes the
        value of its token (if it has one) and calls its value_fn."""
        body = bytearray(b"\x90")  # nop: the entry, where the root is checked
        marks = [(0, ("update_entry",))]
        self.result_slots = {}
        for element, token in self.needles:
            result = self.data(8)
            self.result_slots[self.k.CALLBACKS[token]] = result
            marks.append((len(body), ("deliver", element, self.k.CALLBACKS[token])))
            body += b"\x68" + u32(element + self.k.NEEDLE_SOURCE)  # push &needle.source
            body += b"\xFF\x15" + u32(element + self.k.NEEDLE_VALUE_FN)  # call [needle.value_fn]
            marks.append((len(body), ("returned",)))
            body += b"\xDD\x1D" + u32(result)  # fstp qword [result]
        body += b"\xC2\x04\x00"  # ret 4
        stub = self.code(bytes(body))
        for offset, event in marks:
            self.events[stub + offset] = event
        self.uc.mem_write(self.services + self.k.UPDATE_ELEMENTS, u32(stub))

    def on_image_code(self, uc, address, size, _):
        if self.counting:
            self.counts[self.current] += 1

    def on_panel_code(self, uc, address, size, _):
        event = self.events.get(address)
        if event is None:
            return
        try:
            self.panel_event(uc, event)
        except Unmeasurable as problem:
            self.failure = str(problem)
            uc.emu_stop()

    def panel_event(self, uc, event):
        esp = uc.reg_read(X.UC_X86_REG_ESP)
        kind = event[0]
        if kind == "service":
            _, name, args = event
            values = [self.word(esp + 4 + 4 * i) for i in range(args)]
            self.calls.append((name, values))
            if name == "install_elements":
                # The panel hands the root the record of its picture; 4 bytes
                # into it, the width and height are the mouse list's parent area.
                picture = self.data(16)
                self.uc.mem_write(picture + 4, struct.pack("<2i", *self.k.DIAL_SIZE))
                uc.mem_write(values[0] + self.k.IMAGE_REF, u32(picture))
            elif name == "install_mouse_rects":
                self.mouse_rects, _, self.mouse_extent = values
        elif kind == "unknown":
            self.failure = f"the library called {event[1]}, which the panel does not offer"
            uc.emu_stop()
        elif kind == "update_entry":
            self.calls.append(("update_elements", [self.word(esp + 4)]))
            if self.word(esp + 4) != self.word(self.root_ref):
                self.failure = "update_elements was handed something other than gauge_root"
                uc.emu_stop()
        elif kind == "deliver":
            _, element, name = event
            token = self.word(element + self.k.NEEDLE_SOURCE)
            if token != 0:
                uc.mem_write(element + self.k.NEEDLE_SOURCE + self.k.VAR_VALUE,
                             struct.pack("<d", self.sim.get(token, 0.0)))
            self.current = name
        elif kind == "returned":
            self.current = "update"

    def call(self, target, *args, what, fpu_control=WINDOWS_FPU_CONTROL):
        """Calls a routine of the library as the panel would (stdcall) and checks
        that it returns with the stack as it was and the x87 stack empty."""
        control = self.data(2)
        self.uc.mem_write(control, struct.pack("<H", fpu_control))
        body = b"\xDB\xE3" + b"\xD9\x2D" + u32(control)  # fninit; fldcw [control]
        for arg in reversed(args):
            body += b"\x68" + u32(arg)  # push arg
        slot = self.data(4)
        self.uc.mem_write(slot, u32(target))
        body += b"\xFF\x15" + u32(slot)  # call [slot]
        start = self.code(body)
        end = start + len(body)
        self.uc.reg_write(X.UC_X86_REG_ESP, self.stack_top)
        self.failure = None
        try:
            self.uc.emu_start(start, end, count=STEP_LIMIT)
        except unicorn.UcError as error:
            eip = self.uc.reg_read(X.UC_X86_REG_EIP)
            raise Unmeasurable(f"{what} faulted ({error}) at 0x{eip:08x}") from None
        if self.failure:
            raise Unmeasurable(self.failure)
        eip = self.uc.reg_read(X.UC_X86_REG_EIP)
        if eip != end:
            raise Unmeasurable(f"{what} did not return within {STEP_LIMIT} instructions "
                               f"(stopped at 0x{eip:08x})")
        if self.uc.reg_read(X.UC_X86_REG_ESP) != self.stack_top:
            raise Unmeasurable(f"{what} did not remove its arguments (or removed too much)")
        top = (self.uc.reg_read(X.UC_X86_REG_FPSW) >> 11) & 7
        if top != 0:
            raise Unmeasurable(f"{what} left values on the x87 stack")

    def click_target(self, x, y, action):
        """The one click rule of every panel of ours: nothing outside the parent
        area (the width and height install_mouse_rects was handed); otherwise
        the first child rectangle in list order, between a parent entry and its
        end, that holds the point, has a click_fn and whose event_mask has the
        action's bit. Returns (its place in the list, its click_fn, the point
        word), or None when no entry is reached."""
        k = self.k
        width, height = struct.unpack("<2i", self.uc.mem_read(self.mouse_extent, 8))
        if not (0 <= x < width and 0 <= y < height):
            return None
        in_parent = False
        for i in range(k.MOUSE_ENTRIES_LIMIT):
            rect = self.mouse_rects + k.RECT_SIZE * i
            role, bx, by, bw, bh, mask, click_fn = (self.word(rect + offset)
                                                     for offset in k.RECT_FIELDS)
            bx, by, bw, bh = (v - (1 << 32) if v & 0x80000000 else v for v in (bx, by, bw, bh))
            if role == k.RECT_END_OF_LIST:
                break
            if role == k.RECT_PARENT:
                in_parent = True
            elif role == k.RECT_END_OF_PARENT:
                in_parent = False
            elif (role == k.RECT_CHILD and in_parent and mask & action and click_fn
                  and bx <= x < bx + bw and by <= y < by + bh):
                return i, click_fn, ((y << 16) | (x & 0xFFFF)) & 0xFFFFFFFF
        return None

    def click(self, x, y):
        if self.mouse_rects is None:
            raise Unmeasurable("install did not hand the panel its mouse rectangles")
        target = self.click_target(x, y, self.k.LEFT_CLICK)
        if target is None:
            raise Unmeasurable(f"no mouse rectangle reaches a left click at ({x}, {y})")
        _, click_fn, point = target
        self.call(self.in_image(click_fn, "a click_fn"), point, self.k.LEFT_CLICK,
                  what=f"the click_fn at 0x{click_fn:08x}")

    def update_pass(self, altitude_m, ground_m, fpu_control=WINDOWS_FPU_CONTROL):
        """One update pass; returns the instructions per routine, the values the
        callbacks returned and the key events sent."""
        self.sim = {self.k.ALTITUDE_TOKEN: altitude_m, self.k.GROUND_TOKEN: ground_m * 256.0}
        self.counts = dict.fromkeys(ROUTINES, 0)
        self.current = "update"
        self.calls = []
        update_fn = self.in_image(self.word(self.gauge + self.k.GAUGE_UPDATE),
                                  "the update routine")
        draw_fn = self.in_image(self.word(self.gauge + self.k.GAUGE_DRAW), "the draw routine")
        for slot in self.result_slots.values():
            self.uc.mem_write(slot, b"\xff" * 8)  # a NaN: no value returned
        # The pass as the panel runs it: the update routine with its
        # callbacks, then the draw routine.
        self.counting = True
        try:
            self.call(update_fn, what="the update pass", fpu_control=fpu_control)
            self.current = "draw"
            self.call(draw_fn, what="the draw routine", fpu_control=fpu_control)
        finally:
            self.counting = False
            self.current = "update"
        updates = [c for c in self.calls if c[0] == "update_elements"]
        if len(updates) != 1:
            raise Unmeasurable(f"the update routine called update_elements {len(updates)} times")
        draws = [c for c in self.calls if c[0] == "draw_elements"]
        if len(draws) != 1 or draws[0][1] != [self.word(self.root_ref)]:
            raise Unmeasurable("the draw routine did not hand gauge_root to draw_elements once")
        results = {name: self.double(slot) for name, slot in self.result_slots.items()}
        keys = [tuple(values) for name, values in self.calls if name == "send_key_event"]
        return dict(self.counts), results, keys

    def lamp_shown(self, bitmap):
        return not self.word(self.lamps[bitmap] + self.k.ELEMENT_FLAGS) & self.k.NOT_DRAWN

    def install(self):
        install_fn = self.in_image(self.word(self.gauge + self.k.GAUGE_INSTALL),
                                   "the install routine")
        self.call(install_fn, 0, what="the install routine")


def expect(condition, message):
    if not condition:
        raise Unmeasurable(f"wrong result: {message}")


def check_pass(label, results, expected_height, expected_ground, decision_height):
    expect(results.get("radar_altitude_fn") == expected_height,
           f"{label} pass: radar_altitude_fn gave {results.get('radar_altitude_fn')}, "
           f"not {expected_height}")
    expect(results.get("ground_elevation_fn") == expected_ground,
           f"{label} pass: ground_elevation_fn gave {results.get('ground_elevation_fn')}, "
           f"not {expected_ground}")
    expect(results.get("decision_height_fn") == decision_height,
           f"{label} pass: decision_height_fn gave {results.get('decision_height_fn')}, "
           f"not {decision_height}")


def measure(path, facts):
    panel = Panel(path, facts)
    panel.install()
    # Decision height 200 ft: ten steps of 10 ft, then five of 20, on the
    # right knob half.
    for _ in range(15):
        panel.click(40, 230)

    figures = {}
    panel.update_pass(150.0, 10.0)  # the ground elevation arrives one pass late
    counts, results, keys = panel.update_pass(150.0, 10.0)
    check_pass("quiet", results, 140.0, 10.0, 200.0)
    expect(not keys, "quiet pass sent a key event")
    figures["quiet"] = counts

    panel.click(40, 280)  # arm
    expect(panel.lamp_shown(panel.k.ORANGE_LAMP_BITMAP), "arming did not show the orange lamp")
    counts, results, keys = panel.update_pass(150.0, 10.0)
    check_pass("armed", results, 140.0, 10.0, 200.0)
    expect(not keys, "armed pass 140 m over the ground fired at 200 ft")
    figures["armed"] = counts

    # 50 m (164 ft) is stored by this pass and found by the next one.
    counts, results, keys = panel.update_pass(60.0, 10.0)
    check_pass("armed", results, 50.0, 10.0, 200.0)
    expect(not keys, "armed pass fired on the height of the pass before")
    counts, results, keys = panel.update_pass(60.0, 10.0)
    check_pass("firing", results, 50.0, 10.0, 200.0)
    expect(keys == [(panel.k.ALERT_KEY_EVENT, 0)],
           f"firing pass sent {keys}, not the one key event 0x{panel.k.ALERT_KEY_EVENT:x} with 0")
    expect(not panel.lamp_shown(panel.k.ORANGE_LAMP_BITMAP)
           and panel.lamp_shown(panel.k.GREEN_LAMP_BITMAP),
           "after the alert the orange lamp must be out and the green one lit")
    figures["firing"] = counts
    counts, results, keys = panel.update_pass(60.0, 10.0)
    expect(not keys, "the alert fired twice for one arming")

    # Truncation toward zero whatever rounding mode the simulator left set:
    # 150.9 m over 10.9 m of ground is 150 - 10; -0.9 m over 0 is 0.
    for mode, bits in ROUNDING_MODES.items():
        control = (WINDOWS_FPU_CONTROL & ~0x0C00) | (bits << 10)
        for altitude, ground, height, ground_m in ((150.9, 10.9, 140.0, 10.0),
                                                   (-0.9, -0.9, 0.0, 0.0)):
            panel.update_pass(altitude, ground, control)
            _, results, _ = panel.update_pass(altitude, ground, control)
            check_pass(f"rounding {mode}", results, height, ground_m, 200.0)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file", nargs="?", default="dist/Vexlo.gau")
    parser.add_argument("--quiet-max", type=int, default=100)
    parser.add_argument("--firing-max", type=int, default=120)
    parser.add_argument("--facts", help="the records' description (default: the host "
                        "build's frame_facts.json, or GAUGE_FRAME_FACTS)")
    options = parser.parse_args()
    try:
        facts = frame_facts.load(options.facts)
    except frame_facts.FactsMissing as problem:
        print(f"gau_cost.py: {problem}", file=sys.stderr)
        return 2
    try:
        figures = measure(options.file, facts)
    except frame_facts.FactsMissing as problem:
        print(f"gau_cost.py: {problem}", file=sys.stderr)
        return 2
    except Unmeasurable as problem:
        print(f"gau_cost.py: {options.file}: {problem}", file=sys.stderr)
        return 2
    except (unicorn.UcError, ValueError, struct.error, IndexError) as error:
        print(f"gau_cost.py: {options.file}: cannot be run as a library: {error}", file=sys.stderr)
        return 2

    passes = ["quiet", "armed", "firing"]
    print("Radar altimeter: instructions of the module's own code in one pass (update, draw),")
    print(f"emulating {options.file} (x86, Python unicorn)")
    print(f"  {'':22}" + "".join(f"{p:>8}" for p in passes))
    for routine in ROUTINES:
        name = "update (alert test)" if routine == "update" else routine
        print(f"  {name:22}" + "".join(f"{figures[p][routine]:8d}" for p in passes))
    totals = {p: sum(figures[p].values()) for p in passes}
    print(f"  {'total':22}" + "".join(f"{totals[p]:8d}" for p in passes))
    met = totals["quiet"] <= options.quiet_max and totals["firing"] <= options.firing_max
    verdict = "met" if met else "NOT MET"
    print(f"  target at most {options.quiet_max} quiet and {options.firing_max} firing: {verdict}")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
