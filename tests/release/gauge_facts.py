"""The facts about the gauges that the source README gives the panel
designer and the kit's readme must give too, each read from both in the
words each uses: the radar altimeter's click areas and how much of each is
see-through, the knob halves' shared columns, the lamps' place and which
covers which, the shared state, the knob's steps, the flap lights'
threshold on variable 330, and what the pedestal overlay leaves
see-through and where it goes."""
import re

# name: (pattern in the README, pattern in the kit's readme, order of the
# kit's groups as the README's come). Patterns run on the text with its
# white space made single spaces; a fact without groups is one both state.
FACTS = {
    "knob halves overlap": (r"knob halves share the columns (\d+) to (\d+)",
                            r"knob halves share the columns (\d+) to (\d+)", None),
    "lamp place": (r"share one place, \((\d+), (\d+)\), (\d+) x (\d+)",
                   r"lamps share one place, (\d+) x (\d+) pixels at \((\d+), (\d+)\)",
                   [2, 3, 0, 1]),
    "green covers orange": (r"the green one is drawn over the orange one",
                            r"the green one is drawn over the orange one", None),
    "green at load": (r"at load both lamps are on, and the green one covers the orange one",
                      r"both lamps are on .{0,80}the green one covers the orange one", None),
    "shared state": (r"share one decision height and one alert",
                     r"share one decision height and one alert", None),
    "knob steps": (r"steps of (\d+) ft up to (\d+), (\d+) ft up to (\d+) and (\d+) ft up to (\d+)",
                   r"from 0 to (\d+) ft in steps of (\d+) ft up to (\d+) ft, (\d+) ft up to "
                   r"(\d+) ft and (\d+) ft above",
                   [1, 2, 3, 4, 5, 0]),
    "flap threshold": (r"lit while panel variable (\d+) is above (\d+)",
                       r"variable (\d+) \([^)]*\) is above (\d+)", None),
    "flap size": (r"a (\d+) x (\d+) pair of leading-edge flap lamps",
                  r"leading-edge flap lights, (\d+) x (\d+) pixels", None),
    "overlay size": (r"pedestal overlay is an (\d+) x (\d+) picture",
                     r"pedestal lights, (\d+) x (\d+) pixels", None),
    "overlay see-through": (r"Everything in it that is pure black is see-through",
                            r"every pure black pixel of it is see-through", None),
    "overlay place": (r"placed at (\d+), (\d+)", r"place it last in the window, at (\d+), (\d+)",
                      None),
}

# A row of the README's table of click areas:
# | left knob half | 0 to 32 | 210 to 254 | lowers ... | 1,479 of 1,485 pixels (99.6 %) |
README_AREA = re.compile(r"^ *\| ([a-z ]+) \| (\d+) to (\d+) \| (\d+) to (\d+) \| [^|]+ \| "
                         r"[\d,]+ of [\d,]+(?: pixels)? \(([\d.]+) %\) \|$", re.M)
# The kit's: "  left knob half    0, 210, 33, 45   lowers ...   99.6 %"
KIT_AREA = re.compile(r"^  ([a-z]+(?: [a-z]+)*) +(\d+), (\d+), (\d+), (\d+) .* ([\d.]+) %$",
                      re.M)


def flat(text):
    return " ".join(text.split())


def fact(pattern, text, order=None):
    found = re.search(pattern, flat(text))
    if found is None:
        return None
    groups = found.groups()
    return tuple(int(groups[i]) for i in order) if order else tuple(map(int, groups))


def readme_areas(readme):
    """Each area of the README's table: name, x, y, width, height, the
    part of it that is see-through."""
    return [(name.replace(" button", ""), int(x0), int(y0), int(x1) - int(x0) + 1,
             int(y1) - int(y0) + 1, float(share))
            for name, x0, x1, y0, y1, share in README_AREA.findall(readme)]


def kit_areas(kit):
    return [(name, int(x), int(y), int(w), int(h), float(share))
            for name, x, y, w, h, share in KIT_AREA.findall(kit)]
