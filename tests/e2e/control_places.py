#!/usr/bin/env python3
"""Prints where the program's controls are on the screen, as AT-SPI gives
them (in the screen's pixels): one line a control, its accessible
name, a tab, then "X Y WIDTH HEIGHT". The window itself is listed as
"window", the status bar's panels, named by what they show, as "status bar
panel 1" and on."""
import sys

import pyatspi

from atspi_program import find_program


def application():
    app = find_program(30)
    if app is None:
        sys.exit("the program does not show up on the accessibility bus")
    return app


def places(node, name):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return f"{name}\t{extents.x} {extents.y} {extents.width} {extents.height}"


stack = [application()]
found = 0
while stack:
    node = stack.pop()
    children = [child for child in node if child is not None]
    stack.extend(children)
    role = node.getRoleName()
    if role == "status bar":
        for number, panel in enumerate(children, start=1):
            print(places(panel, f"status bar panel {number}"))
            found += 1
    elif role == "frame":
        print(places(node, "window"))
    elif node.name and role not in ("application", "list item", "label"):
        print(places(node, node.name))
        found += 1
if found == 0:
    sys.exit("the program shows no controls on the accessibility bus")
