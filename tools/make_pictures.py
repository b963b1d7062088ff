#!/usr/bin/env python3
"""Writes the pictures of the treasure hunt, the key sequence and the weight balance
into content/images/ as 128 x 128 RGBA PNG files, drawn from simple shapes.

    treasure_*.png  one picture per kind of treasure in the scenes' inventories
    key.png         the key icon of the key sequence
    hint.png        the hint marker
    weight_N.png    the number N (1 to 9) on a weight's faces
    game_*.png      the icons of the games without a picture of their own: coins, lamps,
                    targets and the slingshot

Needs only python3. Run from anywhere; the same code gives the same files.
"""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "images")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# Shapes are signed distance functions in picture units (-1..1, y up); negative inside.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        u, v = (dx * c + dy * s) / rx, (-dx * s + dy * c) / ry
        return (math.hypot(u, v) - 1) * min(rx, ry)

    return f


def box(cx, cy, hw, hh, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        u, v = abs(dx * c + dy * s) - hw, abs(-dx * s + dy * c) - hh
        return math.hypot(max(u, 0), max(v, 0)) + min(max(u, v), 0)

    return f


def polygon(points):
    def f(x, y):
        inside = False
        best = 1e9
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
        return -best if inside else best

    return f


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width


def draw(layers):
    """layers: (shape, (r, g, b)) painted in order, with a dark outline around each."""
    px = 2.0 / SIZE
    rows = []
    for j in range(SIZE):
        row = []
        y = 1 - (j + 0.5) * px
        for i in range(SIZE):
            x = -1 + (i + 0.5) * px
            r = g = b = a = 0.0
            for shape, colour in layers:
                d = shape(x, y)
                edge = max(0.0, min(1.0, 0.5 - (d - 0.035) / px))  # outline
                fill = max(0.0, min(1.0, 0.5 - d / px))
                for cover, (cr, cg, cb) in ((edge, (40, 35, 30)), (fill, colour)):
                    r = r * (1 - cover) + cr * cover
                    g = g * (1 - cover) + cg * cover
                    b = b * (1 - cover) + cb * cover
                    a = a * (1 - cover) + 255 * cover
            row += [int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a + 0.5)]
        rows.append(row)
    return rows


def flower(petal):
    petals = [(ellipse(0.45 * math.cos(k * 2 * math.pi / 5 + math.pi / 2), 0.45 * math.sin(k * 2 * math.pi / 5 + math.pi / 2),
                       0.36, 0.26, k * 2 * math.pi / 5 + math.pi / 2), petal) for k in range(5)]
    return petals + [(circle(0, 0, 0.25), (250, 200, 40))]


def butterfly():
    wing, spot = (240, 140, 30), (250, 220, 90)
    return [(ellipse(-0.42, 0.3, 0.42, 0.32, 0.5), wing), (ellipse(0.42, 0.3, 0.42, 0.32, -0.5), wing),
            (ellipse(-0.32, -0.35, 0.3, 0.24, -0.4), wing), (ellipse(0.32, -0.35, 0.3, 0.24, 0.4), wing),
            (circle(-0.45, 0.32, 0.12), spot), (circle(0.45, 0.32, 0.12), spot),
            (ellipse(0, 0, 0.09, 0.6), (60, 45, 40))]


def myna():
    return [(ellipse(0.05, -0.15, 0.62, 0.42, -0.2), (120, 80, 50)), (ellipse(-0.05, -0.2, 0.35, 0.22, -0.3), (90, 60, 40)),
            (circle(-0.45, 0.35, 0.3), (35, 30, 30)), (polygon([(-0.72, 0.42), (-0.98, 0.3), (-0.72, 0.24)]), (250, 190, 30)),
            (circle(-0.5, 0.42, 0.07), (250, 220, 60)), (polygon([(0.55, -0.1), (0.98, 0.2), (0.95, -0.25)]), (60, 45, 35))]


def stone():
    return [(ellipse(0, -0.1, 0.8, 0.55), (140, 140, 145)), (ellipse(-0.25, 0.05, 0.3, 0.16, 0.3), (185, 185, 190))]


def carrot():
    return [(polygon([(-0.25, 0.45), (0.25, 0.45), (0.0, -0.95)]), (245, 130, 30)),
            (ellipse(-0.2, 0.68, 0.1, 0.3, 0.4), (60, 160, 60)), (ellipse(0.0, 0.72, 0.1, 0.32), (60, 160, 60)),
            (ellipse(0.2, 0.68, 0.1, 0.3, -0.4), (60, 160, 60))]


def tomato():
    leaves = polygon([(0.0, 0.72), (0.12, 0.52), (0.35, 0.55), (0.16, 0.42), (0.2, 0.25), (0.0, 0.38),
                      (-0.2, 0.25), (-0.16, 0.42), (-0.35, 0.55), (-0.12, 0.52)])
    return [(ellipse(0, -0.05, 0.78, 0.68), (220, 45, 40)), (ellipse(-0.3, 0.15, 0.16, 0.1, 0.5), (245, 120, 110)),
            (leaves, (60, 150, 60))]


