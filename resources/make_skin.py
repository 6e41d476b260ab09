#!/usr/bin/env python3
"""Writes resources/files/skin.rvs, the program's skin (format in ui/skin_format.h)."""
import os
import struct

VERSION = 1
# Entry tag = part number + 1, in the order of SkinPart.
COLOURS = [
    (214, 226, 240),  # window backgrounds
    (228, 236, 246),  # inside group boxes
    (176, 200, 228),  # button face
    (16, 36, 72),     # button text
    (246, 250, 255),  # button light edge
    (84, 114, 156),   # button shadow edge
    (40, 86, 146),    # caption, active window
    (122, 146, 180),  # caption, inactive window
    (255, 255, 255),  # caption text
    (40, 86, 146),    # window frame
    (196, 212, 232),  # scroll bar track
]

body = b"".join(struct.pack("<HH4B", i + 1, 4, r, g, b, 0) for i, (r, g, b) in enumerate(COLOURS))
data = b"RVSK" + struct.pack("<HH", VERSION, len(COLOURS)) + body
path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "files", "skin.rvs")
with open(path, "wb") as f:
    f.write(data)
