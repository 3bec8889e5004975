"""A Windows program's resources as pefile reads them: one resource by its
type and id, and its icon group put together again as an .ico file."""
import struct

RT_ICON, RT_GROUP_ICON = 3, 14


def resource(pe, type_id, name_id):
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if t.id == type_id:
            for n in t.directory.entries:
                if n.id == name_id:
                    data = n.directory.entries[0].data.struct
                    return pe.get_data(data.OffsetToData, data.Size)
    return None


def icon_file(pe):
    """The icon group 1 put together as an .ico file."""
    group = resource(pe, RT_GROUP_ICON, 1)
    _, kind, count = struct.unpack_from("<HHH", group)
    entries, images = [], []
    for i in range(count):
        w, h, colours, _, planes, bits, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        entries.append((w, h, colours, planes, bits))
        images.append(resource(pe, RT_ICON, icon_id))
    out = struct.pack("<HHH", 0, kind, count)
    offset = 6 + 16 * count
    for (w, h, colours, planes, bits), image in zip(entries, images):
        out += struct.pack("<BBBBHHII", w, h, colours, 0, planes, bits, len(image), offset)
        offset += len(image)
    return kind, entries, out + b"".join(images)
