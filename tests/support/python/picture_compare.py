"""Pictures compared pixel for pixel: where two differ, how many pixels
differ, how many are of one colour."""
from PIL import ImageChops


def difference_mask(a, b):
    """An L picture, 255 where `a` and `b` differ in any channel, else 0."""
    r, g, b_ = ImageChops.difference(a, b).split()
    return ImageChops.lighter(ImageChops.lighter(r, g), b_).point(lambda v: 255 if v else 0)


def count_differences(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    return difference_mask(a, b).histogram()[255]


def count_colour(picture, colour):
    counts = picture.getcolors(picture.width * picture.height) or []
    return next((n for n, c in counts if c == colour), 0)
