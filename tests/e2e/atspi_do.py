#!/usr/bin/env python3
"""Does what a screen reader's user would, through AT-SPI, where no pointer
or keys can be sent (a native Wayland client under KWin): `press NAME`
presses the button with that accessible name, in the program or its boxes;
`set NAME TEXT` replaces the text of the edit box with that name; `focused
NAME` fails unless the button with that name has the keyboard focus, which
the program gives it once it has taken in the activation of its window."""
import sys

import pyatspi

from atspi_program import find_program


def find(node, name, role):
    if node is None:
        return None
    if node.name == name and node.getRoleName() == role:
        return node
    for child in node:
        found = find(child, name, role)
        if found is not None:
            return found
    return None


app = find_program(30)
if app is None:
    sys.exit("the program does not show up on the accessibility bus")
# The caption above an edit box carries its name too.
control = find(app, sys.argv[2], "text" if sys.argv[1] == "set" else "push button")
if control is None:
    sys.exit(f"no control named {sys.argv[2]!r}")
if sys.argv[1] == "press":
    control.queryAction().doAction(0)
elif sys.argv[1] == "focused":
    sys.exit(0 if control.getState().contains(pyatspi.STATE_FOCUSED) else 1)
elif sys.argv[1] == "set":
    control.queryEditableText().setTextContents(sys.argv[3])
else:
    sys.exit(f"unknown step {sys.argv[1]!r}")
