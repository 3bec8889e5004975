"""The live window's readout as a screenshot shows it: its sliders in its
view, its last line above the margin at the foot of its view."""
import os
import time

from checks import Failure, check
from picture_compare import count_colour
from window_harness import MARGIN, READOUT_BACKGROUND, STEP_TIMEOUT, TEXT


def check_sliders_shown(w):
    """Every slider lies in the readout's view, on the screen."""
    rx, ry, rw, rh = w.readout_view
    ox, oy = w.origin
    for name, box in w.sliders.items():
        check(box is not None, f"the {name} slider is out of view")
        x, y, width, height = box
        check(x >= ox + rx and y >= oy + ry and x + width <= ox + rx + rw and
              y + height <= oy + ry + rh, f"the {name} slider at {box} is not in the readout's "
                                          f"view {w.readout_view} at {w.origin}")


def check_last_readout_line(w):
    """The readout scrolled to its end shows its last line above the margin
    at the bottom of its view: the lowest text pixels lie just above it, and
    below them is only the readout's background."""
    rx, ry, rw, rh = w.readout_view
    ox, oy = w.origin
    deadline = time.time() + STEP_TIMEOUT
    while True:
        column = w.screenshot().crop((ox + rx, oy + ry, ox + rx + rw, oy + ry + rh))
        rows = [y for y in range(rh - 40, rh)
                if count_colour(column.crop((0, y, rw, y + 1)), TEXT) > 0]
        margin = column.crop((0, rh - MARGIN, rw, rh))
        if rows and rh - 20 - MARGIN <= rows[-1] < rh - MARGIN and \
                count_colour(margin, READOUT_BACKGROUND) == rw * MARGIN:
            return
        if time.time() > deadline:
            column.save(os.path.join(w.work, "readout-end.png"))
            raise Failure(f"the readout's end: text rows {rows[-3:]} of its {rh} in view, the "
                          f"last line expected just above the {MARGIN}-pixel margin "
                          f"(readout-end.png)")
        time.sleep(0.2)
