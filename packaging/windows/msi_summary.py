#!/usr/bin/python3
"""Rewrites the summary information of an MSI that wixl made, in place:

- its strings in the code page that the summary names (1252), where wixl leaves UTF-8,
  so that Windows shows "prestações" and not "prestaÃ§Ãµes";
- its creation and save times at SOURCE_DATE_EPOCH, not the clock's;
- its title in Portuguese, and the template's language, Brazilian Portuguese (1046);
- its package code derived from the package's content: the SHA-256 of the package with
  the code zeroed, so that the same content always gets the same code and other content
  another one.

The stream keeps its size (the section is padded), the one change that the compound file
library can write in place.

Usage: msi_summary.py MSI_FILE   (SOURCE_DATE_EPOCH in the environment)
Needs: python3-olefile.
"""

import hashlib
import os
import struct
import sys
import uuid

import olefile

STREAM = "\x05SummaryInformation"
CODEPAGE, TITLE, TEMPLATE, REVISION, CREATED, SAVED = 1, 2, 7, 9, 12, 13
VT_I2, VT_I4, VT_LPSTR, VT_FILETIME = 2, 3, 30, 64
ZERO_CODE = "{00000000-0000-0000-0000-000000000000}"
# 100 ns intervals from 1601-01-01 to 1970-01-01.
FILETIME_UNIX = 116444736000000000


def read_section(data):
    (section_offset,) = struct.unpack_from("<I", data, 44)
    size, count = struct.unpack_from("<II", data, section_offset)
    properties = {}
    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section_offset + 8 + 8 * i)
        at = section_offset + offset
        (vt,) = struct.unpack_from("<I", data, at)
        if vt in (VT_I2, VT_I4):
            value = struct.unpack_from("<i", data, at + 4)[0]
        elif vt == VT_FILETIME:
            value = struct.unpack_from("<Q", data, at + 4)[0]
        elif vt == VT_LPSTR:
            (length,) = struct.unpack_from("<I", data, at + 4)
            value = data[at + 8:at + 8 + length].rstrip(b"\0")
        else:
            sys.exit(f"summary property {pid} has a type this script does not know: {vt}")
        properties[pid] = (vt, value)
    return section_offset, size, properties


def write_section(header, section_offset, size, properties):
    values = []
    for pid in sorted(properties):
        vt, value = properties[pid]
        if vt in (VT_I2, VT_I4):
            values.append(struct.pack("<Ii", vt, value))
        elif vt == VT_FILETIME:
            values.append(struct.pack("<IQ", vt, value))
        else:
            text = value + b"\0"
            padded = text + b"\0" * (-len(text) % 4)
            values.append(struct.pack("<II", vt, len(text)) + padded)
    table, offset = b"", 8 + 8 * len(properties)
    for pid, value in zip(sorted(properties), values):
        table += struct.pack("<II", pid, offset)
        offset += len(value)
    body = table + b"".join(values)
    if 8 + len(body) > size:
        sys.exit("the rewritten summary information is larger than wixl's")
    # The section keeps its size: what it no longer needs is padding at its end.
    section = struct.pack("<II", size, len(properties)) + body
    section += b"\0" * (size - len(section))
    return header[:section_offset] + section


def summary(ole):
    return ole.openstream(STREAM).read()


def rewrite(path, code, epoch):
    ole = olefile.OleFileIO(path, write_mode=True)
    data = summary(ole)
    section_offset, size, properties = read_section(data)
    vt, codepage = properties[CODEPAGE]
    if codepage != 1252:
        sys.exit(f"the summary information names code page {codepage}, not 1252")
    for pid, (vt, value) in properties.items():
        if vt == VT_LPSTR:
            # wixl writes UTF-8; a second run finds the text already in the code page.
            try:
                text = value.decode("utf-8")
            except UnicodeDecodeError:
                text = value.decode("cp1252")
            properties[pid] = (vt, text.encode("cp1252"))
    properties[TITLE] = (VT_LPSTR, "Instalador do Vantelo".encode("cp1252"))
    platform = properties[TEMPLATE][1].split(b";")[0]
    properties[TEMPLATE] = (VT_LPSTR, platform + b";1046")
    properties[REVISION] = (VT_LPSTR, code.encode("ascii"))
    filetime = FILETIME_UNIX + epoch * 10_000_000
    properties[CREATED] = (VT_FILETIME, filetime)
    properties[SAVED] = (VT_FILETIME, filetime)
    new = write_section(data, section_offset, size, properties)
    assert len(new) == len(data)
    ole.write_stream(STREAM, new)
    ole.close()


def main():
    path = sys.argv[1]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    rewrite(path, ZERO_CODE, epoch)
    with open(path, "rb") as package:
        digest = hashlib.sha256(package.read()).digest()
    code = "{" + str(uuid.UUID(bytes=digest[:16], version=4)).upper() + "}"
    rewrite(path, code, epoch)
    print(code)


if __name__ == "__main__":
    main()
