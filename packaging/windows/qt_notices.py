#!/usr/bin/env python3
"""Writes the notices of the code from others that the Qt shipped with the Windows build
holds (Qt Core, Gui and Widgets and their Windows plug-ins): for each part, its name, where
Qt uses it, its copyright lines, its licence and the licence's full text, as the Qt source
attributes them in its qt_attribution.json files.

Usage: qt_notices.py QT_SOURCE_DIR OUTPUT_FILE
"""

import json
import sys
from pathlib import Path

# What Qt Core, Gui and Widgets hold on Windows as this project configures Qt (bundled
# zlib, libpng, FreeType, HarfBuzz, PCRE2 and double-conversion). Left out: what only
# other systems or other Qt modules build (macOS, ARM NEON, X11, D-Bus, network...).
SHIPPED = [
    "zlib",
    "libpng",
    "freetype",
    "freetype-zlib",
    "freetype-bdf",
    "freetype-pcf",
    "grayraster",
    "harfbuzz-ng",
    "pcre2",
    "pcre2-sljit",
    "doubleconversion",
    "unicode-character-database",
    "unicode-cldr",
    "tinycbor",
    "md4c",
    "easing",
    "siphash",
    "blake2",
    "md4",
    "md5",
    "sha1",
    "rfc6234",
    "sha3_endian",
    "sha3_keccak",
    "smooth-scaling-algorithm",
    "xserverhelper",
    "icc-sRGB-color-profile",
    "aglfn",
]


def attributions(source):
    found = {}
    for path in sorted((source / "src").rglob("qt_attribution.json")):
        # Some files hold control characters in their strings.
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            found[entry["Id"]] = (path.parent, entry)
    return found


def main():
    source, output = Path(sys.argv[1]), Path(sys.argv[2])
    found = attributions(source)
    missing = [name for name in SHIPPED if name not in found]
    if missing:
        sys.exit(f"{source} has no attribution for: {', '.join(missing)}")
    parts = [
        "Código de terceiros contido no Qt que acompanha o Vantelo (Qt6Core.dll,\n"
        "Qt6Gui.dll, Qt6Widgets.dll e os plug-ins), com as suas licenças, como o código-fonte\n"
        "do Qt os atribui (arquivos qt_attribution.json).\n"
        "Third-party code contained in the Qt shipped with Vantelo, with its licences, as\n"
        "the Qt source attributes it (qt_attribution.json files).\n"
    ]
    for name in SHIPPED:
        folder, entry = found[name]
        lines = [entry["Name"]]
        if entry.get("Version"):
            lines.append(f"Version: {entry['Version']}")
        lines.append(f"Use in Qt: {entry.get('QtUsage', '').strip()}")
        copyright_text = entry.get("Copyright", "")
        if isinstance(copyright_text, list):
            copyright_text = "\n".join(copyright_text)
        lines.append("Copyright:")
        lines += ["  " + line.strip() for line in copyright_text.strip().splitlines()]
        lines.append(f"License: {entry.get('License', '')} ({entry.get('LicenseId', '')})")
        text = ""
        if entry.get("LicenseFile"):
            text = (folder / entry["LicenseFile"]).read_text(encoding="utf-8", errors="replace")
        parts.append("\n".join(lines) + "\n\n" + text.strip() + "\n" if text else
                     "\n".join(lines) + "\n")
    separator = "\n" + "-" * 78 + "\n\n"
    output.write_text(separator.join(parts), encoding="utf-8")


if __name__ == "__main__":
    main()
