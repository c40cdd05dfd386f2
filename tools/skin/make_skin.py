#!/usr/bin/env python3
"""Draws every skin bitmap of the module and the three picture files of the language data.

    make_skin.py --bitmaps DIR --pictures DIR

All pictures come from LOOK below (one accent hue, neutrals of the background grey) and
the table SKIN at the end, which fixes each bitmap's number, size, frame count and the
state each frame shows. Everything is drawn pixel-sharp: keyed pictures must not blend
into their transparent key, or every background would show a fringe. Before writing,
check() verifies what the painting code relies on (sizes, keys in the top-left pixel of
each keyed frame, nine-slice frames wider than twice their border, readable text on the
faces whose colour is sampled for text) and the script fails instead of writing a skin
that would paint wrongly.
"""

import argparse
import math
import os
import struct
import sys

# ---------------------------------------------------------------------------------------
# The look: RGB triples.
LOOK = {
    "background": (241, 241, 244),  # COLORREF 0xF4F1F1
    "grey_text": (130, 130, 130),  # COLORREF 0x828282
    "edit_text": (0, 80, 136),  # COLORREF 0x885000
    "accent": (0, 80, 136),
    "accent_dark": (0, 56, 100),
    "tint": (64, 128, 176),
    "pale": (220, 232, 242),
    "face_top": (250, 250, 251),
    "face_bottom": (236, 236, 240),
    "border": (176, 180, 188),
    "light_border": (204, 207, 213),
    "dark_line": (120, 124, 132),
    "white": (255, 255, 255),
    "black": (0, 0, 0),
    "key": (255, 0, 255),
    "inactive_top": (112, 116, 124),
    "inactive_bottom": (100, 104, 112),
}
KEY = LOOK["key"]

# ---------------------------------------------------------------------------------------
# A small raster canvas.


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def get(self, x, y):
        return tuple(self.pixels[y * self.width + x])

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour)

    def fill(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(self.height, y + h)):
            for xx in range(max(0, x), min(self.width, x + w)):
                self.pixels[yy * self.width + xx] = list(colour)

    def vgradient(self, x, y, w, h, top, bottom):
        for row in range(h):
            t = row / (h - 1) if h > 1 else 0.0
            self.fill(x, y + row, w, 1, mix(top, bottom, t))

    def blit(self, other, x, y):
        for yy in range(other.height):
            for xx in range(other.width):
                self.set(x + xx, y + yy, other.get(xx, yy))

    def rows(self):
        for y in range(self.height):
            yield [self.get(x, y) for x in range(self.width)]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(colour, amount):
    return mix(colour, (255, 255, 255), amount)


# Rounded rectangles, decided per pixel so that corners are sharp (no blending).
def in_round_rect(px, py, w, h, r):
    if px < 0 or py < 0 or px >= w or py >= h:
        return False
    if r <= 0:
        return True
    cx = min(max(px + 0.5, r), w - r)
    cy = min(max(py + 0.5, r), h - r)
    return (px + 0.5 - cx) ** 2 + (py + 0.5 - cy) ** 2 < (r - 0.3) ** 2


def round_rect(c, x, y, w, h, r, fill, border=None, fill_bottom=None):
    """A filled rectangle with rounded corners and an optional one-pixel border;
    fill_bottom makes the fill a vertical gradient."""
    for py in range(h):
        t = py / (h - 1) if h > 1 else 0.0
        row_fill = mix(fill, fill_bottom, t) if fill_bottom else fill
        for px in range(w):
            if not in_round_rect(px, py, w, h, r):
                continue
            edge = border is not None and not in_round_rect(px - 1, py - 1, w - 2, h - 2, max(r - 1, 0))
            c.set(x + px, y + py, border if edge else row_fill)


def ellipse(c, x, y, d, fill, border=None):
    """A circle of diameter d in the square at (x, y); the border is one pixel wide."""
    centre = d / 2.0
    for py in range(d):
        for px in range(d):
            dist = math.hypot(px + 0.5 - centre, py + 0.5 - centre)
            if dist < centre - 0.3:
                inner = dist < centre - 1.3
                c.set(x + px, y + py, fill if inner or border is None else border)


def disc(c, cx, cy, radius, colour):
    for py in range(int(cy - radius) - 1, int(cy + radius) + 2):
        for px in range(int(cx - radius) - 1, int(cx + radius) + 2):
            if math.hypot(px + 0.5 - cx, py + 0.5 - cy) < radius:
                c.set(px, py, colour)


