#!/usr/bin/env python3
"""Draws the program's icon: a small window with a title bar, its data fields, its
buttons and its result line. Writes three indexed PNGs (32x32 in 2 colours, 32x32 and
16x16 in 16 colours). Standard library only; run it again after changing a drawing."""

import struct
import zlib
from pathlib import Path

# The 16 colours of the classic display palette, by letter.
PALETTE16 = {
    "#": (0x00, 0x00, 0x00), "r": (0x80, 0x00, 0x00), "G": (0x00, 0x80, 0x00),
    "o": (0x80, 0x80, 0x00), "n": (0x00, 0x00, 0x80), "m": (0x80, 0x00, 0x80),
    "t": (0x00, 0x80, 0x80), "g": (0x80, 0x80, 0x80), "s": (0xC0, 0xC0, 0xC0),
    "R": (0xFF, 0x00, 0x00), "L": (0x00, 0xFF, 0x00), "y": (0xFF, 0xFF, 0x00),
    "b": (0x00, 0x00, 0xFF), "p": (0xFF, 0x00, 0xFF), "c": (0x00, 0xFF, 0xFF),
    "w": (0xFF, 0xFF, 0xFF),
}
PALETTE2 = {"#": (0x00, 0x00, 0x00), "w": (0xFF, 0xFF, 0xFF)}


def window32(mono):
    """The 32x32 drawing; in two colours the grey and blue parts fall to black or white."""
    bar, face, shade = ("#", "w", "#") if mono else ("n", "s", "g")
    rows = ["#" * 32, "#" + bar * 30 + "#"]
    title = "ww.w.ww.www"
    for y in range(2, 6):
        text = "".join("w" if c == "w" and y in (3, 4) else bar for c in title)
        close = ["s#ss#s", "ss##ss", "ss##ss", "s#ss#s"][y - 2]
        if mono:
            close = close.replace("s", "w")
        rows.append("#" + bar + text + bar * 10 + close + bar * 2 + "#")
    rows.append("#" + bar * 30 + "#")
    rows.append("#" * 32)
    body = [[face] * 30 for _ in range(23)]

    def box(x, y, w, h, fill, edge):
        for j in range(h):
            for i in range(w):
                top_left = i == 0 or j == 0
                bottom_right = i == w - 1 or j == h - 1
                body[y + j][x + i] = edge if (top_left or bottom_right) else fill

    for k in range(4):  # the data fields
        box(1, 1 + 4 * k, 17, 3, "w", shade)
    for k in range(3):  # the command buttons
        box(20, 1 + 5 * k, 9, 4, face if not mono else "w", "#")
    box(1, 18, 28, 4, "w", shade)  # the result line
    if not mono:
        for i in range(3, 27, 2):  # red frame captions show as a touch of colour
            body[19 + 1][i] = "R"
    for line in body:
        rows.append("#" + "".join(line) + "#")
    rows.append("#" * 32)
    assert len(rows) == 32 and all(len(r) == 32 for r in rows)
    return rows


def window16():
    rows = [
        "################",
        "#nnnnnnnnnnnnnn#",
        "#nwwwnwnnnns#sn#",
        "#nnnnnnnnnns#sn#",
        "################",
        "#ssssssssssssss#",
        "#swwwwwwwwss#ss#",
        "#ssssssssssssss#",
        "#swwwwwwwwss#ss#",
        "#ssssssssssssss#",
        "#swwwwwwwwss#ss#",
        "#ssssssssssssss#",
        "#swwwwwwwwwwwws#",
        "#swRwRwRwRwRwws#",
        "#ssssssssssssss#",
        "################",
    ]
    assert len(rows) == 16 and all(len(r) == 16 for r in rows)
    return rows


def write_png(path, rows, palette, depth):
    letters = list(palette)
    index = {c: i for i, c in enumerate(letters)}
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        bits = 0
        count = 0
        for c in row:
            bits = (bits << depth) | index[c]
            count += depth
            if count == 8:
                raw.append(bits)
                bits = count = 0
        if count:
            raw.append(bits << (8 - count))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    width, height = len(rows[0]), len(rows)
    plte = b"".join(bytes(palette[c]) for c in letters)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0))
    png += chunk(b"PLTE", plte)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    Path(path).write_bytes(png)


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    write_png(here / "vantelo-32-2.png", window32(mono=True), PALETTE2, 1)
    write_png(here / "vantelo-32-16.png", window32(mono=False), PALETTE16, 4)
    write_png(here / "vantelo-16-16.png", window16(), PALETTE16, 4)
