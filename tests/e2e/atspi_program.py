"""The program as AT-SPI shows it, for the scripts that read it there."""
import time

import pyatspi


def find_program(seconds=20):
    """The program's application object on the accessibility bus, once it
    shows up with a window; None if it does not within the time. (Under
    Qt's GTK theme, GTK's own bridge shows the program a second time, with
    no windows.)"""
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or "").lower() == "pellamo" and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None