def ring(c, cx, cy, outer, inner, colour, start=None, end=None):
    """Pixels between two radii around (cx, cy); start/end limit it to an arc (degrees,
    0 at the right, counting clockwise on screen)."""
    for py in range(int(cy - outer) - 1, int(cy + outer) + 2):
        for px in range(int(cx - outer) - 1, int(cx + outer) + 2):
            dx, dy = px + 0.5 - cx, py + 0.5 - cy
            dist = math.hypot(dx, dy)
            if not (inner <= dist < outer):
                continue
            if start is not None:
                angle = math.degrees(math.atan2(dy, dx)) % 360
                if not ((angle - start) % 360 <= (end - start) % 360):
                    continue
            c.set(px, py, colour)


def stroke(c, points, colour, width=2):
    """A polyline of square pen width `width`, on pixel boundaries."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            c.fill(x, y, width, width, colour)


def triangle(c, points, colour):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for py in range(min(ys), max(ys) + 1):
        for px in range(min(xs), max(xs) + 1):
            if inside_polygon(px + 0.5, py + 0.5, points):
                c.set(px, py, colour)


def inside_polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


# ---------------------------------------------------------------------------------------
# States shared by every multi-frame bitmap (see shared/skin.md): face, border, mark.
def state_colours(state):
    L = LOOK
    return {
        "normal": dict(face=L["face_top"], face_bottom=L["face_bottom"], border=L["border"], mark=L["accent"]),
        "hover": dict(face=L["white"], face_bottom=lighter(L["face_bottom"], 0.5), border=L["tint"],
                      mark=L["tint"]),
        "pressed": dict(face=L["pale"], face_bottom=L["pale"], border=L["accent"], mark=L["accent"]),
        "disabled": dict(face=L["background"], face_bottom=L["background"], border=L["light_border"],
                         mark=L["border"]),
    }[state]


BUTTON_STATES = ["normal", "hover", "pressed", "disabled"]


def frames(width, height, count, draw, background=None):
    """A strip of `count` frames of width x height; draw(canvas, index) paints one frame."""
    strip = Canvas(width * count, height, background or LOOK["background"])
    for i in range(count):
        frame = Canvas(width, height, background or LOOK["background"])
        draw(frame, i)
        strip.blit(frame, i * width, 0)
    return strip


# ---------------------------------------------------------------------------------------
# The bitmaps.


def window_frame(active):
    """257 and 334: caption rows 0-24, side edges columns 0-4 and w-5..w-1, bottom rows
    h-7..h-1, and the caption icon (16 x 17 at (5, 25), keyed on its top-left pixel)."""
    w, h = 66, 52
    top, bottom = (LOOK["tint"], LOOK["accent"]) if active else (LOOK["inactive_top"], LOOK["inactive_bottom"])
    edge = LOOK["accent"] if active else LOOK["inactive_bottom"]
    outline = LOOK["accent_dark"] if active else LOOK["dark_line"]
    c = Canvas(w, h, edge)
    c.vgradient(0, 0, w, 25, mix(top, bottom, 0.55), bottom)
    c.fill(0, 0, w, 1, outline)
    c.fill(0, 0, 1, h, outline)
    c.fill(w - 1, 0, 1, h, outline)
    c.fill(0, h - 1, w, 1, outline)
    # A light line where the client area begins, so the frame reads as a frame on the skin grey.
    inner = lighter(edge, 0.35)
    c.fill(4, 24, w - 8, 1, inner)
    c.fill(4, 24, 1, h - 30, inner)
    c.fill(w - 5, 24, 1, h - 30, inner)
    c.fill(4, h - 7, w - 8, 1, inner)
    # The unused middle holds the caption icon: a page with a folded corner.
    icon = Canvas(16, 17, KEY)
    page = LOOK["white"] if active else LOOK["face_bottom"]
    line = LOOK["accent"] if active else LOOK["dark_line"]
    icon.fill(3, 1, 8, 15, page)
    icon.fill(11, 5, 2, 11, page)
    triangle(icon, [(11, 1), (11, 5), (15, 5)], page)
    icon.fill(11, 1, 1, 4, line)
    icon.fill(11, 4, 3, 1, line)
    for y in (7, 10, 13):
        icon.fill(5, y, 6, 1, line)
    c.fill(5, 25, 56, 20, edge)
    c.blit(icon, 5, 25)
    return c


def client_background(width, height, fade_rows):
    """258 and 327: uniform across, a soft light band at the top fading into the skin grey,
    so it tiles in every direction with border 0 or 1."""
    c = Canvas(width, height, LOOK["background"])
    c.vgradient(0, 0, width, fade_rows, lighter(LOOK["background"], 0.5), LOOK["background"])
    return c


def caption_button(glyph):
    """269, 270, 353: 10 x 10 frames drawn keyed over the caption: normal, hover,
    pressed, and a grey fourth that nothing draws."""

    def draw(f, i):
        colour = [LOOK["white"], LOOK["white"], LOOK["accent"], LOOK["border"]][i]
        if i == 1:
            round_rect(f, 0, 0, 10, 10, 2, LOOK["tint"])
        if i == 2:
            round_rect(f, 0, 0, 10, 10, 2, LOOK["pale"])
        glyph(f, colour)

    return frames(10, 10, 4, draw, KEY)


def glyph_close(f, colour):
    stroke(f, [(2, 2), (6, 6)], colour)
    stroke(f, [(6, 2), (2, 6)], colour)


def glyph_help(f, colour):
    f.fill(3, 1, 4, 2, colour)
    f.fill(6, 2, 2, 3, colour)
    f.fill(4, 4, 3, 2, colour)
    f.fill(4, 7, 2, 2, colour)
    f.fill(2, 2, 2, 1, colour)


def glyph_about(f, colour):
    f.fill(4, 1, 2, 2, colour)
    f.fill(4, 4, 2, 5, colour)
    f.fill(3, 4, 1, 1, colour)
    f.fill(3, 8, 4, 1, colour)


def nine_slice_panel(width, height, radius, fill, border, fill_bottom=None, outside=None):
    c = Canvas(width, height, outside or LOOK["background"])
    round_rect(c, 0, 0, width, height, radius, fill, border, fill_bottom)
    return c


def page_background():
    """271: the settings pages, border 3: a light panel with a soft top band."""
    c = Canvas(32, 494, LOOK["background"])
    round_rect(c, 0, 0, 32, 494, 3, LOOK["background"], LOOK["light_border"])
    for row in range(1, 40):
        colour = mix(lighter(LOOK["background"], 0.6), LOOK["background"], (row - 1) / 39)
        for x in range(1, 31):
            if c.get(x, row) != LOOK["light_border"]:
                c.set(x, row, colour)
    return c


def edit_face():
    """273: frame 0 editable (white), frame 1 read-only or disabled; pixels (2, 2) and
    (width - 3, 2) are the edit brushes."""

    def draw(f, i):
        if i == 0:
            round_rect(f, 0, 0, 64, 21, 2, LOOK["white"], LOOK["border"])
        else:
            round_rect(f, 0, 0, 64, 21, 2, EDIT_READONLY, LOOK["light_border"])

    return frames(64, 21, 2, draw)


EDIT_READONLY = (246, 246, 248)


def chevron(f, cx, cy, direction, colour, size=3):
    """A two-pixel chevron centred on (cx, cy) pointing down, up, left or right."""
    if direction in ("down", "up"):
        sign = 1 if direction == "down" else -1
        top = cy - sign * (size // 2) - (1 if sign > 0 else 0)
        pts = [(cx - size - 1, top), (cx - 1, top + sign * size), (cx + size - 1, top)]
    else:
        sign = 1 if direction == "right" else -1
        left = cx - sign * (size // 2) - (1 if sign > 0 else 0)
        pts = [(left, cy - size - 1), (left + sign * size, cy - 1), (left, cy + size - 1)]
    stroke(f, pts, colour)


def push_button(width, height, radius, states=BUTTON_STATES, glyph=None):
    def draw(f, i):
        s = state_colours(states[i])
        round_rect(f, 0, 0, width, height, radius, s["face"], s["border"], s["face_bottom"])
        if glyph:
            glyph(f, s["mark"], 1 if states[i] == "pressed" else 0)

    return frames(width, height, len(states), draw)


def header_button():
    """279: accordion page headers, border 3: a flat bar with an accent line at the
    bottom; pressed (the open page) is the pale accent fill."""

    def draw(f, i):
        s = state_colours(BUTTON_STATES[i])
        round_rect(f, 0, 0, 30, 25, 3, s["face"], s["border"], s["face_bottom"])
        line = {0: LOOK["border"], 1: LOOK["tint"], 2: LOOK["accent"], 3: LOOK["light_border"]}[i]
        f.fill(2, 22, 26, 1, line)

    return frames(30, 25, 4, draw)


def header_icon():
    """280: 13 x 13, keyed: a chevron to the right (closed page), down (open page)."""

    def draw(f, i):
        chevron(f, 7, 7, "right" if i == 0 else "down", LOOK["accent"])

    return frames(13, 13, 2, draw, KEY)


def side_strip(direction):
    """295 and 296: 7 x 85 strips for collapsing and expanding the settings."""

    def draw(f, i):
        s = state_colours(BUTTON_STATES[i])
        round_rect(f, 0, 0, 7, 85, 2, s["face"], s["border"], s["face_bottom"])
        dy = 1 if i == 2 else 0
        if direction == "left":
            triangle(f, [(4, 39 + dy), (4, 46 + dy), (1, 42 + dy)], s["mark"])
        else:
            triangle(f, [(2, 39 + dy), (2, 46 + dy), (6, 43 + dy)], s["mark"])

    return frames(7, 85, 4, draw)


def tool_button(icon):
    """297-301, 346-348: 36 x 37 frames drawn keyed over the preview's background."""

    def draw(f, i):
        s = state_colours(BUTTON_STATES[i])
        round_rect(f, 1, 1, 34, 35, 3, s["face"], s["border"], s["face_bottom"])
        icon(f, s["mark"] if i != 0 else LOOK["accent"], 1 if i == 2 else 0)

    return frames(36, 37, 4, draw, KEY)


