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
SUPERSAMPLE = 4
# Drawing with SCALE 2 writes "name@2x.png" files with every length doubled: the shapes are
# the same, sampled on a grid twice as fine. Images drawn pixel by pixel stay at 1x.
SCALE = 1


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples; width and height in the skin's pixels."""
    if SCALE != 1:
        path = path.with_name(scaled_name(path.name, SCALE))
        width, height = width * SCALE, height * SCALE
    assert len(pixels) == height and len(pixels[0]) == width, path
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def coverage(width, height, inside):
    """Anti-aliased coverage (0..1) of a shape given by inside(x, y) on a pixel grid (SCALE
    times finer than the skin's pixels)."""
    grid = []
    for y in range(height * SCALE):
        row = []
        for x in range(width * SCALE):
            hits = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    if inside((x + (sx + 0.5) / SUPERSAMPLE) / SCALE,
                              (y + (sy + 0.5) / SUPERSAMPLE) / SCALE):
                        hits += 1
            row.append(hits / SUPERSAMPLE ** 2)
        grid.append(row)
    return grid


def scaled_name(name, scale):
    """The file of an image drawn at scale: "BK.png", "BK@2x.png"."""
    return name if scale == 1 else name.replace(".png", "@%dx.png" % scale)


def icon_slice(colour, glyph, scale=1):
    """One 111 x 120 slice (times scale): a coloured disc at the left with a white glyph."""
    width, height = 111 * scale, 120 * scale
    cx, cy, radius = 55.5 * scale, 60.0 * scale, 30.0 * scale

    def disc(x, y):
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    disc_cover = coverage(width, height, disc)
    glyph_cover = coverage(width, height,
                           lambda x, y: disc(x, y) and glyph((x - cx) / scale, (y - cy) / scale))
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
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


def cross(x, y):
    """Two bars at right angles, turned by 45 degrees."""
    u, v = (x + y) / math.sqrt(2), (x - y) / math.sqrt(2)
    return (abs(u) <= 4 and abs(v) <= 17) or (abs(v) <= 4 and abs(u) <= 17)


def message_background(scale):
    slices = [
        icon_slice((232, 150, 40), exclamation, scale),   # warning, source 0,0,111,120
        icon_slice((70, 130, 200), question, scale),      # question, source 111,0,222,120
        icon_slice((80, 160, 90), information, scale),    # information, source 222,0,333,120
        icon_slice((200, 50, 45), cross, scale),          # error, source 333,0,444,120
    ]
    rows = [sum((part[y] for part in slices), []) for y in range(120 * scale)]
    write_png(SKIN / "MessageDialog" / scaled_name("BK.png", scale), 111 * scale * len(slices),
              120 * scale, rows)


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
    return [[tuple(round(c * k + b * (1 - k)) for c, b in zip(colour, background)) for k in row]
            for row in cover]


def buttons():
    """150 x 84: OK (green) and Cancel (olive) columns; normal, hot and pushed rows.

    Dark enough in every state for the white caption to reach 4.5:1 contrast."""
    columns = [[(70, 110, 35, 255), (84, 128, 44, 255), (58, 92, 28, 255)],
               [(112, 100, 58, 255), (128, 116, 68, 255), (96, 86, 48, 255)]]
    rows = []
    for state in range(3):
        left = rounded_rect(75, 28, 4, columns[0][state])
        right = rounded_rect(75, 28, 4, columns[1][state])
        rows += [a + b for a, b in zip(left, right)]
    write_png(SKIN / "Button.png", 150, 84, rows)


def close_button():
    """45 x 17: the hot state of the title bar's close button."""
    write_png(SKIN / "Close.png", 45, 17, rounded_rect(45, 17, 3, (200, 70, 60, 255)))


# Main window ------------------------------------------------------------------------------


def canvas(width, height, colour=(0, 0, 0, 0)):
    return [[colour] * (width * SCALE) for _ in range(height * SCALE)]


