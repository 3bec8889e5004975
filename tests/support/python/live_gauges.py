"""Our three gauges as gaugeview's live window shows them and logs them:
their titles, the radar altimeter's mouse areas, the needles and lamps the
log names, the lines the window prints for the keys that fly them, and a
panel window of eight of them."""
import os
import time

from checks import Failure
from picture_compare import count_colour
from window_harness import OUTLINE, STEP_TIMEOUT

VEXLO = "Pemry Brannic Vexlo Radar Altimeter"
FLAPS = "Ferrow_LE_flap_lights"
PEDESTAL = "Ostrel_PedestalLights by Tavimak"

ORANGE_BODY = (170, 85, 0)  # the body of the radar altimeter's orange lamp

# Mouse areas of the radar altimeter (gauge pixels) and points inside them.
RIGHT_KNOB = (50, 230)  # entry 3, only in the right half
LEFT_KNOB = (10, 230)   # entry 2, only in the left half
ARM = (40, 280)         # entry 4
DISARM = (50, 265)      # entry 5
VEXLO_AREAS = {2: (0, 210, 33, 45), 3: (30, 210, 33, 45), 4: (30, 276, 26, 15),
               5: (43, 258, 26, 15)}

# What the log names: needles (element, bitmap) and lamps (element, kind, bitmap).
HEIGHT_NEEDLE = (1, "0x2000")
MARKER = (3, "0x2006")
ORANGE_LAMP = (4, "icon", "0x2012")
GREEN_LAMP = (5, "icon", "0x2009")
FLAP_LAMP = (1, "icon", "0x2000")


def click_line(point):
    return f"click {point[0]} {point[1]}"


def altitude_ack(ft):
    return rf"window: altitude {ft:.1f} ft \("


def flaps_ack(value):
    return rf"window: flaps {value} \(key\)"


def raise_altitude(w, feet):
    """From 0 up to `feet` (a multiple of 100) in steps of 100 ft by keys."""
    for ft in range(100, feet + 1, 100):
        w.key("shift+Up", altitude_ack(ft))


def wait_vexlo_outlines(w, origin, labels):
    """Waits until every mouse area of the radar altimeter placed at `origin`
    (window pixels before zoom) is outlined in OUTLINE, with its entry number
    inside the top-left corner where `labels`; returns the last screenshot's
    window area."""
    ox, oy = origin
    z = w.zoom
    deadline = time.time() + STEP_TIMEOUT
    while True:
        got = w.gauge_area(w.screenshot())
        wrong = []
        for entry, (bx, by, bw, bh) in VEXLO_AREAS.items():
            left, top = (ox + bx) * z, (oy + by) * z
            right, bottom = (ox + bx + bw) * z, (oy + by + bh) * z  # one past
            edges = {"top": (left, top, right, top + 1),
                     "bottom": (left, bottom - 1, right, bottom),
                     "left": (left, top, left + 1, bottom),
                     "right": (right - 1, top, right, bottom)}
            for name, box in edges.items():
                edge = got.crop(box)
                missing = edge.width * edge.height - count_colour(edge, OUTLINE)
                if missing:
                    wrong.append(f"entry {entry}: {missing} pixels of its {name} edge")
            if labels and not count_colour(got.crop((left + 1, top + 1, left + 12, top + 14)),
                                           OUTLINE):
                wrong.append(f"entry {entry}: no label")
        if not wrong:
            return got
        if time.time() > deadline:
            got.save(os.path.join(w.work, "mismatch-got.png"))
            raise Failure(f"the outlines: expected every area's edge in {OUTLINE}, got "
                          f"{'; '.join(wrong)} not (mismatch-got.png)")
        time.sleep(0.2)


# A panel window of eight gauges, 800 by 600: its readout is longer than a
# small screen is high.
EIGHT_GAUGES = """[Window00]
file=panel.bmp
gauge00=Vexlo, 470, 150
gauge01=Vexlo, 20, 20
gauge02=ferrow_LE_lights, 300, 80, 74, 30
gauge03=ferrow_LE_lights, 300, 200
gauge04=ferrow_LE_lights, 380, 80
gauge05=ferrow_LE_lights, 380, 200
gauge06=ferrow_LE_lights, 300, 400
gauge07=Ostrel_PedestalLights, 0, 0
"""


def raise_flaps_past_8190(w, gauge):
    """From 0, the flap variable up by keys to 8000 in steps of 1000 and on
    to 8200 in steps of 100; the lamp icon, logged with `gauge` before it,
    goes from hidden to shown."""
    w.wait_element(FLAP_LAMP, False, gauge)
    for value in range(1000, 8001, 1000):
        w.key("shift+Right", flaps_ack(value))
    for value in (8100, 8200):
        w.key("Right", flaps_ack(value))
    w.wait_element(FLAP_LAMP, True, gauge)