def icon_magnifier(sign):
    def icon(f, colour, dy):
        ring(f, 16, 16 + dy, 8.2, 6.0, colour)
        stroke(f, [(21, 21 + dy), (26, 26 + dy)], colour, 3)
        f.fill(12, 15 + dy, 8, 2, colour)
        if sign > 0:
            f.fill(15, 12 + dy, 2, 8, colour)

    return icon


def icon_flip(f, colour, dy):
    triangle(f, [(16, 10 + dy), (16, 26 + dy), (8, 26 + dy)], colour)
    stroke(f, [(20, 10 + dy), (20, 25 + dy), (27, 25 + dy), (20, 10 + dy)], colour, 1)
    stroke(f, [(21, 12 + dy), (21, 25 + dy)], colour, 1)
    for y in range(8, 30, 3):
        f.fill(18, y + dy, 1, 2, colour)


def icon_rotate(clockwise):
    def icon(f, colour, dy):
        if clockwise:
            ring(f, 18, 19 + dy, 8.2, 6.2, colour, 300, 200)
            triangle(f, [(20, 6 + dy), (27, 12 + dy), (19, 15 + dy)], colour)
        else:
            ring(f, 18, 19 + dy, 8.2, 6.2, colour, 340, 240)
            triangle(f, [(16, 6 + dy), (9, 12 + dy), (17, 15 + dy)], colour)

    return icon


