#!/usr/bin/env python3
"""Draws a sheet of shelf labels, three across and ten down on an A4 page
at 96 dpi, to one PNG file.

    python3 label_sheet.py [sheet.png]

Each label is an EAN-13 (the control adds the check digit); the labels are
pasted into one numpy array, which is written as a PNG with nothing but the
standard library.
"""

import struct
import sys
import zlib

import numpy as np

import linovarx

PAGE = (1123, 794)  # A4 at 96 dpi: height, width
COLUMNS, ROWS = 3, 10
MARGIN = 24

# In-store numbers (prefix 200), twelve digits without the check digit.
PRODUCTS = [f"200{k:04d}{k * 7919 % 100000:05d}" for k in range(1, COLUMNS * ROWS + 1)]


def write_png(path, image):
    """An RGB uint8 array (height, width, 3) as a PNG file."""
    height, width, _ = image.shape
    raw = b"".join(b"\x00" + image[y].tobytes() for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def draw_sheet():
    """The page as an RGB array (height, width, 3)."""
    sheet = np.full(PAGE + (3,), 255, dtype=np.uint8)
    cell_h = (PAGE[0] - 2 * MARGIN) // ROWS
    cell_w = (PAGE[1] - 2 * MARGIN) // COLUMNS
    label = linovarx.Barcode(type=linovarx.BarType.EAN13, Xsize=2, barHeight=60,
                             barFont=linovarx.Font("Arial", 9), barForeColor="#102040")
    for k, number in enumerate(PRODUCTS):
        label.text = number
        image = label.image()
        h, w = min(image.shape[0], cell_h - 8), min(image.shape[1], cell_w)
        top = MARGIN + (k // COLUMNS) * cell_h + (cell_h - h) // 2
        left = MARGIN + (k % COLUMNS) * cell_w + (cell_w - w) // 2
        sheet[top : top + h, left : left + w] = image[:h, :w]
        sheet[top - 4 : top + h + 4 : h + 7, left - 4 : left + w + 4] = 200  # a cut line above and below
    return sheet


def main(path):
    write_png(path, draw_sheet())
    print(f"{path}: {len(PRODUCTS)} labels")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sheet.png")
