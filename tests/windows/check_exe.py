#!/usr/bin/env python3
"""Checks what Windows reads from pellamo.exe without running it: the version
details Explorer and Task Manager show, and the manifest.

    check_exe.py pellamo.exe VERSION

Needs Debian's python3-pefile."""
import sys

import pefile

path, version = sys.argv[1], sys.argv[2]
pe = pefile.PE(path)
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
    print(("ok   " if condition else "FAIL ") + what)


strings = {}
for info in getattr(pe, "FileInfo", []) or []:
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
expected = {
    "ProductName": "Pellamo",
    "FileVersion": version,
    "ProductVersion": version,
    "OriginalFilename": "pellamo.exe",
    "CompanyName": "The Pellamo developers",
}
for key, value in expected.items():
    expect(strings.get(key) == value, f"{key} is {value!r} (found {strings.get(key)!r})")
expect(bool(strings.get("FileDescription")), "a FileDescription")
expect("MIT" in strings.get("LegalCopyright", ""), "a LegalCopyright naming the MIT licence")
fixed = pe.VS_FIXEDFILEINFO[0]
numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16]
expect(".".join(map(str, numbers)) == version, f"the numeric file version is {version}")

manifest = b""
for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    if kind.id == 24:  # RT_MANIFEST
        leaf = kind.directory.entries[0].directory.entries[0].data.struct
        manifest = pe.get_data(leaf.OffsetToData, leaf.Size)
text = manifest.decode("utf-8", "replace")
expect("PerMonitorV2" in text, "the manifest asks for per-monitor DPI awareness (v2)")
expect("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" in text, "the manifest names Windows 10 and 11")
expect("Microsoft.Windows.Common-Controls" in text and 'version="6.0.0.0"' in text,
       "the manifest asks for common controls 6")
expect(pe.FILE_HEADER.TimeDateStamp == 0, "no link time in the header")
expect(not pe.FILE_HEADER.PointerToSymbolTable, "no symbol table")

print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