def icon_crop(f, colour, dy):
    f.fill(12, 7 + dy, 2, 18, colour)
    f.fill(12, 23 + dy, 17, 2, colour)
    f.fill(8, 11 + dy, 17, 2, colour)
    f.fill(23, 11 + dy, 2, 18, colour)


def icon_fit(f, colour, dy):
    for x, y, sx, sy in ((9, 10, 1, 1), (27, 10, -1, 1), (9, 27, 1, -1), (27, 27, -1, -1)):
        f.fill(min(x, x + sx * 5), y + dy - (1 if sy < 0 else 0), 6, 2, colour)
        f.fill(x - (1 if sx < 0 else 0), min(y, y + sy * 5) + dy, 2, 6, colour)


def icon_actual_size(f, colour, dy):
    stroke(f, [(10, 11 + dy), (26, 11 + dy), (26, 26 + dy), (10, 26 + dy), (10, 11 + dy)], colour)
    f.fill(17, 17 + dy, 3, 3, colour)


def histogram_background():
    return nine_slice_panel(26, 21, 2, LOOK["white"], LOOK["border"])


def progress_fill():
    c = Canvas(24, 20, TRACK_FILL)
    round_rect(c, 0, 0, 24, 20, 2, LOOK["tint"], None, LOOK["accent"])
    return c


