#!/usr/bin/env python3
"""Follows a game through AT-SPI, as a screen reader does: names of the
controls, the picture's description, the list, the count, and Start/Stop's
disabled state once the numbers are used up."""
import sys
import time

import pyatspi

from atspi_program import find_program


def fail(message):
    print(message)
    sys.exit(1)


def find_application():
    app = find_program()
    if app is None:
        fail("the program does not show up on the accessibility bus")
    return app


def nodes(root):
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(child for child in node if child is not None)


def one(app, role, name=None):
    for node in nodes(app):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    fail(f"no {role} named {name!r}")


def wait_for(what, condition, seconds=5):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return
        time.sleep(0.1)
    fail(what)


def press(button):
    button.queryAction().doAction(0)


app = find_application()
start = one(app, "push button", "Start/Stop")
reset = one(app, "push button", "Reset")
accept = one(app, "push button", "Accept")
one(app, "push button", ">>")
max_number = one(app, "text", "使用する数字")
one(app, "text", "表示ボール数")
one(app, "text", "表示ボール色")
picture = one(app, "image", "抽選画面")
drawn = one(app, "list", "抽選済みの数字")
count = one(app, "label", "0")
print("named: Start/Stop, Reset, Accept, >>, three settings, picture, list, count")

press(start)
wait_for("no shuffle in the picture's description", lambda: picture.description == "シャッフル中")
press(start)
wait_for("no number in the picture's description", lambda: picture.description.isdigit())
number = picture.description
wait_for("the count did not reach 1", lambda: count.name == "1")
items = [item.name for item in drawn]
if items != [number]:
    fail(f"list holds {items}, picture says {number}")
print(f"drawn {number}: the picture, the list and the count agree")

max_number.queryEditableText().setTextContents("1")
press(accept)
press(reset)
wait_for("reset did not empty the list", lambda: drawn.childCount == 0 and count.name == "0")
press(start)
wait_for("no shuffle after reset", lambda: picture.description == "シャッフル中")
press(start)
wait_for("the only number was not drawn", lambda: count.name == "1")
wait_for("Start/Stop still enabled", lambda: not start.getState().contains(pyatspi.STATE_ENABLED))
print("after the last number Start/Stop reads as disabled")
