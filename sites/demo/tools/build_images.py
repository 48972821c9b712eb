#!/usr/bin/env python3
"""Draws the pictures of the demo site: title pictures, gallery pictures and thumbnails,
product pictures, class pictures, the GIF buttons of the poll script and the tree pictures of
the drop-down menus.

Pictures are small generated landscapes and objects in different colours with an ASCII caption
drawn from the tiny bitmap font below. Written as PNG (and GIF where the markup names .gif)
with the standard library only. The output is committed; this script is not needed at run time.
"""

import math
import os
import random
import struct
import zlib

SITE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WWW = os.path.join(SITE_DIR, "www")

FONT = {  # 5x7 glyphs, one string of five bits per row
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    " ": "00000 00000 00000 00000 00000 00000 00000", "/": "00001 00001 00010 00100 01000 10000 10000",
    "-": "00000 00000 00000 11111 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    ":": "00000 01100 01100 00000 01100 01100 00000", "+": "00000 00100 00100 11111 00100 00100 00000",
}


class Canvas:
    def __init__(self, width, height, color=(255, 255, 255)):
        self.w, self.h = width, height
        self.px = [list(color) * width for _ in range(height)]

    def set(self, x, y, color, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            row, i = self.px[y], x * 3
            if alpha >= 1.0:
                row[i:i + 3] = color
            else:
                for k in range(3):
                    row[i + k] = int(row[i + k] * (1 - alpha) + color[k] * alpha)

    def rect(self, x0, y0, x1, y1, color, alpha=1.0):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.set(x, y, color, alpha)

    def gradient(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = [int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)]
            self.px[y][:] = c * self.w

    def circle(self, cx, cy, r, color, alpha=1.0):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, color, alpha)

    def ridge(self, base, amplitude, color, seed, sharp=False):
        """Fills the area below a wavy skyline: hills, or peaks when sharp."""
        rnd = random.Random(seed)
        waves = [(rnd.uniform(0.5, 3.0), rnd.uniform(0, 6.3), rnd.uniform(0.3, 1.0)) for _ in range(4)]
        for x in range(self.w):
            t = x / self.w * math.pi * 2
            v = sum(a * (abs(math.sin(f * t + p)) if sharp else math.sin(f * t + p)) for f, p, a in waves)
            top = int(base - amplitude * v / 2.5)
            for y in range(max(0, top), self.h):
                self.px[y][x * 3:x * 3 + 3] = color

    def text(self, x, y, text, color, scale=2):
        for ch in text.upper():
            rows = FONT.get(ch, FONT[" "]).split()
            for ry, bits in enumerate(rows):
                for rx, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + rx * scale, y + ry * scale, x + (rx + 1) * scale, y + (ry + 1) * scale, color)
            x += 6 * scale

    def caption(self, text, scale=2):
        bar = 7 * scale + 10
        self.rect(0, self.h - bar, self.w, self.h, (0, 0, 0), 0.45)
        self.text(8, self.h - bar + 5, text, (255, 255, 255), scale)

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        write(path, data)

    def gif(self, path):
        """A GIF with the canvas's own colours (at most 255 of them)."""
        palette, index = [], {}
        pixels = []
        for row in self.px:
            for i in range(0, len(row), 3):
                c = tuple(row[i:i + 3])
                if c not in index:
                    index[c] = len(palette)
                    palette.append(c)
                pixels.append(index[c])
        assert len(palette) <= 256, "too many colours for a GIF"
        bits = max(2, (len(palette) - 1).bit_length())
        table = b"".join(bytes(c) for c in palette) + b"\x00\x00\x00" * ((1 << bits) - len(palette))
        header = b"GIF89a" + struct.pack("<HHBBB", self.w, self.h, 0x80 | (bits - 1), 0, 0) + table
        image = b"," + struct.pack("<HHHHB", 0, 0, self.w, self.h, 0) + bytes([bits]) + lzw_blocks(pixels, bits)
        write(path, header + image + b";")


