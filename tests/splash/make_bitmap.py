#!/usr/bin/env python3
"""Writes the test launchers' splash bitmap: make_bitmap.py OUT.bmp WIDTH HEIGHT.

A 24-bit bitmap in four quadrants of known colours (see splash_colours.h),
so that a screenshot shows where the window is and which way up it is.
"""
import struct
import sys

# (red, green, blue) of the top-left, top-right, bottom-left, bottom-right quadrants.
QUADRANTS = [(220, 40, 40), (40, 170, 60), (40, 80, 210), (240, 200, 30)]


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    row_bytes = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        bottom = y >= height // 2
        left_colour = QUADRANTS[2 if bottom else 0]
        right_colour = QUADRANTS[3 if bottom else 1]
        left = bytes((left_colour[2], left_colour[1], left_colour[0])) * (width // 2)
        right = bytes((right_colour[2], right_colour[1], right_colour[0])) * (width - width // 2)
        rows.append((left + right).ljust(row_bytes, b"\0"))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(out, "wb") as f:
        f.write(file_header + header + pixels)


main()
