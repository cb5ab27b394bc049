#!/usr/bin/env python3
"""Prints where AT-SPI says each of the program's objects stands on the
screen, for a screen reader or a magnifier: one line an object, its role, a
tab, its name, a tab, "X Y WIDTH HEIGHT" in desktop coordinates, a tab,
"ROLE NAME" of what its window finds at its middle, and where it holds text,
a tab and the first character's "X Y WIDTH HEIGHT" (where it is a list, its
first cell's, as its table gives it). An error box is listed
after the window, as its own top-level object."""
import sys

import pyatspi

from atspi_program import find_program

app = find_program(30)
if app is None:
    sys.exit("the program does not show up on the accessibility bus")


def top_level(node):
    while node.parent is not None and node.parent.getRoleName() != "application":
        node = node.parent
    return node


stack = [app]
while stack:
    node = stack.pop()
    if node is None:
        continue
    stack.extend(reversed([child for child in node]))
    if node.getRoleName() == "application":
        continue
    try:
        component = node.queryComponent()
    except NotImplementedError:
        continue
    e = component.getExtents(pyatspi.DESKTOP_COORDS)
    line = f"{node.getRoleName()}\t{node.name}\t{e.x} {e.y} {e.width} {e.height}"
    # What the window finds at the object's middle, as a screen reader's
    # mouse review asks.
    middle = (e.x + e.width // 2, e.y + e.height // 2)
    found = top_level(node).queryComponent().getAccessibleAtPoint(*middle, pyatspi.DESKTOP_COORDS)
    line += f"\t{found.getRoleName()} {found.name}" if found is not None else "\tnothing"
    # The first cell's place, where the object is a list or a table.
    try:
        table = node.queryTable()
        cell = table.getAccessibleAt(0, 0) if table.nRows else None
        if cell is not None:
            c = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            line += f"\t{c.x} {c.y} {c.width} {c.height}"
    except NotImplementedError:
        pass
    # The first character's box, where the object holds text.
    try:
        text = node.queryText()
        c = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS) if text.characterCount else None
        line += f"\t{c[0]} {c[1]} {c[2]} {c[3]}" if c else ""
    except NotImplementedError:
        pass
    print(line)