TRACK_FILL = (250, 250, 251)


def progress_track():
    return nine_slice_panel(24, 24, 2, TRACK_FILL, LOOK["border"])


def spin_half(direction):
    """318 (down) and 319 (up): 21 x 10 halves of the spin, rounded on their outer side."""

    def draw(f, i):
        s = state_colours(BUTTON_STATES[i])
        tall = Canvas(21, 12, LOOK["background"])
        round_rect(tall, 0, 0, 21, 12, 2, s["face"], s["border"], s["face_bottom"])
        # Cut the rounded rectangle so that the inner side is straight: the two halves meet there.
        f.blit(tall if direction == "up" else tall, 0, 0 if direction == "up" else -2)
        if direction == "up":
            f.fill(1, 9, 19, 1, s["border"])
            f.fill(0, 8, 1, 2, s["border"])
            f.fill(20, 8, 1, 2, s["border"])
        else:
            f.fill(1, 0, 19, 1, s["border"])
            f.fill(0, 0, 1, 2, s["border"])
            f.fill(20, 0, 1, 2, s["border"])
        dy = 1 if i == 2 else 0
        chevron(f, 11, 5 + dy, direction, s["mark"], 2)

    return frames(21, 10, 4, draw)


def slider_thumb():
    """330: 11 x 11: normal, under the mouse, dragged, disabled."""
    looks = [
        (LOOK["white"], LOOK["accent"]),
        (LOOK["pale"], LOOK["tint"]),
        (LOOK["accent"], LOOK["accent_dark"]),
        (LOOK["background"], LOOK["border"]),
    ]

    def draw(f, i):
        fill, border = looks[i]
        ellipse(f, 0, 0, 11, fill, border)

    return frames(11, 11, 4, draw)


def check_frames(side, round_box):
    """331 (12 x 12, border 2) and 335 (13 x 13, circles): unchecked normal, hot, hot and
    pressed, disabled, then the same four checked."""
    looks = [
        (LOOK["white"], LOOK["dark_line"], None),
        (lighter(LOOK["pale"], 0.5), LOOK["tint"], None),
        (LOOK["pale"], LOOK["accent"], None),
        (LOOK["background"], LOOK["light_border"], None),
        (LOOK["accent"], LOOK["accent"], LOOK["white"]),
        (LOOK["tint"], LOOK["tint"], LOOK["white"]),
        (LOOK["pale"], LOOK["accent"], LOOK["accent"]),
        (LOOK["light_border"], LOOK["light_border"], LOOK["white"]),
    ]

    def draw(f, i):
        fill, border, mark = looks[i]
        if round_box:
            ellipse(f, 0, 0, side, fill, border)
            if mark:
                disc(f, side / 2.0, side / 2.0, 2.6, mark)
        else:
            round_rect(f, 0, 0, side, side, 2, fill, border)
            if mark:
                stroke(f, [(2, 5), (4, 7), (8, 3)], mark)

    return frames(side, side, 8, draw)


def check_marks():
    """350: 12 x 12 keyed marks of the favorites list: unchecked, checked, checked and
    selected (on the list's highlight), checked and disabled."""

    def draw(f, i):
        box = [LOOK["border"], LOOK["accent"], LOOK["white"], LOOK["border"]][i]
        stroke(f, [(1, 1), (10, 1), (10, 10), (1, 10), (1, 1)], box, 1)
        if i:
            stroke(f, [(3, 5), (5, 7), (8, 4)], box)

    return frames(12, 12, 4, draw, KEY)


def group_box(width, height, border_radius, fill, fill_bottom=None):
    return nine_slice_panel(width, height, border_radius, fill, LOOK["light_border"], fill_bottom)


def soft_bands(width, height, phase, base=(255, 255, 255), strength=1.0):
    """Calm bands of the accent family over a light ground, for the big pictures."""
    c = Canvas(width, height, base)
    tones = [LOOK["pale"], lighter(LOOK["tint"], 0.55), lighter(LOOK["accent"], 0.75)]
    for y in range(height):
        for x in range(width):
            u = x / max(width - 1, 1)
            v = y / max(height - 1, 1)
            colour = base
            for k, tone in enumerate(tones):
                edge = 0.55 + 0.18 * k + 0.08 * math.sin(2 * math.pi * (u * (1 + k * 0.4) + phase + k * 0.21))
                if v > edge:
                    colour = mix(base, tone, strength)
            c.set(x, y, colour)
    return c