def paint_over(rows, inside, colour):
    """Paints one anti-aliased shape over rows of pixels (drawn at SCALE), in place."""
    cover = coverage(len(rows[0]) // SCALE, len(rows) // SCALE, inside)
    for y, row in enumerate(rows):
        for x, under in enumerate(row):
            a = cover[y][x] * colour[3] / 255
            if a == 0:
                continue
            out_a = a + under[3] / 255 * (1 - a)
            mix = [(colour[i] * a + under[i] * under[3] / 255 * (1 - a)) / out_a for i in range(3)]
            row[x] = (*(round(c) for c in mix), round(out_a * 255))
    return rows


def composite(shapes, width, height, background=(0, 0, 0, 0)):
    """Paints (inside, colour) shapes in order over a background, anti-aliased."""
    rows = canvas(width, height, background)
    for inside, colour in shapes:
        paint_over(rows, inside, colour)
    return rows


def box(left, top, right, bottom, radius=0):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 + 1e-9

    return inside


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def line(x0, y0, x1, y1, width):
    """A stroke with round ends."""

    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= width / 2

    return inside


def side_by_side(*images):
    return [sum((image[y] for image in images), []) for y in range(len(images[0]))]


TITLE_INK = (74, 63, 16, 255)
STATE_BACKGROUNDS = [(0, 0, 0, 0), (255, 255, 255, 90), (0, 0, 0, 40)]


def title_buttons():
    """30 x 30 buttons of the title bar, each a strip of normal, hot and pushed states."""
    s = 30

    def gear(x, y):
        r = math.hypot(x - 15, y - 15)
        a = math.atan2(y - 15, x - 15)
        tooth = 8 <= r <= 11 and math.cos(8 * a) > 0.3
        return (4.5 <= r <= 9) or tooth

    def frame(left, top, right, bottom, bar):
        outer = box(left, top, right, bottom, 1)
        inner = box(left + 2, top + bar, right - 2, bottom - 2)
        return lambda x, y: outer(x, y) and not inner(x, y)

    front, back = frame(7.5, 11.5, 18.5, 22.5, 3), frame(11.5, 7.5, 22.5, 18.5, 3)
    cross = [line(10, 10, 20, 20, 2.4), line(20, 10, 10, 20, 2.4)]
    glyphs = {
        "Btn_Set": gear,
        "Btn_Min": line(9, 20, 21, 20, 2.2),
        "Btn_Max": frame(8.5, 8.5, 21.5, 21.5, 3.5),
        "Btn_Restore": lambda x, y: front(x, y) or (back(x, y) and not box(7.5, 11.5, 18.5, 22.5)(x, y)),
        "Btn_Close": lambda x, y: any(part(x, y) for part in cross),
    }
    for name, glyph in glyphs.items():
        states = []
        for state, background in enumerate(STATE_BACKGROUNDS):
            ink = TITLE_INK
            if name == "Btn_Close" and state > 0:
                background = (200, 70, 60, 255) if state == 1 else (160, 50, 40, 255)
                ink = (255, 255, 255, 255)
            states.append(composite([(box(1, 1, s - 1, s - 1, 4), background), (glyph, ink)], s, s))
        write_png(SKIN / (name + ".png"), 3 * s, s, side_by_side(*states))


def login_status():
    """15 x 15 dots: online green, offline grey."""
    for name, colour in [("Menu_Online", (76, 175, 80, 255)), ("Menu_Offline", (150, 150, 150, 255))]:
        shapes = [(disc(7.5, 7.5, 7), (255, 255, 255, 255)), (disc(7.5, 7.5, 5.5), colour)]
        write_png(SKIN / (name + ".png"), 15, 15, composite(shapes, 15, 15))


def block_logo(size):
    """A grass block seen from the front: green top, earth below, a few darker specks."""
    unit = size / 8
    shapes = [(box(0, 0, size, size, unit / 2), (134, 96, 67, 255)),
              (box(0, 0, size, 3 * unit, unit / 2), (106, 170, 64, 255)),
              (box(0, 2 * unit, size, 3 * unit), (106, 170, 64, 255))]
    for gx, gy in [(1, 3), (2, 3), (5, 3), (6, 3), (0, 3), (3, 5), (6, 6), (1, 6), (4, 4)]:
        colour = (106, 170, 64, 255) if gy == 3 else (110, 78, 54, 255)
        shapes.append((box(gx * unit, gy * unit, (gx + 1) * unit, (gy + 1) * unit), colour))
    return composite(shapes, size, size)


def tiles():
    write_png(SKIN / "logo.png", 60, 60, block_logo(60))
    write_png(SKIN / "ListItem_Hover.png", 90, 90,
              composite([(box(0, 0, 90, 90, 8), (255, 255, 255, 110))], 90, 90))
    # The selected frame lies over the tile's picture: an opaque rim around a light veil.
    rim = box(0, 0, 96, 96, 8)
    veil = box(2, 2, 94, 94, 7)
    write_png(SKIN / "ListItem_Pushed.png", 96, 96,
              composite([(lambda x, y: rim(x, y) and not veil(x, y), (184, 174, 106, 255)),
                         (veil, (214, 204, 140, 80))], 96, 96))
    plus = [(box(0, 0, 60, 60, 10), (184, 174, 106, 255)), (box(3, 3, 57, 57, 8), (243, 243, 225, 255)),
            (box(27, 14, 33, 46, 2), (140, 128, 70, 255)), (box(14, 27, 46, 33, 2), (140, 128, 70, 255))]
    write_png(SKIN / "Btn_Add.png", 60, 60, composite(plus, 60, 60))


def program_icon():
    """The window and desktop icon: the grass block on a rounded plate."""
    size = 128
    plate = composite([(box(0, 0, size, size, 22), (243, 243, 225, 255))], size, size)
    logo = block_logo(96)
    for y in range(96):
        for x in range(96):
            if logo[y][x][3]:
                plate[y + 16][x + 16] = logo[y][x]
    write_png(SKIN / "icon.png", size, size, plate)


def game_page(scale):
    """The game page's picture (670 x 510 times scale): sky, sun, blocky hills."""
    width, height = 670 * scale, 510 * scale
    rows = []
    for y in range(height):
        t = y / height
        sky = (round(120 + 90 * t), round(180 + 50 * t), round(235 + 10 * t), 255)
        rows.append([sky] * width)
    size = 80 * scale
    sun = coverage(size, size, disc(40 * scale, 40 * scale, 32 * scale))
    for y in range(size):
        for x in range(size):
            if sun[y][x]:
                r, g, b, _ = rows[60 * scale + y][480 * scale + x]
                c = sun[y][x]
                rows[60 * scale + y][480 * scale + x] = (
                    round(255 * c + r * (1 - c)), round(236 * c + g * (1 - c)),
                    round(150 * c + b * (1 - c)), 255)
    step = 30
    for layer, (base, amplitude, grass, earth) in enumerate([
            (300, 60, (120, 178, 90), (150, 120, 90)), (380, 40, (96, 160, 64), (134, 96, 67))]):
        for column in range(0, 670, step):
            top = base - round(amplitude * (0.5 + 0.5 * math.sin(column / (90 + 40 * layer) + layer * 2)))
            top -= top % 10
            for y in range(top * scale, height):
                colour = grass if y < (top + 20) * scale else earth
                for x in range(column * scale, min(column + step, 670) * scale):
                    rows[y][x] = (*colour, 255)
    write_png(SKIN / scaled_name("Game_Bk.png", scale), width, height, rows)


def start_button():
    """180 x 52 start button: normal, hot and pushed side by side, dark enough in every state
    for the white caption to reach 4.5:1 contrast."""
    states = []
    for colour in [(70, 110, 35, 255), (84, 128, 44, 255), (58, 92, 28, 255)]:
        states.append(composite([(box(0, 0, 180, 52, 8), (40, 64, 18, 255)),
                                 (box(2, 2, 178, 50, 7), colour)], 180, 52))
    write_png(SKIN / "Btn_Start.png", 540, 52, side_by_side(*states))


def mod_page():
    """The mod page's buttons and the installed marks of its rows."""
    ink = (74, 63, 16, 255)
    for name, glyph in [
            ("Mod_Add", [(box(34, 18, 41, 57, 2), ink), (box(18, 34, 57, 41, 2), ink)]),
            ("Mod_Del", [(line(24, 24, 51, 51, 7), ink), (line(51, 24, 24, 51, 7), ink)])]:
        shapes = [(box(0, 0, 75, 75, 12), (184, 174, 106, 255)),
                  (box(3, 3, 72, 72, 10), (243, 243, 225, 255))] + glyph
        write_png(SKIN / (name + ".png"), 75, 75, composite(shapes, 75, 75))
    write_png(SKIN / "ModInstalled.png", 12, 12,
              composite([(disc(6, 6, 6), (76, 175, 80, 255)), (line(3, 6, 5.2, 8.5, 1.6), (255, 255, 255, 255)),
                         (line(5.2, 8.5, 9, 3.8, 1.6), (255, 255, 255, 255))], 12, 12))
    write_png(SKIN / "ModNotInstalled.png", 12, 12,
              composite([(disc(6, 6, 6), (150, 150, 150, 255)), (box(3, 5, 9, 7), (255, 255, 255, 255))], 12, 12))


def main_window():
    title_buttons()
    login_status()
    tiles()
    program_icon()
    # The pictures with the most detail are drawn twice; the launcher takes the @2x one on
    # a screen of twice the density.
    for scale in (1, 2):
        game_page(scale)
    start_button()
    mod_page()
# The settings, download and log windows.

def dialog_logo():
    """20 x 20: the title-bar logo of the dialogs, a white V on a green rounded square."""

    def vee(x, y):
        # two strokes meeting at the bottom centre
        t = (y - 4) / 12
        if not 0 <= t <= 1:
            return False
        left, right = 4 + 6 * t, 16 - 6 * t
        return abs(x - left) <= 1.6 or abs(x - right) <= 1.6

    square = box(0, 0, 20, 20, 4)
    write_png(SKIN / "DialogLogo.png", 20, 20,
              composite([(square, (109, 155, 58, 255)),
                         (lambda x, y: square(x, y) and vee(x, y), (255, 255, 255, 255))], 20, 20))


def title_button():
    """45 x 17: the hot state of a title-bar button other than close."""
    write_png(SKIN / "TitleButton.png", 45, 17, rounded_rect(45, 17, 3, (205, 196, 132, 255)))


def check_boxes():
    """32 x 16: an empty box (source 0,0,16,16) and a ticked one (source 16,0,32,16)."""
    frame = (118, 141, 155, 255)

    def tick(x, y):
        # a short stroke down to (6.5, 11.5), a long one up to (12.5, 4.5)
        return line(3.5, 8, 6.5, 11.5, 2.6)(x, y) or line(6.5, 11.5, 12.5, 4.5, 2.6)(x, y)

    def check_box(ticked):
        shapes = [(box(0, 0, 16, 16, 3), frame),
                  (box(1, 1, 15, 15, 2), (109, 155, 58, 255) if ticked else (255, 255, 255, 255))]
        if ticked:
            shapes.append((tick, (255, 255, 255, 255)))
        return composite(shapes, 16, 16)

    write_png(SKIN / "CheckBox.png", 32, 16, side_by_side(check_box(False), check_box(True)))


def dialog_shadow():
    """24 x 24: a soft shadow, darkest along the window's edge, for the dialogs' frame."""
    rows = []
    for y in range(24):
        row = []
        for x in range(24):
            edge = min(x, y, 23 - x, 23 - y)
            row.append((0, 0, 0, round(60 * (1 - edge / 12))))
        rows.append(row)
    write_png(SKIN / "shadow.png", 24, 24, rows)
def shape_image(width, height, inside, colour, background=(0, 0, 0, 0)):
    """A shape given by inside(x, y) in one colour over a background, anti-aliased."""
    cover = coverage(width, height, inside)
    return [[tuple(round(c * k + b * (1 - k)) for c, b in zip(colour, background)) for k in row]
            for row in cover]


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
    return [[tuple(round(c * (1 - k) + w * k) for c, w in zip(pixel, (255, 255, 255, pixel[3])))
             for pixel, k in zip(base_row, mark_row)] for base_row, mark_row in zip(base, mark)]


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


def updater_logo_and_buttons():
    write_png(UPDATER_SKIN / "logo.png", 16, 16, program_logo(16))
    updater_title_buttons()


def updater_images():
    updater_logo_and_buttons()
    # The bar's filled part: a green gradient, stretched to the value.
    rows = [[(110 - y * 2, 170 - y * 2, 60 - y, 255) for _ in range(8)] for y in range(20)]
    write_png(UPDATER_SKIN / "DownLoad_process_Fore.png", 8, 20, rows)
    # A soft dark edge, for a window system that draws the shadow from it.
    shadow = [[(0, 0, 0, max(0, 60 - 12 * min(x, y, 11 - x, 11 - y))) for x in range(12)] for y in range(12)]
    write_png(UPDATER_SKIN / "shadow.png", 12, 12, shadow)


# Instance dialogs and menu ------------------------------------------------------------------


def instance_menu_glyphs():
    """23 x 23 icons of the instance menu: a plus, a bin, a pencil."""
    green, red, brown = (88, 140, 50, 255), (190, 70, 55, 255), (120, 96, 40, 255)

    def add(rows):
        paint_over(rows, lambda x, y: (x - 11.5) ** 2 + (y - 11.5) ** 2 <= 10.5 ** 2, green)
        paint_over(rows, line(11.5, 6, 11.5, 17, 2.6), (255, 255, 255, 255))
        paint_over(rows, line(6, 11.5, 17, 11.5, 2.6), (255, 255, 255, 255))

    def delete(rows):
        paint_over(rows, lambda x, y: 5 <= x <= 18 and 7 <= y <= 21 and not (
            (8 <= x <= 9.5 or 11 <= x <= 12.5 or 14 <= x <= 15.5) and 10 <= y <= 18), red)
        paint_over(rows, lambda x, y: 3 <= x <= 20 and 4 <= y <= 6, red)
        paint_over(rows, lambda x, y: 9 <= x <= 14 and 2 <= y <= 4, red)

    def rename(rows):
        paint_over(rows, line(6, 17, 17, 6, 4.5), brown)
        paint_over(rows, lambda x, y: x >= 3 and y <= 20 and (x - 3) + (20 - y) <= 4.5 and x <= 7.5 and y >= 15.5,
                       (70, 56, 24, 255))
        paint_over(rows, line(3, 21.5, 20, 21.5, 1.2), brown)

    return {"Menu_Add": add, "Menu_Del": delete, "Menu_Rename": rename}


def instance_menu():
    """Each item's icon, and the item under the mouse: the icon on the hover colour."""
    hover = (227, 219, 154, 255)
    for name, glyph in instance_menu_glyphs().items():
        icon = canvas(23, 23)
        glyph(icon)
        write_png(SKIN / (name + ".png"), 23, 23, icon)
        item = canvas(150, 29, hover)
        for y, row in enumerate(icon):
            for x, pixel in enumerate(row):
                if pixel[3]:
                    at_y, at_x = y + 3 * SCALE, x + 6 * SCALE
                    under, alpha = item[at_y][at_x], pixel[3] / 255
                    item[at_y][at_x] = (*(round(c * alpha + u * (1 - alpha))
                                          for c, u in zip(pixel[:3], under[:3])), 255)
        write_png(SKIN / (name + "_Hot.png"), 150, 29, item)


def instance_list_header():
    """The version list's header: a soft vertical gradient and a one-pixel column separator."""
    top, bottom = (240, 234, 196), (214, 204, 140)
    rows = [[(*(round(a + (b - a) * (y / SCALE) / 23) for a, b in zip(top, bottom)), 255)] * (4 * SCALE)
            for y in range(24 * SCALE)]
    write_png(SKIN / "list_header_bg.png", 4, 24, rows)
    sep = [[(0, 0, 0, 0)] * SCALE + [(184, 174, 106, 255) if 3 <= y / SCALE < 21 else (0, 0, 0, 0)] * SCALE
           for y in range(24 * SCALE)]
    write_png(SKIN / "list_header_sep.png", 2, 24, sep)


if __name__ == "__main__":
    for scale in (1, 2):
        message_background(scale)
    loading_gif()
    buttons()
    close_button()
    main_window()
    dialog_logo()
    title_button()
    check_boxes()
    dialog_shadow()
    updater_images()
    instance_menu()
    instance_list_header()
    # The images built from shapes alone are drawn again at twice the size; Qt takes them on
    # a screen of twice the density.
    SCALE = 2
    buttons()
    close_button()
    title_button()
    title_buttons()
    login_status()
    tiles()
    start_button()
    mod_page()
    dialog_logo()
    check_boxes()
    instance_menu()
    instance_list_header()
    updater_logo_and_buttons()
