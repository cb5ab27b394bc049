#!/usr/bin/env python3
"""Starts a program and waits until the X server maps a top-level window of
it; prints the milliseconds from just before the start to the server's
MapNotify, then the program's process id. The program is left running, its
output in the file given:
  start_to_map.py LOG PROGRAM [ARGUMENT ...]"""
import select
import subprocess
import sys
import time

from Xlib import X, display

d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()
with open(sys.argv[1], "wb") as log:
    start = time.monotonic_ns()
    program = subprocess.Popen(sys.argv[2:], stdout=log, stderr=subprocess.STDOUT)
deadline = start + 20_000_000_000
while True:
    # The program's end is seen within 50 ms; the map as soon as the server
    # reports it.
    while not d.pending_events():
        if program.poll() is not None:
            sys.exit(f"{sys.argv[2]} ended before it showed a window")
        if time.monotonic_ns() > deadline:
            program.kill()
            sys.exit(f"no window from {sys.argv[2]}")
        select.select([d], [], [], 0.05)
    event = d.next_event()
    if event.type == X.MapNotify and not event.override:
        print((time.monotonic_ns() - start) // 1000 / 1000, program.pid)
        break