def intent_picture(kind):
    """337-339: one small scene per rendering intent; the same shapes, treated as the
    intent treats out-of-gamut colours (softened, clipped, or made vivid)."""
    w, h = 119, 163
    c = Canvas(w, h, LOOK["white"])
    for y in range(h):
        for x in range(w):
            u, v = x / (w - 1), y / (h - 1)
            hue = (u * 0.8 + v * 0.3) % 1.0
            sat = 0.35 + 0.65 * (1 - v)
            rgb = hsv(hue, sat, 0.95 - 0.35 * v)
            if kind == "perceptual":
                rgb = mix(rgb, (200, 200, 200), 0.25)
            elif kind == "relative":
                rgb = tuple(max(40, min(215, ch)) for ch in rgb)
            else:
                rgb = hsv(hue, min(1.0, sat * 1.3), 1.0 - 0.25 * v)
            c.set(x, y, rgb)
    for y in range(h):
        for x in (0, w - 1):
            c.set(x, y, LOOK["border"])
    for x in range(w):
        for y in (0, h - 1):
            c.set(x, y, LOOK["border"])
    return c


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (int(r * 255), int(g * 255), int(b * 255))


def mark_strip(width, height, variant):
    """355 and the About picture file: a small row of accent squares on the key."""
    c = Canvas(width, height, KEY)
    tones = [LOOK["accent"], LOOK["tint"], lighter(LOOK["tint"], 0.4), LOOK["pale"]]
    step = 10
    for i, x in enumerate(range(1, width - 8, step)):
        tone = tones[(i + variant) % len(tones)] if i % 2 == 0 else tones[(i + variant + 1) % len(tones)]
        round_rect(c, x, 1, 8, height - 2, 2, tone)
    return c


def palette_picture():
    """307: 8 bits per pixel; soft bands in a handful of tones."""
    return soft_bands(164, 60, 0.3)


# ---------------------------------------------------------------------------------------
# The table: number -> (picture, frame count, border or None, keyed, text sample (x, y) or None).
# A keyed bitmap is drawn transparent on the colour of each frame's top-left pixel (a
# position instead: only the piece starting there is keyed, the frame's caption icon);
# a border marks a nine-slice bitmap; a sample is a pixel whose colour decides the text
# drawn on that frame (black above 384 in sum of red, green, blue, else white).
SKIN = {
    257: (lambda: window_frame(True), 1, None, (5, 25), None),
    258: (lambda: client_background(64, 520, 140), 1, 1, False, None),
    269: (lambda: caption_button(glyph_close), 4, None, True, None),
    270: (lambda: caption_button(glyph_help), 4, None, True, None),
    271: (page_background, 1, 3, False, None),
    273: (edit_face, 2, 2, False, None),
    274: (lambda: push_button(21, 21, 2, glyph=lambda f, c, dy: chevron(f, 11, 11 + dy, "down", c)), 4, 0, False,
          None),
    275: (lambda: group_box(32, 32, 3, (247, 247, 249)), 1, 6, False, None),
    277: (lambda: group_box(32, 127, 2, (249, 249, 251), LOOK["background"]), 1, 2, False, None),
    278: (lambda: push_button(30, 25, 2), 4, 4, False, (4, 4)),
    279: (header_button, 4, 3, False, (3, 3)),
    280: (header_icon, 2, None, True, None),
    295: (lambda: side_strip("left"), 4, 0, False, None),
    296: (lambda: side_strip("right"), 4, 0, False, None),
    297: (lambda: tool_button(icon_magnifier(1)), 4, None, True, None),
    298: (lambda: tool_button(icon_magnifier(-1)), 4, None, True, None),
    299: (lambda: tool_button(icon_flip), 4, None, True, None),
    300: (lambda: tool_button(icon_rotate(True)), 4, None, True, None),
    301: (lambda: tool_button(icon_fit), 4, None, True, None),
    302: (histogram_background, 1, 2, False, None),
    307: (palette_picture, 1, None, False, None),
    313: (progress_fill, 1, 2, False, None),
    314: (progress_track, 1, 2, False, None),
    318: (lambda: spin_half("down"), 4, 2, False, None),
    319: (lambda: spin_half("up"), 4, 2, False, None),
    323: (lambda: push_button(30, 17, 2), 4, 2, False, (2, 2)),
    324: (lambda: push_button(30, 25, 3), 4, 3, False, (3, 3)),
    327: (lambda: client_background(64, 544, 160), 1, 0, False, None),
    330: (slider_thumb, 4, 2, False, None),
    331: (lambda: check_frames(12, False), 8, 2, False, None),
    334: (lambda: window_frame(False), 1, None, (5, 25), None),
    335: (lambda: check_frames(13, True), 8, 0, False, None),
    337: (lambda: intent_picture("relative"), 1, None, False, None),
    338: (lambda: intent_picture("saturation"), 1, None, False, None),
    339: (lambda: intent_picture("perceptual"), 1, None, False, None),
    346: (lambda: tool_button(icon_crop), 4, None, True, None),
    347: (lambda: tool_button(icon_rotate(False)), 4, None, True, None),
    348: (lambda: tool_button(icon_actual_size), 4, None, True, None),
    350: (check_marks, 4, None, True, None),
    353: (lambda: caption_button(glyph_about), 4, None, True, None),
    354: (lambda: soft_bands(494, 137, 0.0), 1, None, False, None),
    355: (lambda: mark_strip(77, 12, 0), 1, None, True, None),
}

