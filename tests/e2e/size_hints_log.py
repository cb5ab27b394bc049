#!/usr/bin/env python3
"""Logs every size hint a client writes for a window, as it is written.

A manager may read the hints at any change; a tool that reads them back on
notice sees only the latest. This records the requests themselves (the X
server's RECORD extension), one line for each write of WM_NORMAL_HINTS:

    min WIDTH HEIGHT max WIDTH HEIGHT

    size_hints_log.py WINDOW

Says "recording" once the server records; runs until ended.
"""
import struct
import sys

from Xlib import display
from Xlib.ext import record

window = int(sys.argv[1], 0)
WM_NORMAL_HINTS = 40  # predefined atoms
P_MIN_SIZE, P_MAX_SIZE = 1 << 4, 1 << 5
CHANGE_PROPERTY = 18  # the request's opcode

recorder = display.Display()
if not recorder.has_extension("RECORD"):
    sys.exit("the X server has no RECORD extension")
context = recorder.record_create_context(
    0,
    [record.AllClients],
    [
        {
            "core_requests": (CHANGE_PROPERTY, CHANGE_PROPERTY),
            "core_replies": (0, 0),
            "ext_requests": (0, 0, 0, 0),
            "ext_replies": (0, 0, 0, 0),
            "delivered_events": (0, 0),
            "device_events": (0, 0),
            "errors": (0, 0),
            "client_started": False,
            "client_died": False,
        }
    ],
)


def each(reply):
    if reply.category == record.StartOfData:
        print("recording", flush=True)
        return
    if reply.category != record.FromClient:
        return
    data = reply.data
    # ChangeProperty: opcode, mode, length, window, property, type, format,
    # 3 unused, the count of units, then the hints (18 CARD32).
    while len(data) >= 24:
        length = struct.unpack("=H", data[2:4])[0] * 4
        target, prop = struct.unpack("=II", data[4:12])
        if data[0] == CHANGE_PROPERTY and target == window and prop == WM_NORMAL_HINTS:
            hints = struct.unpack("=18I", data[24:24 + 72])
            if hints[0] & P_MIN_SIZE and hints[0] & P_MAX_SIZE:
                print("min %d %d max %d %d" % hints[5:9], flush=True)
        if length <= 0:
            break
        data = data[length:]


recorder.record_enable_context(context, each)
