#!/usr/bin/env python3
"""Prints the encoder settings that a PNG, JPEG or TIFF file shows, one line
per file, so that bench/compare_peers.sh can show that the three programs
it compares wrote their files the same way:

- PNG: colour type and depth, the zlib level from the stream header, how
  many rows took each row filter;
- JPEG: the frame type, the quality whose standard tables were used, the
  sampling factors, whether the Huffman tables are the standard ones;
- TIFF: compression, predictor, samples, rows per strip.

    encoder_settings.py FILE...
"""

import struct
import sys
import zlib

# The luminance quantisation table of the JPEG standard (Annex K), in
# zigzag order as a DQT segment holds it.
STD_LUMA = [
    16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16, 19, 24, 40,
    26, 24, 22, 22, 24, 49, 35, 37, 29, 40, 58, 51, 61, 60, 57, 51,
    56, 55, 64, 72, 92, 78, 64, 68, 87, 69, 55, 56, 80, 109, 81, 87,
    95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99,
]
# Code counts per length of the standard Huffman tables (class, id).
STD_HUFFMAN = {
    (0, 0): [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0],
    (0, 1): [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0],
    (1, 0): [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D],
    (1, 1): [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77],
}
ZLIB_LEVELS = {0: "0-1", 1: "2-5", 2: "6", 3: "7-9"}
FILTERS = ["none", "sub", "up", "average", "paeth"]


def scaled_table(quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(max((q * scale + 50) // 100, 1), 255) for q in STD_LUMA]


def png(b):
    pos, idat, ihdr = 8, b"", b""
    while pos < len(b):
        (length,) = struct.unpack(">I", b[pos:pos + 4])
        kind, data = b[pos + 4:pos + 8], b[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            ihdr = data
        elif kind == b"IDAT":
            idat += data
    width, height, depth, colour = struct.unpack(">IIBB", ihdr[:10])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = (width * channels * depth + 7) // 8 + 1
    used = [0] * 5
    for y in range(height):
        used[raw[y * stride]] += 1
    filters = ", ".join(f"{FILTERS[i]} {n}" for i, n in enumerate(used) if n)
    return (f"PNG colour type {colour}, {depth} bits, zlib level {ZLIB_LEVELS[idat[1] >> 6]},"
            f" rows by filter: {filters}")


def jpeg(b):
    pos, tables, frame, sampling, standard = 2, {}, "?", [], True
    while pos + 4 <= len(b):
        marker = b[pos + 1]
        (length,) = struct.unpack(">H", b[pos + 2:pos + 4])
        data = b[pos + 4:pos + 2 + length]
        if marker == 0xDB:
            i = 0
            while i < len(data):
                wide, ident = data[i] >> 4, data[i] & 15
                size = 128 if wide else 64
                tables[ident] = list(data[i + 1:i + 1 + size:2 if wide else 1])
                i += 1 + size
        elif marker == 0xC4:
            i = 0
            while i < len(data):
                counts = list(data[i + 1:i + 17])
                standard &= STD_HUFFMAN.get((data[i] >> 4, data[i] & 15)) == counts
                i += 17 + sum(counts)
        elif marker in (0xC0, 0xC1, 0xC2):
            frame = {0xC0: "baseline", 0xC1: "extended", 0xC2: "progressive"}[marker]
            sampling = [f"{data[7 + 3 * i] >> 4}x{data[7 + 3 * i] & 15}" for i in range(data[5])]
        elif marker == 0xDA:
            break
        pos += 2 + length
    quality = next((q for q in range(1, 101) if scaled_table(q) == tables.get(0)), None)
    return (f"JPEG {frame}, quality {quality or 'not a standard scaling'},"
            f" sampling {' '.join(sampling)},"
            f" {'standard' if standard else 'optimised'} Huffman tables")


def tiff(b):
    order = "<" if b[:2] == b"II" else ">"
    (offset,) = struct.unpack(order + "I", b[4:8])
    (count,) = struct.unpack(order + "H", b[offset:offset + 2])
    tags = {}
    for i in range(count):
        entry = b[offset + 2 + 12 * i:offset + 14 + 12 * i]
        tag, kind, n = struct.unpack(order + "HHI", entry[:8])
        if n == 1 and kind == 3:
            tags[tag] = struct.unpack(order + "H", entry[8:10])[0]
        elif n == 1 and kind == 4:
            tags[tag] = struct.unpack(order + "I", entry[8:12])[0]
    compression = {1: "none", 5: "LZW", 7: "JPEG", 8: "deflate", 32946: "deflate"}
    predictor = {1: "none", 2: "horizontal", 3: "floating point"}
    return (f"TIFF {compression.get(tags.get(259), tags.get(259))},"
            f" predictor {predictor.get(tags.get(317, 1), tags.get(317))},"
            f" {tags.get(277, 1)} samples, {tags.get(278, 'all')} rows per strip")


def main():
    for name in sys.argv[1:]:
        with open(name, "rb") as f:
            b = f.read()
        if b[:8] == b"\x89PNG\r\n\x1a\n":
            print(png(b))
        elif b[:2] == b"\xff\xd8":
            print(jpeg(b))
        elif b[:4] in (b"II*\0", b"MM\0*"):
            print(tiff(b))
        else:
            print("not a PNG, JPEG or TIFF file")


if __name__ == "__main__":
    main()
