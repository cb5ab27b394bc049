#!/usr/bin/env python3
"""Gives an MSI package a fixed summary: its package code (the revision
number) and its creation and last-saved times, which wixl takes from a random
number and the clock, so that two builds of one version are the same bytes.

    msi-summary.py PACKAGE.msi PACKAGE-CODE SECONDS-SINCE-1970

Needs Debian's python3-olefile. The stream keeps its size: the code is a
GUID of the same length as wixl's, the times are fixed-size FILETIMEs."""
import struct
import sys

import olefile

REVNUMBER, CREATE_DTM, LASTSAVE_DTM = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64


def main():
    path, code, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    filetime = (seconds + 11644473600) * 10_000_000  # 100 ns since 1601
    ole = olefile.OleFileIO(path, write_mode=True)
    name = "\x05SummaryInformation"
    data = bytearray(ole.openstream(name).read())
    (section,) = struct.unpack_from("<I", data, 44)
    _, count = struct.unpack_from("<II", data, section)
    done = set()
    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
        at = section + offset
        (kind,) = struct.unpack_from("<I", data, at)
        if pid in (CREATE_DTM, LASTSAVE_DTM) and kind == VT_FILETIME:
            struct.pack_into("<Q", data, at + 4, filetime)
            done.add(pid)
        elif pid == REVNUMBER and kind == VT_LPSTR:
            (size,) = struct.unpack_from("<I", data, at + 4)
            value = ("{" + code.upper() + "}").encode("ascii") + b"\0"
            if len(value) != size:
                sys.exit(f"the revision number takes {size} bytes, the code {len(value)}")
            data[at + 8 : at + 8 + size] = value
            done.add(pid)
    if done != {REVNUMBER, CREATE_DTM, LASTSAVE_DTM}:
        sys.exit(f"summary properties not found: {sorted({REVNUMBER, CREATE_DTM, LASTSAVE_DTM} - done)}")
    ole.write_stream(name, bytes(data))
    ole.close()


main()