# Sizes the painting code and the dialogs were laid out for.
SIZES = {
    257: (66, 52), 258: (64, 520), 269: (40, 10), 270: (40, 10), 271: (32, 494), 273: (128, 21),
    274: (84, 21), 275: (32, 32), 277: (32, 127), 278: (120, 25), 279: (120, 25), 280: (26, 13),
    295: (28, 85), 296: (28, 85), 297: (144, 37), 298: (144, 37), 299: (144, 37), 300: (144, 37),
    301: (144, 37), 302: (26, 21), 307: (164, 60), 313: (24, 20), 314: (24, 24), 318: (84, 10),
    319: (84, 10), 323: (120, 17), 324: (120, 25), 327: (64, 544), 330: (44, 11), 331: (96, 12),
    334: (66, 52), 335: (104, 13), 337: (119, 163), 338: (119, 163), 339: (119, 163), 346: (144, 37),
    347: (144, 37), 348: (144, 37), 350: (48, 12), 353: (40, 10), 354: (494, 137), 355: (77, 12),
}

# The picture files of the language data: name -> (picture, keyed).
PICTURES = {
    "LUMBRA.IPB": (lambda: soft_bands(320, 320, 0.6, strength=0.8), False),
    "LUMBRAl.IPB": (lambda: mark_strip(77, 12, 1), True),
    "LUMBRAt.IPB": (lambda: soft_bands(494, 137, 0.45), False),
}

EIGHT_BIT = {307}


# ---------------------------------------------------------------------------------------
# Checks and output.


def luminance(rgb):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def check(number, canvas, count, border, keyed, sample):
    problems = []
    if (canvas.width, canvas.height) != SIZES[number]:
        problems.append("size %dx%d, wanted %dx%d" % ((canvas.width, canvas.height) + SIZES[number]))
    fw = canvas.width // count
    if border is not None and fw <= 2 * border:
        problems.append("frame width %d not above twice the border %d" % (fw, border))
    if isinstance(keyed, tuple):
        if canvas.get(*keyed) != KEY:
            problems.append("the keyed piece at %s does not start with the key" % (keyed,))
    elif keyed:
        for i in range(count):
            if canvas.get(i * fw, 0) != KEY:
                problems.append("frame %d: top-left pixel is not the key" % i)
    elif any(tuple(p) == KEY for p in canvas.pixels):
        problems.append("the key colour appears in an opaque bitmap")
    if sample:
        for i in range(count - 1):  # the last frame is disabled: its text is the fixed grey
            face = canvas.get(i * fw + sample[0], sample[1])
            text = LOOK["black"] if sum(face) > 384 else LOOK["white"]
            if contrast(face, text) < 4.5:
                problems.append("frame %d: text contrast %.2f below 4.5" % (i, contrast(face, text)))
    if number == 273:
        # The edit text on the editable brush, the fixed grey on the read-only one (which
        # cannot reach 4.5 with that grey: at least keep it as light as white allows).
        if contrast(canvas.get(2, 2), LOOK["edit_text"]) < 4.5:
            problems.append("edit text contrast %.2f below 4.5" % contrast(canvas.get(2, 2), LOOK["edit_text"]))
        if contrast(canvas.get(canvas.width - 3, 2), LOOK["grey_text"]) < 3.5:
            problems.append("grey text on the read-only brush below 3.5")
    # Several frames must be told apart: no two frames alike.
    strips = [[tuple(canvas.get(i * fw + x, y)) for y in range(canvas.height) for x in range(fw)]
              for i in range(count)]
    for i in range(count):
        for j in range(i + 1, count):
            if strips[i] == strips[j]:
                problems.append("frames %d and %d are the same" % (i, j))
    return problems


