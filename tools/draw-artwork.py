#!/usr/bin/env python3
"""Draws the skin images of the launcher and the updater, and the program icon, (PNG and animated GIF) with no library but zlib.

Run from the repository root: python3 tools/draw-artwork.py
"""
import math
import struct
import zlib
from pathlib import Path

SKIN = Path("skin/launcher/image")
UPDATER_SKIN = Path("skin/updater/image")
PACKAGING = Path("cmake/packaging")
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


def shape_image(width, height, inside, colour, background=(0, 0, 0, 0)):
    """A shape given by inside(x, y) in one colour over a background, anti-aliased."""
    cover = coverage(width, height, inside)
    return [[tuple(round(c * cover[y][x] + b * (1 - cover[y][x])) for c, b in zip(colour, background))
             for x in range(width)] for y in range(height)]


def program_logo(size):
    """The program's mark: a green rounded square with a white arrow pointing down into a tray."""
    scale = size / 16.0
    r = 3 * scale

    def square(x, y):
        cx = min(max(x, r), size - r)
        cy = min(max(y, r), size - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r ** 2

    def arrow(x, y):
        u, v = x / scale, y / scale
        stem = 6.8 <= u <= 9.2 and 2.5 <= v <= 8
        head = v >= 7 and v <= 11 and abs(u - 8) <= (11 - v)
        tray = 3 <= u <= 13 and 12 <= v <= 13.5
        return stem or head or tray

    base = shape_image(size, size, square, (96, 150, 52, 255))
    mark = coverage(size, size, arrow)
    return [[tuple(round(c * (1 - mark[y][x]) + w * mark[y][x]) for c, w in zip(base[y][x], (255, 255, 255, base[y][x][3])))
             for x in range(size)] for y in range(size)]


def updater_title_buttons():
    """28 x 25 each: minimise and close in normal, hot and pushed states."""
    backgrounds = {"normal": (0, 0, 0, 0), "hover": (240, 234, 190, 255), "down": (205, 196, 130, 255)}
    close_backgrounds = {"normal": (0, 0, 0, 0), "hover": (200, 70, 60, 255), "down": (160, 50, 40, 255)}
    ink = (74, 63, 16, 255)

    def minimise(x, y):
        return 9 <= x <= 19 and 15 <= y <= 17

    def cross(x, y):
        u, v = x - 14, y - 12.5
        return max(abs(u), abs(v)) <= 5 and (abs(u - v) <= 1.1 or abs(u + v) <= 1.1)

    for state, background in backgrounds.items():
        write_png(UPDATER_SKIN / "Title" / f"min_{state}.png", 28, 25,
                  shape_image(28, 25, minimise, ink, background))
    # The pushed close image keeps the name the skin has always used.
    for state, background in close_backgrounds.items():
        name = "clsoe_down" if state == "down" else f"close_{state}"
        colour = ink if state == "normal" else (255, 255, 255, 255)
        write_png(UPDATER_SKIN / "Title" / f"{name}.png", 28, 25, shape_image(28, 25, cross, colour, background))


def updater_images():
    write_png(UPDATER_SKIN / "logo.png", 16, 16, program_logo(16))
    updater_title_buttons()
    # The bar's filled part: a green gradient, stretched to the value.
    rows = [[(110 - y * 2, 170 - y * 2, 60 - y, 255) for _ in range(8)] for y in range(20)]
    write_png(UPDATER_SKIN / "DownLoad_process_Fore.png", 8, 20, rows)
    # A soft dark edge, for a window system that draws the shadow from it.
    shadow = [[(0, 0, 0, max(0, 60 - 12 * min(x, y, 11 - x, 11 - y))) for x in range(12)] for y in range(12)]
    write_png(UPDATER_SKIN / "shadow.png", 12, 12, shadow)
    write_png(PACKAGING / "vorlane.png", 128, 128, program_logo(128))


if __name__ == "__main__":
    message_background()
    loading_gif()
    buttons()
    close_button()
    updater_images()