def lzw_blocks(pixels, min_bits):
    """GIF LZW without a dictionary: a clear code before the code width would grow keeps every
    code at min_bits + 1 bits. Larger than real LZW, but simple and valid."""
    clear, end = 1 << min_bits, (1 << min_bits) + 1
    width = min_bits + 1
    # After a clear the decoder adds one entry per code from the second code on, and widens the
    # codes once the table reaches 1 << width; stop one entry short of that.
    run = (1 << width) - (1 << min_bits) - 2
    codes = []
    for i, p in enumerate(pixels):
        if i % run == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    acc = nbits = 0
    out = bytearray()
    for c in codes:
        acc |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        out.append(acc & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks) + b"\x00"


def write(path, data):
    full = os.path.join(WWW, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[k] + (b[k] - a[k]) * t) for k in range(3))


PALETTES = {  # sky top, sky bottom, sun, far hills, near hills, ground
    "autumn": ((70, 120, 190), (245, 200, 150), (255, 230, 160), (170, 90, 60), (140, 50, 30), (90, 40, 20)),
    "water": ((110, 170, 210), (220, 235, 240), (255, 250, 220), (120, 150, 140), (70, 110, 100), (60, 120, 140)),
    "stadium": ((30, 90, 170), (150, 200, 240), (255, 240, 200), (150, 160, 180), (90, 100, 120), (60, 130, 70)),
    "snow": ((20, 60, 140), (120, 170, 230), (255, 255, 240), (235, 240, 250), (180, 190, 210), (110, 100, 80)),
    "dusk": ((40, 30, 90), (240, 130, 90), (255, 210, 120), (90, 60, 100), (50, 40, 70), (30, 30, 40)),
    "spring": ((90, 160, 230), (210, 235, 250), (255, 250, 200), (110, 170, 90), (60, 130, 60), (70, 110, 50)),
    "city": ((60, 110, 180), (200, 215, 235), (255, 245, 210), (120, 130, 150), (80, 90, 110), (70, 75, 85)),
    "red": ((180, 40, 40), (250, 200, 120), (255, 240, 170), (190, 90, 60), (150, 40, 40), (100, 30, 30)),
}


