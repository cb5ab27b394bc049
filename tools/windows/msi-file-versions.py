#!/usr/bin/env python3
"""Gives the files of an MSI package that carry a version resource (the
program and the Qt DLLs) their version in the File table, and drops their
hashes: Windows Installer keeps a hash only for unversioned files, and
decides whether to replace a versioned file by its version.

    msi-file-versions.py FOLDER FILE.idt MSIFILEHASH.idt

Reads the two tables as msiinfo exports them and rewrites them in place;
FOLDER holds the files as packed (their names are unique in it). Needs
Debian's python3-pefile."""
import os
import sys

import pefile


def version_of(path):
    if not path.lower().endswith((".exe", ".dll")):
        return None
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    for info in getattr(pe, "VS_FIXEDFILEINFO", None) or []:
        ms, ls = info.FileVersionMS, info.FileVersionLS
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    return None


def main():
    folder, file_table, hash_table = sys.argv[1:4]
    paths = {}
    for root, _, names in os.walk(folder):
        for name in names:
            paths.setdefault(name, os.path.join(root, name))
    with open(file_table, newline="") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    versioned = set()
    out = lines[:3]
    for line in lines[3:]:
        if not line:
            continue
        fields = line.split("\t")
        name = fields[2].split("|")[-1]
        version = version_of(paths[name]) if name in paths else None
        if version:
            fields[4] = version
            versioned.add(fields[0])
        out.append("\t".join(fields))
    with open(file_table, "w", newline="") as f:
        f.write("\n".join(out) + "\n")
    with open(hash_table, newline="") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    kept = lines[:3] + [l for l in lines[3:] if l and l.split("\t")[0] not in versioned]
    with open(hash_table, "w", newline="") as f:
        f.write("\n".join(kept) + "\n")
    print(f"{len(versioned)} versioned files", file=sys.stderr)


main()
