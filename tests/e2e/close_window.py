#!/usr/bin/env python3
"""Asks an X window to close, as a window manager's close box does."""
import sys

from Xlib import X, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
window.send_event(event, event_mask=X.NoEventMask)
# A round trip, not a flush: on a busy machine a request only flushed before
# this client went never reached the window (its program logged no client
# message at all), so the close was lost before the program could take it.
d.sync()