def write_bmp(path, canvas, bits=24):
    w, h = canvas.width, canvas.height
    if bits == 8:
        colours = sorted({tuple(p) for p in canvas.pixels})
        if len(colours) > 256:
            colours = quantise(canvas)
        index = {c: i for i, c in enumerate(colours)}
        stride = (w + 3) & ~3
        palette = b"".join(struct.pack("<BBBB", c[2], c[1], c[0], 0) for c in colours)
        body = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytes(index[nearest(canvas.get(x, y), colours, index)] for x in range(w))
            body += row + b"\0" * (stride - w)
    else:
        stride = (w * 3 + 3) & ~3
        palette = b""
        body = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray()
            for x in range(w):
                r, g, b = canvas.get(x, y)
                row += bytes((b, g, r))
            body += row + b"\0" * (stride - w * 3)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(body), 2835, 2835,
                       len(palette) // 4, 0)
    data = header + info + palette + bytes(body)
    if os.path.exists(path):
        with open(path, "rb") as existing:
            if existing.read() == data:
                return
    with open(path, "wb") as out:
        out.write(data)


def quantise(canvas):
    levels = sorted({tuple(v // 32 * 32 + 16 for v in p) for p in canvas.pixels})
    return levels[:256]


def nearest(colour, colours, index):
    if colour in index:
        return colour
    return min(colours, key=lambda c: sum((c[i] - colour[i]) ** 2 for i in range(3)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bitmaps", required=True, help="folder for the skin bitmaps (NNN.bmp)")
    parser.add_argument("--pictures", help="folder for the picture files of the language data")
    parser.add_argument("--sheet", help="also write every bitmap, enlarged, into this PNG to look at")
    args = parser.parse_args()
    os.makedirs(args.bitmaps, exist_ok=True)
    failed = False
    drawn = []
    for number, (draw, count, border, keyed, sample) in sorted(SKIN.items()):
        canvas = draw()
        drawn.append(canvas)
        for problem in check(number, canvas, count, border, keyed, sample):
            print("make_skin.py: bitmap %d: %s" % (number, problem), file=sys.stderr)
            failed = True
        write_bmp(os.path.join(args.bitmaps, "%d.bmp" % number), canvas, 8 if number in EIGHT_BIT else 24)
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)
        for name, (draw, keyed) in PICTURES.items():
            canvas = draw()
            if keyed and canvas.get(0, 0) != KEY:
                print("make_skin.py: %s: top-left pixel is not the key" % name, file=sys.stderr)
                failed = True
            write_bmp(os.path.join(args.pictures, name), canvas)
    if args.sheet:
        write_sheet(args.sheet, drawn)
    return 1 if failed else 0


def write_sheet(path, canvases, scale=3):
    """All bitmaps side by side in rows on a mid grey, each enlarged `scale` times."""
    import zlib

    width, gap = 1500, 6
    placed, x, y, row_h = [], gap, gap, 0
    for c in canvases:
        w, h = min(c.width, 500) * scale, min(c.height, 200) * scale
        if x + w > width:
            x, y, row_h = gap, y + row_h + gap, 0
        placed.append((c, x, y))
        x, row_h = x + w + gap, max(row_h, h)
    height = y + row_h + gap
    sheet = [[(150, 150, 150)] * width for _ in range(height)]
    for c, px, py in placed:
        for yy in range(min(c.height, 200) * scale):
            for xx in range(min(c.width, 500) * scale):
                sheet[py + yy][px + xx] = c.get(xx // scale, yy // scale)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in sheet)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    sys.exit(main())
