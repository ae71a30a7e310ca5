#!/usr/bin/env python3
"""Lays PNG pictures side by side as thumbnails on one PNG, each with its number above it.

  tools/gallery/contact_sheet.py OUT.png [--columns N] [--width W] IN.png...

Plain Python (zlib only): reads 8-bit RGB or RGBA PNGs, not interlaced, with any filter; writes
an RGB PNG. Thumbnails are box-filtered to W pixels wide (default 320) keeping the aspect.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"contact_sheet: {path}: not a PNG file")
    pos, idat, width = 8, [], 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"contact_sheet: {path}: only 8-bit RGB/RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if not width:
        raise SystemExit(f"contact_sheet: {path}: no image header")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def thumbnail(image, width):
    w, h, ch, rows = image
    scale = w / width
    th = max(1, int(h / scale))
    out = []
    for ty in range(th):
        y0, y1 = int(ty * scale), max(int(ty * scale) + 1, int((ty + 1) * scale))
        line = bytearray(width * 3)
        for tx in range(width):
            x0, x1 = int(tx * scale), max(int(tx * scale) + 1, int((tx + 1) * scale))
            # Sample a 2x2 grid of the box: fast enough in plain Python, smooth enough to look at.
            sums, n = [0, 0, 0], 0
            for y in (y0, (y0 + y1 - 1) // 2 + (y1 - y0 > 1)):
                row = rows[min(y, h - 1)]
                for x in (x0, (x0 + x1 - 1) // 2 + (x1 - x0 > 1)):
                    p = min(x, w - 1) * ch
                    sums[0] += row[p]
                    sums[1] += row[p + 1]
                    sums[2] += row[p + 2]
                    n += 1
            line[tx * 3:tx * 3 + 3] = bytes(v // n for v in sums)
        out.append(line)
    return width, th, out


# 3x5 digits for the pictures' numbers.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111",
          "101101111001001", "111100111001111", "111100111101111", "111001001001001",
          "111101111101111", "111101111001111"]


def label(sheet, x, y, number, size=3):
    for k, d in enumerate(str(number)):
        bits = DIGITS[int(d)]
        for by in range(5):
            for bx in range(3):
                if bits[by * 3 + bx] == "1":
                    for py in range(size):
                        row = sheet[y + by * size + py]
                        for px in range(size):
                            xx = x + k * 4 * size + bx * size + px
                            row[xx * 3:xx * 3 + 3] = b"\xff\xff\xff"


def write_png(path, width, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    args, columns, width = [], 6, 320
    it = iter(argv)
    for a in it:
        if a == "--columns":
            columns = int(next(it))
        elif a == "--width":
            width = int(next(it))
        else:
            args.append(a)
    if len(args) < 2:
        raise SystemExit(__doc__)
    out, inputs = args[0], args[1:]
    thumbs = [thumbnail(read_png(p), width) for p in inputs]
    gap, head = 8, 22
    cell_h = max(t[1] for t in thumbs) + head
    cols = min(columns, len(thumbs))
    lines = (len(thumbs) + cols - 1) // cols
    sheet_w = cols * (width + gap) + gap
    sheet = [bytearray(b"\x20\x20\x24" * sheet_w) for _ in range(lines * (cell_h + gap) + gap)]
    for i, (tw, th, rows) in enumerate(thumbs):
        cx, cy = gap + (i % cols) * (width + gap), gap + (i // cols) * (cell_h + gap)
        label(sheet, cx + 2, cy + 2, i + 1)
        for y, r in enumerate(rows):
            sheet[cy + head + y][cx * 3:(cx + tw) * 3] = r
    write_png(out, sheet_w, sheet)
    print(f"contact_sheet: wrote {out} ({len(thumbs)} pictures)")


if __name__ == "__main__":
    main(sys.argv[1:])
