#!/usr/bin/env python3
"""Writes the notices of the third-party code compiled into the Qt DLLs that
the Windows build ships, from the qt_attribution.json files of Qt's source.

    python3 tools/qt-notices.py QTBASE_SOURCE_DIR > packaging/windows/qt-third-party-notices.txt

QTBASE_SOURCE_DIR is the unpacked source the DLLs were built from (see
tools/build-qt-mingw.sh, which also fetches it). The components are those
the build enables: Qt Core, Gui and Widgets for Windows with bundled zlib,
PCRE2, HarfBuzz, libpng and double-conversion, PDF writing and the Markdown
reader on, FreeType, libjpeg, OpenGL, Vulkan, network and D-Bus off."""
import json
import pathlib
import sys

# The attribution ids of the code in Qt6Core.dll, Qt6Gui.dll,
# Qt6Widgets.dll and the two plugins, in the order they are listed.
SHIPPED = [
    # Qt Core
    "unicode-character-database", "unicode-cldr", "siphash", "doubleconversion",
    "easing", "md4", "md5", "sha1", "rfc6234", "sha3_endian", "sha3_keccak", "blake2",
    "pcre2", "pcre2-sljit", "tinycbor", "zlib",
    # Qt Gui
    "grayraster", "smooth-scaling-algorithm", "xserverhelper", "webgradients",
    "harfbuzz-ng", "libpng", "md4c", "icc-sRGB-color-profile", "aglfn",
]


def main():
    root = pathlib.Path(sys.argv[1])
    found = {}
    for path in sorted(root.rglob("qt_attribution.json")):
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            found.setdefault(entry.get("Id"), (path.parent, entry))
    missing = [i for i in SHIPPED if i not in found]
    if missing:
        sys.exit("not in the source: " + ", ".join(missing))
    out = []
    for ident in SHIPPED:
        folder, entry = found[ident]
        out.append("=" * 78)
        out.append(f"{entry['Name']}" + (f" {entry['Version']}" if entry.get("Version") else ""))
        out.append(f"  in Qt as: {folder.relative_to(root)}")
        out.append(f"  what for: {' '.join(entry.get('QtUsage', '').split())}")
        out.append(f"  licence: {entry['License']}")
        if entry.get("Copyright"):
            out.append("  copyright:")
            out.extend("    " + line.strip() for line in entry["Copyright"].splitlines() if line.strip())
        licence_files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
        for name in licence_files:
            out.append("")
            out.append((folder / name).resolve().read_text(encoding="utf-8", errors="replace").rstrip())
        out.append("")
    sys.stdout.write("\n".join(out) + "\n")


main()