def landscape(w, h, palette, seed, theme=None):
    sky_top, sky_bottom, sun, far, near, ground = PALETTES[palette]
    c = Canvas(w, h)
    c.gradient(sky_top, sky_bottom, 0, int(h * 0.72))
    rnd = random.Random(seed)
    c.circle(rnd.uniform(0.15, 0.85) * w, rnd.uniform(0.15, 0.35) * h, h * 0.08, sun)
    c.ridge(int(h * 0.55), h * 0.18, far, seed, sharp=(palette == "snow"))
    if theme == "greatwall":
        for x in range(w):  # the wall follows a ridge line
            y = int(h * 0.62 - h * 0.08 * math.sin(x / w * 7 + seed))
            c.rect(x, y, x + 1, y + max(3, h // 60), (200, 180, 150))
            if x % (w // 8) < 6:
                c.rect(x, y - h // 30, x + 1, y, (190, 170, 140))
    c.ridge(int(h * 0.72), h * 0.12, near, seed + 1)
    c.gradient(mix(ground, (0, 0, 0), 0.0), mix(ground, (0, 0, 0), 0.4), int(h * 0.82), h)
    if theme == "watertown":
        for i in range(6):
            x0 = int(w * (0.05 + i * 0.16))
            c.rect(x0, int(h * 0.58), x0 + int(w * 0.12), int(h * 0.82), (245, 245, 240))
            c.rect(x0 - 4, int(h * 0.54), x0 + int(w * 0.12) + 4, int(h * 0.59), (50, 55, 60))
    if theme == "olympic":
        cx, cy = w * 0.5, h * 0.72
        for y in range(int(h * 0.5), int(h * 0.85)):
            for x in range(int(w * 0.2), int(w * 0.8)):
                d = ((x - cx) / (w * 0.3)) ** 2 + ((y - cy) / (h * 0.2)) ** 2
                if d <= 1.0 and (y + x // 3) % 9 < 3:
                    c.set(x, y, (120, 120, 130))
                elif d <= 1.0:
                    c.set(x, y, (200, 60, 50) if d > 0.7 else (90, 90, 100))
    return c


def title_picture(name, caption, palette, seed):
    c = landscape(400, 300, palette, seed)
    c.caption(caption)
    c.png(f"UploadFiles/2008/{name}.png")


TITLE_PICTURES = [
    ("news_theatre", "NATIONAL THEATRE", "dusk"), ("news_olympic", "BEIJING 2008", "red"),
    ("news_metro", "CITY TRANSIT", "city"), ("news_train", "INTERCITY RAIL", "spring"),
    ("news_football", "FOOTBALL 2008", "stadium"), ("news_village", "OLYMPIC VILLAGE", "stadium"),
    ("news_temple", "TEMPLE FAIR", "red"), ("tech_netizen", "253 MILLION", "city"),
    ("tech_market", "DIGITAL MARKET", "water"), ("tech_phone", "S8 REVIEW", "dusk"),
    ("tech_camera", "DSLR", "autumn"), ("soft_ime", "IME 2008", "spring"),
    ("soft_download", "DOWNLOAD 3.2", "water"), ("soft_antivirus", "ANTIVIRUS 2008", "snow"),
    ("music_wind", "CITY WIND", "dusk"), ("music_ten", "TEN YEARS", "autumn"),
    ("movie_home", "THE WAY HOME", "snow"), ("movie_champion", "CHAMPION", "red"),
    ("house_sun", "SUNSHINE GARDEN", "spring"), ("house_lake", "LAKE GARDEN", "water"),
]

GALLERIES = [("greatwall", "autumn", "GREAT WALL", 6), ("watertown", "water", "WATER TOWN", 6),
             ("olympic", "stadium", "BEIJING 2008", 6), ("plateau", "snow", "PLATEAU", 5)]


def gallery_pictures():
    for theme, palette, caption, count in GALLERIES:
        for n in range(1, count + 1):
            seed = sum(map(ord, theme)) * 10 + n
            big = landscape(640, 480, palette, seed, theme)
            big.caption(f"{caption} {n}/{count}", 3)
            big.png(f"UploadFiles/photo/{theme}_{n}.png")
            small = landscape(160, 120, palette, seed, theme)
            small.caption(f"{n}/{count}", 1)
            small.png(f"UploadFiles/photo/{theme}_{n}_s.png")


def product(name, kind, color):
    c = Canvas(200, 200)
    c.gradient((255, 255, 255), (230, 236, 244))
    if kind == "phone":
        c.rect(70, 20, 130, 180, color)
        c.rect(76, 32, 124, 120, (40, 60, 90))
        c.rect(80, 36, 120, 70, (90, 140, 200))
        c.circle(100, 150, 10, (200, 200, 200))
    elif kind == "camera":
        c.rect(35, 60, 165, 150, color)
        c.rect(50, 48, 90, 62, color)
        c.circle(100, 105, 34, (30, 30, 30))
        c.circle(100, 105, 24, (70, 90, 120))
        c.circle(92, 97, 6, (200, 220, 240))
    else:
        c.rect(60, 50, 140, 150, color)
        c.rect(60, 50, 90, 70, (255, 255, 255))
        c.text(72, 110, "4GB", (255, 255, 255), 3)
    c.caption(name.upper(), 1)
    c.png(f"UploadFiles/product/{name}.png")


PRODUCTS = [("phone_s8", "phone", (40, 40, 45)), ("phone_h6", "phone", (170, 30, 40)),
            ("phone_s3", "phone", (60, 70, 90)), ("camera_d60", "camera", (35, 35, 35)),
            ("camera_c8", "camera", (170, 175, 185)), ("card_4g", "card", (30, 80, 160))]

CLASS_PICTURES = [(1, "NEWS", "red"), (2, "CHINA", "red"), (3, "WORLD", "water"), (4, "SOCIETY", "spring"),
                  (5, "TECH", "city"), (6, "INTERNET", "city"), (7, "DIGITAL", "dusk"), (8, "MOBILE", "dusk"),
                  (9, "CAMERA", "autumn"), (10, "SOFTWARE", "water"), (11, "LIFE", "spring"), (12, "PHOTO", "autumn"),
                  (13, "MEDIA", "dusk"), (14, "MUSIC", "dusk"), (15, "MOVIE", "snow"), (16, "HOUSE", "spring")]


def button(path, label, color):
    c = Canvas(52, 18, color)
    c.rect(0, 0, 52, 1, mix(color, (255, 255, 255), 0.5))
    c.rect(0, 17, 52, 18, mix(color, (0, 0, 0), 0.4))
    c.text((52 - (len(label) * 6 - 1)) // 2, 5, label, (255, 255, 255), 1)
    c.gif(path)


def placeholder_gif(path, w, h, label):
    c = Canvas(w, h, (238, 242, 247))
    c.rect(0, 0, w, 1, (200, 208, 220))
    c.rect(0, h - 1, w, h, (200, 208, 220))
    c.rect(0, 0, 1, h, (200, 208, 220))
    c.rect(w - 1, 0, w, h, (200, 208, 220))
    c.text((w - (len(label) * 6 - 1)) // 2, (h - 7) // 2, label, (120, 135, 160), 1)
    c.gif(path)


def member_logo(path):
    c = Canvas(200, 48, (255, 255, 255))
    c.gradient((236, 244, 252), (206, 224, 244))
    c.rect(0, 46, 200, 48, (40, 90, 160))
    c.text(14, 14, "VAXOR MEMBER", (40, 90, 160), 3)
    c.gif(path)


TREE_LINE = (110, 120, 140)


def tree_line(path, down, right):
    """A connector of the drop-down menus, 17x16: a dotted line from the top to the middle, on to
    the bottom when `down`, and to the right edge when `right`; none of them is the blank."""
    c = Canvas(17, 16)
    for y in range(0, 16 if down else 9, 2):
        c.set(8, y, TREE_LINE)
    if right:
        for x in range(8, 17, 2):
            c.set(x, 8, TREE_LINE)
    c.gif(path)


def tree_folder(path, open_):
    """A folder of the drop-down menus, 15x15: open for a class with subclasses."""
    c = Canvas(15, 15)
    edge, body, lid = (190, 140, 30), (250, 210, 90), (255, 232, 150)
    c.rect(1, 3, 7, 5, edge)
    c.rect(1, 4, 14, 13, edge)
    c.rect(2, 5, 13, 12, body)
    if open_:
        c.rect(3, 7, 14, 13, edge)
        c.rect(4, 8, 14, 12, lid)
    c.gif(path)


def portal_icons():
    """The small pictures of the portal's boxes and catalogue, below User/images/."""
    close = Canvas(12, 12, (238, 243, 250))
    for k in range(2, 10):
        for x, y in ((k, k), (11 - k, k)):
            close.rect(x, y, x + 1, y + 1, (200, 40, 40))
    close.gif("User/images/close.gif")
    flag = Canvas(12, 12)
    flag.rect(2, 1, 3, 11, (90, 90, 90))
    flag.rect(3, 1, 10, 6, (230, 120, 20))
    flag.gif("User/images/flag-m5.gif")
    feed = Canvas(12, 12, (240, 130, 30))
    feed.circle(3, 9, 1.5, (255, 255, 255))
    for r in (5, 8):
        for a in range(0, 91, 3):
            feed.set(int(2 + r * math.cos(math.radians(a))), int(10 - r * math.sin(math.radians(a))),
                     (255, 255, 255))
    feed.png("User/images/feed-icon.png")


def main():
    portal_icons()
    for i, (name, caption, palette) in enumerate(TITLE_PICTURES):
        title_picture(name, caption, palette, 100 + i * 7)
    gallery_pictures()
    for name, kind, color in PRODUCTS:
        product(name, kind, color)
    for cid, caption, palette in CLASS_PICTURES:
        c = landscape(120, 90, palette, cid * 13)
        c.caption(caption, 1)
        c.png(f"UploadFiles/class/c{cid}.png")
    button("cgi/images/voteSubmit.gif", "VOTE", (200, 30, 30))
    button("cgi/images/voteView.gif", "RESULT", (30, 80, 150))
    placeholder_gif("images/nopic.gif", 120, 90, "NO PICTURE")
    placeholder_gif("images/nologo.gif", 88, 31, "LINK")
    placeholder_gif("cgi/images/nologo.gif", 88, 31, "LINK")
    member_logo("User/images/logo.gif")
    # The menu script names the connectors below "images/" and the folders below "Images/".
    tree_line("images/tree_line1.gif", down=True, right=True)
    tree_line("images/tree_line2.gif", down=False, right=True)
    tree_line("images/tree_line3.gif", down=True, right=False)
    Canvas(17, 16).gif("images/tree_line4.gif")
    tree_folder("Images/tree_folder3.gif", open_=False)
    tree_folder("Images/tree_folder4.gif", open_=True)
    print("pictures written below", WWW)


if __name__ == "__main__":
    main()
