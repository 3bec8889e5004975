"""The GIFs gaugeview writes (--animate, Record GIF), read back as a viewer
shows them, and the delays the panel's pace of 18 passes a second gives
their frames."""
from PIL import Image, ImageSequence


def read_gif(path):
    """The GIF's information (its loop count, say), its frames as RGB
    pictures and their delays in 1/100 s."""
    with Image.open(path) as im:
        info = dict(im.info)
        frames, delays = [], []
        for frame in ImageSequence.Iterator(im):
            delays.append(frame.info["duration"] // 10)  # Pillow gives ms
            frames.append(frame.convert("RGB"))
    return info, frames, delays


def panel_delays(count, every):
    """The delays (1/100 s) of `count` frames, one every `every` passes."""
    # Frame k starts at k * every / 18 s, in 1/100 s, rounded to nearest.
    start = [(2 * k * every * 100 + 18) // 36 for k in range(count + 1)]
    return [b - a for a, b in zip(start, start[1:])]
