#!/usr/bin/env python3
"""Prints the 32 x 32 picture of an X window's _NET_WM_ICON, one pixel a
line as "x,y #RRGGBB" (opaque pixels only), as ImageMagick's txt: lists an
image, so that the two can be compared. Fails unless the property holds
each of the sizes given after the window, whole, and no other."""
import sys

from Xlib import Xatom, display

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
prop = window.get_full_property(d.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
if prop is None:
    sys.exit("no _NET_WM_ICON")
data = list(prop.value)
sizes, picture = [], None
while data:
    width, height = data[0], data[1]
    pixels = data[2 : 2 + width * height]
    if len(pixels) != width * height:
        sys.exit(f"the {width}x{height} icon is cut short")
    data = data[2 + width * height :]
    sizes.append(f"{width}x{height}")
    if (width, height) == (32, 32):
        picture = pixels
wanted = [f"{size}x{size}" for size in sys.argv[2:]]
if wanted and sizes != wanted:
    sys.exit("icon sizes " + " ".join(sizes) + ", not " + " ".join(wanted))
if picture is None:
    sys.exit("no 32 x 32 icon among " + " ".join(sizes))
for i, argb in enumerate(picture):
    if argb >> 24 == 0xFF:
        print(f"{i % 32},{i // 32} #{argb & 0xFFFFFF:06X}")
