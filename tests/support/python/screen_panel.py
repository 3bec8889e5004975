"""A panel of three windows for the tests of the whole panel on one screen:
a main panel at the bottom (position 7, ident 10) with the flap lights, a
radio stack hidden at the start at the upper right (visible=0, ident 20)
with the radar altimeter at half its size, and an overhead panel at the top
centre beneath the main panel (ident 5).

On an 800 x 600 screen the main panel lies at (0, 300), 800 by 300; the
radio at (400, 0), 400 by 302; the overhead at (300, 0), 200 by 50.
"""
import os

from PIL import Image

RADIO = (200, 50, 50)  # the radio's background

PANEL = """[Window Titles]
Window00=Main Panel
Window01=Radio & Nav
Window02=Overhead

[Window00]
file=main.bmp
size_mm=800
position=7
ident=10
gauge00=ferrow_LE_lights, 100, 40

[Window01]
file=radio.bmp
size_mm=400
position=2
visible=0
ident=20
gauge00=Vexlo, 0, 0

[Window02]
file=over.bmp
size_mm=200
position=1
ident=5
"""


def make_panel(folder):
    """Writes the panel.cfg and its backgrounds into `folder`; its panel.cfg."""
    os.makedirs(folder, exist_ok=True)
    Image.new("RGB", (400, 150), (90, 90, 100)).save(os.path.join(folder, "main.bmp"))
    Image.new("RGB", (200, 151), RADIO).save(os.path.join(folder, "radio.bmp"))
    Image.new("RGB", (200, 50), (40, 40, 160)).save(os.path.join(folder, "over.bmp"))
    with open(os.path.join(folder, "panel.cfg"), "w", newline="\r\n") as f:
        f.write(PANEL)
    return os.path.join(folder, "panel.cfg")
