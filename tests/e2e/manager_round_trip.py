#!/usr/bin/env python3
"""Waits until the window manager has taken what was sent to it before.

A manager handles its requests in the order they come. This one, a request
for the frame extents of a window of our own that is never shown, it answers
at once, by setting the extents: once it has, every request sent before it
(a state asked for, a key pressed) has been granted or refused.

    manager_round_trip.py SECONDS

Says "sent" once the request is on its way to the manager, and exits with
status 0 once answered, 1 where no answer came within SECONDS (not every
manager answers one).
"""
import select
import sys
import time

from Xlib import X, display, protocol

seconds = float(sys.argv[1])
d = display.Display()
root = d.screen().root
probe = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
extents = d.intern_atom("_NET_FRAME_EXTENTS")
request = protocol.event.ClientMessage(
    window=probe, client_type=d.intern_atom("_NET_REQUEST_FRAME_EXTENTS"), data=(32, [0] * 5)
)
root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
# Once the server has passed the request on, the wait is the manager's.
d.sync()
print("sent", flush=True)
deadline = time.monotonic() + seconds
while True:
    while d.pending_events():
        event = d.next_event()
        if event.type == X.PropertyNotify and event.atom == extents:
            sys.exit(0)
    left = deadline - time.monotonic()
    if left <= 0:
        sys.exit(1)
    select.select([d], [], [], left)
