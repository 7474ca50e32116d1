#!/usr/bin/env python3
"""Draws the launcher's skin images (PNG and animated GIF) with no library but zlib.

Run from the repository root: python3 tools/draw-artwork.py
"""
import math
import struct
import zlib
from pathlib import Path

SKIN = Path("skin/launcher/image")
SUPERSAMPLE = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def coverage(width, height, inside):
    """Anti-aliased coverage (0..1) of a shape given by inside(x, y) on a pixel grid."""
    grid = []
    for y in range(height):
        row = []
        for x in range(width):
            hits = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    if inside(x + (sx + 0.5) / SUPERSAMPLE, y + (sy + 0.5) / SUPERSAMPLE):
                        hits += 1
            row.append(hits / SUPERSAMPLE ** 2)
        grid.append(row)
    return grid


def icon_slice(colour, glyph):
    """One 111 x 120 slice: a coloured disc at the left with a white glyph."""
    cx, cy, radius = 55.5, 60.0, 30.0

    def disc(x, y):
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    disc_cover = coverage(111, 120, disc)
    glyph_cover = coverage(111, 120, lambda x, y: disc(x, y) and glyph(x - cx, y - cy))
    rows = []
    for y in range(120):
        row = []
        for x in range(111):
            d, g = disc_cover[y][x], glyph_cover[y][x]
            r, gr, b = (round(c * (1 - g) + 255 * g) for c in colour)
            row.append((r, gr, b, round(255 * d)))
        rows.append(row)
    return rows


def exclamation(x, y):
    return (abs(x) <= 4 and -20 <= y <= 6) or x * x + (y - 15) ** 2 <= 20


def question(x, y):
    ring = 8 <= math.hypot(x, y + 7) <= 15 and not (x < 0 and y > -7)
    stem = abs(x) <= 4 and 3 <= y <= 10
    return ring or stem or x * x + (y - 17) ** 2 <= 20


def information(x, y):
    return x * x + (y + 16) ** 2 <= 22 or (abs(x) <= 4 and -6 <= y <= 20)


def message_background():
    slices = [
        icon_slice((232, 150, 40), exclamation),   # warning, source 0,0,111,120
        icon_slice((70, 130, 200), question),      # question, source 111,0,222,120
        icon_slice((80, 160, 90), information),    # information and error, source 222,0,333,120
    ]
    rows = [slices[0][y] + slices[1][y] + slices[2][y] for y in range(120)]
    write_png(SKIN / "MessageDialog" / "BK.png", 333, 120, rows)


def lzw_encode(indices, min_code_size):
    """GIF LZW with a fresh table whenever it fills."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bit_buffer, bit_count = bytearray(), 0, 0
    code_size = min_code_size + 1

    def emit(code):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += code_size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, code_size = end + 1, min_code_size + 1
        current = (index,)
    emit(table[current])
    emit(end)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def loading_gif():
    """40 x 40, eight frames: a ring of dots with a bright dot going round."""
    size, frames = 40, 8
    palette = [(255, 255, 255), (60, 60, 60)] + [(60 + i * 24, 130 + i * 12, 200) for i in range(6)]
    palette += [(0, 0, 0)] * (8 - len(palette))
    gif = bytearray(b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF2, 0, 0))
    for r, g, b in palette:
        gif += bytes((r, g, b))
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in range(frames):
        pixels = []
        for y in range(size):
            for x in range(size):
                colour = 0
                for dot in range(frames):
                    angle = 2 * math.pi * dot / frames
                    dx, dy = 20 + 13 * math.cos(angle), 20 + 13 * math.sin(angle)
                    if (x + 0.5 - dx) ** 2 + (y + 0.5 - dy) ** 2 <= 10:
                        age = (frame - dot) % frames
                        colour = 2 + min(age, 5) if age < 6 else 1
                pixels.append(colour)
        gif += b"\x21\xF9\x04\x04" + struct.pack("<H", 10) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        data = lzw_encode(pixels, 3)
        gif += b"\x03"
        for start in range(0, len(data), 255):
            block = data[start:start + 255]
            gif += bytes((len(block),)) + block
        gif += b"\x00"
    gif += b"\x3B"
    (SKIN / "Loading.gif").write_bytes(bytes(gif))


def rounded_rect(width, height, radius, colour, background=(0, 0, 0, 0)):
    """A filled rounded rectangle, anti-aliased, on a transparent background."""

    def inside(x, y):
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    cover = coverage(width, height, inside)
    return [[tuple(round(c * cover[y][x] + b * (1 - cover[y][x])) for c, b in zip(colour, background))
             for x in range(width)] for y in range(height)]


def buttons():
    """150 x 84: OK (green) and Cancel (olive) columns; normal, hot and pushed rows."""
    columns = [[(109, 155, 58, 255), (126, 176, 70, 255), (88, 128, 44, 255)],
               [(155, 142, 90, 255), (176, 162, 104, 255), (128, 116, 70, 255)]]
    rows = []
    for state in range(3):
        left = rounded_rect(75, 28, 4, columns[0][state])
        right = rounded_rect(75, 28, 4, columns[1][state])
        rows += [left[y] + right[y] for y in range(28)]
    write_png(SKIN / "Button.png", 150, 84, rows)


def close_button():
    """45 x 17: the hot state of the title bar's close button."""
    write_png(SKIN / "Close.png", 45, 17, rounded_rect(45, 17, 3, (200, 70, 60, 255)))


