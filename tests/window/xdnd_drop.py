#!/usr/bin/env python3
"""Drops files on an X window as a file manager does, by the XDND protocol
(version 5): the drag enters the window, moves to a point of it, and is
dropped; the files go as a text/uri-list from the selection XdndSelection,
which this program owns until the target says it has finished.

    xdnd_drop.py <window id> <x> <y> <file>...   (x, y on the screen)

Exits 0 once the target has finished the drop, 1 when it refused it or
said nothing within 30 s.
"""
import sys
import time
import urllib.parse

from Xlib import X, display, protocol


def uri_list(paths):
    return "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()


def main():
    target_id, x, y = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    paths = sys.argv[4:]
    d = display.Display()
    atom = lambda name: d.intern_atom(name)  # noqa: E731
    uri_type = atom("text/uri-list")
    source = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(atom("XdndSelection"), X.CurrentTime)
    target = d.create_resource_object("window", target_id)

    def send(name, data):
        event = protocol.event.ClientMessage(window=target, client_type=atom(name),
                                             data=(32, data + [0] * (5 - len(data))))
        target.send_event(event, X.NoEventMask)
        d.flush()

    send("XdndEnter", [source.id, 5 << 24, uri_type])
    send("XdndPosition", [source.id, 0, (x << 16) | y, X.CurrentTime, atom("XdndActionCopy")])
    dropped = False
    deadline = time.time() + 30
    while time.time() < deadline:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        e = d.next_event()
        if e.type == X.SelectionRequest:
            # The target reads the files, at the enter or at the drop.
            if e.target == uri_type:
                e.requestor.change_property(e.property, uri_type, 8, uri_list(paths))
                prop = e.property
            else:
                prop = X.NONE
            e.requestor.send_event(protocol.event.SelectionNotify(
                time=e.time, requestor=e.requestor, selection=e.selection, target=e.target,
                property=prop), X.NoEventMask)
            d.flush()
        elif e.type == X.ClientMessage and e.client_type == atom("XdndStatus") and not dropped:
            if not e.data[1][1] & 1:
                print("the window does not take the drop", file=sys.stderr)
                return 1
            send("XdndDrop", [source.id, 0, X.CurrentTime])
            dropped = True
        elif e.type == X.ClientMessage and e.client_type == atom("XdndFinished"):
            return 0
    print("the window did not finish the drop within 30 s", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