def brinjal():
    return [(ellipse(0.1, -0.2, 0.42, 0.7, -0.5), (110, 50, 140)),
            (polygon([(-0.45, 0.55), (-0.05, 0.75), (0.15, 0.35), (-0.2, 0.2)]), (70, 150, 60)),
            (box(-0.38, 0.78, 0.05, 0.16, 0.6), (70, 150, 60))]


def cabbage():
    return [(circle(0, 0, 0.85), (120, 190, 90)), (ring(0, -0.05, 0.55, 0.02), (90, 160, 70)),
            (ring(0, -0.1, 0.3, 0.02), (90, 160, 70)), (circle(0.05, -0.1, 0.14), (170, 220, 140))]


def potato():
    dots = [(circle(x, y, 0.05), (120, 85, 45)) for x, y in ((-0.3, 0.1), (0.2, 0.2), (0.35, -0.15), (-0.05, -0.25))]
    return [(ellipse(0, 0, 0.82, 0.55, 0.2), (200, 160, 95))] + dots


def pumpkin():
    body = (235, 130, 30)
    return [(ellipse(-0.42, -0.1, 0.42, 0.6), body), (ellipse(0.42, -0.1, 0.42, 0.6), body),
            (ellipse(0, -0.1, 0.42, 0.66), (245, 150, 45)), (box(0.05, 0.62, 0.08, 0.18, -0.2), (100, 120, 50))]


def key():
    gold = (240, 190, 50)
    return [(ring(-0.45, 0, 0.3, 0.11), gold), (box(0.25, 0, 0.55, 0.1), gold), (box(0.55, -0.2, 0.07, 0.14), gold),
            (box(0.72, -0.2, 0.07, 0.14), gold)]


def hint():
    return [(ring(0, 0, 0.72, 0.12), (250, 80, 60)), (ring(0, 0, 0.35, 0.08), (250, 230, 80))]


def coins():
    gold, face = (245, 190, 45), (225, 160, 30)
    return [(circle(0.18, -0.12, 0.62), (200, 140, 25)), (circle(-0.12, 0.12, 0.66), gold),
            (circle(-0.12, 0.12, 0.46), face), (box(-0.12, 0.12, 0.07, 0.26), gold)]


def lamps():
    return [(ellipse(0, -0.45, 0.7, 0.24), (200, 110, 50)), (box(0, -0.62, 0.36, 0.12), (170, 90, 40)),
            (ellipse(0, 0.12, 0.24, 0.42), (255, 150, 30)), (ellipse(0, 0.02, 0.12, 0.24), (255, 230, 110))]


def targets():
    return [(circle(0, 0, 0.86), (230, 60, 50)), (circle(0, 0, 0.64), (250, 245, 235)),
            (circle(0, 0, 0.42), (230, 60, 50)), (circle(0, 0, 0.18), (250, 245, 235))]


def slingshot():
    wood = (150, 95, 45)
    return [(box(0, -0.5, 0.1, 0.4), wood), (box(-0.24, 0.22, 0.09, 0.42, 0.45), wood),
            (box(0.24, 0.22, 0.09, 0.42, -0.45), wood), (box(0, 0.52, 0.36, 0.035), (90, 60, 40)),
            (circle(0, 0.52, 0.15), (230, 60, 50))]


# Digits as seven segments: top, upper right, lower right, bottom, lower left, upper left, middle.
SEGMENTS = {1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg"}


def digit(n):
    w, h, t = 0.42, 0.7, 0.11
    parts = {"a": box(0, h, w, t), "g": box(0, 0, w, t), "d": box(0, -h, w, t),
             "f": box(-w, h / 2, t, h / 2), "b": box(w, h / 2, t, h / 2),
             "e": box(-w, -h / 2, t, h / 2), "c": box(w, -h / 2, t, h / 2)}
    ink = (30, 30, 30)
    # A light face so the number reads on any weight colour (the renderer's colour tints it).
    return [(box(0, 0, 1.2, 1.2), (245, 240, 225))] + [(parts[s], ink) for s in SEGMENTS[n]]


PICTURES = {
    "treasure_whiteflower": flower((250, 250, 245)),
    "treasure_yellowflower": flower((250, 215, 50)),
    "treasure_lotus": flower((245, 150, 190)),
    "treasure_butterfly": butterfly(),
    "treasure_myna": myna(),
    "treasure_stone": stone(),
    "treasure_carrot": carrot(),
    "treasure_tomato": tomato(),
    "treasure_brinjal": brinjal(),
    "treasure_cabbage": cabbage(),
    "treasure_potato": potato(),
    "treasure_pumpkin": pumpkin(),
    "key": key(),
    "hint": hint(),
    "game_coins": coins(),
    "game_lamps": lamps(),
    "game_targets": targets(),
    "game_slingshot": slingshot(),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, layers in PICTURES.items():
        png(os.path.join(OUT, name + ".png"), draw(layers))
        print("wrote content/images/%s.png" % name)
    for n in range(1, 10):
        png(os.path.join(OUT, "weight_%d.png" % n), draw(digit(n)))
        print("wrote content/images/weight_%d.png" % n)


if __name__ == "__main__":
    main()