# Instance dialogs and menu ------------------------------------------------------------------


def instance_paint(rows, inside, colour):
    """Paints one anti-aliased shape over rows of pixels, in place."""
    cover = coverage(len(rows[0]), len(rows), inside)
    for y, row in enumerate(rows):
        for x, under in enumerate(row):
            a = cover[y][x] * colour[3] / 255
            if a == 0:
                continue
            out_a = a + under[3] / 255 * (1 - a)
            mix = [(colour[i] * a + under[i] * under[3] / 255 * (1 - a)) / out_a for i in range(3)]
            row[x] = (*(round(c) for c in mix), round(out_a * 255))
    return rows


def instance_canvas(width, height, colour=(0, 0, 0, 0)):
    return [[colour] * width for _ in range(height)]


def instance_stroke(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= width / 2

    return inside


def instance_menu_glyphs():
    """23 x 23 icons of the instance menu: a plus, a bin, a pencil."""
    green, red, brown = (88, 140, 50, 255), (190, 70, 55, 255), (120, 96, 40, 255)

    def add(rows):
        instance_paint(rows, lambda x, y: (x - 11.5) ** 2 + (y - 11.5) ** 2 <= 10.5 ** 2, green)
        instance_paint(rows, instance_stroke(11.5, 6, 11.5, 17, 2.6), (255, 255, 255, 255))
        instance_paint(rows, instance_stroke(6, 11.5, 17, 11.5, 2.6), (255, 255, 255, 255))

    def delete(rows):
        instance_paint(rows, lambda x, y: 5 <= x <= 18 and 7 <= y <= 21 and not (
            (8 <= x <= 9.5 or 11 <= x <= 12.5 or 14 <= x <= 15.5) and 10 <= y <= 18), red)
        instance_paint(rows, lambda x, y: 3 <= x <= 20 and 4 <= y <= 6, red)
        instance_paint(rows, lambda x, y: 9 <= x <= 14 and 2 <= y <= 4, red)

    def rename(rows):
        instance_paint(rows, instance_stroke(6, 17, 17, 6, 4.5), brown)
        instance_paint(rows, lambda x, y: x >= 3 and y <= 20 and (x - 3) + (20 - y) <= 4.5 and x <= 7.5 and y >= 15.5,
                       (70, 56, 24, 255))
        instance_paint(rows, instance_stroke(3, 21.5, 20, 21.5, 1.2), brown)

    return {"Menu_Add": add, "Menu_Del": delete, "Menu_Rename": rename}


def instance_menu():
    """Each item's icon, and the item under the mouse: the icon on the hover colour."""
    hover = (227, 219, 154, 255)
    for name, glyph in instance_menu_glyphs().items():
        icon = instance_canvas(23, 23)
        glyph(icon)
        write_png(SKIN / (name + ".png"), 23, 23, icon)
        item = instance_canvas(150, 29, hover)
        for y in range(23):
            for x in range(23):
                item[y + 3][x + 6] = instance_paint([[item[y + 3][x + 6]]], lambda *_: True, icon[y][x])[0][0] \
                    if icon[y][x][3] else item[y + 3][x + 6]
        write_png(SKIN / (name + "_Hot.png"), 150, 29, item)


def instance_list_header():
    """The version list's header: a soft vertical gradient and a one-pixel column separator."""
    top, bottom = (240, 234, 196), (214, 204, 140)
    rows = [[(*(round(a + (b - a) * y / 23) for a, b in zip(top, bottom)), 255)] * 4 for y in range(24)]
    write_png(SKIN / "list_header_bg.png", 4, 24, rows)
    sep = [[(0, 0, 0, 0), (184, 174, 106, 255) if 3 <= y <= 20 else (0, 0, 0, 0)] for y in range(24)]
    write_png(SKIN / "list_header_sep.png", 2, 24, sep)


def instance_shadow():
    """A soft shadow for dialogs, to be stretched with 8-pixel corners."""
    size = 24
    rows = instance_canvas(size, size)
    for y in range(size):
        for x in range(size):
            dx = max(0, 8 - x, x - (size - 9))
            dy = max(0, 8 - y, y - (size - 9))
            rows[y][x] = (0, 0, 0, round(60 * max(0.0, 1 - math.hypot(dx, dy) / 8)))
    write_png(SKIN / "shadow.png", size, size, rows)


if __name__ == "__main__":
    message_background()
    loading_gif()
    buttons()
    close_button()
    instance_menu()
    instance_list_header()
    instance_shadow()
