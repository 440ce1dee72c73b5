#!/usr/bin/env python3
"""How far apart the six block colours stay for players with a colour-vision deficiency.

Simulates protanopia, deuteranopia and tritanopia with the matrices of Machado, Oliveira and
Fernandes (2009, severity 1.0, applied in linear RGB), then measures every pair of colours
with CIEDE2000 in CIELAB (D65). Prints a Markdown table of the closest pair per case: the
placed blocks, and the placement hint (the block's colour at 40 % over the board well of
each theme). docs/themes.md keeps the figures; run this after changing a block colour.
Usage: tools/cvd_check.py
"""
import itertools
import math

BLOCKS = {"blue": "#3A86FF", "orange": "#FF8C1A", "green": "#2EC27E", "purple": "#9B5DE5", "yellow": "#FFD23F",
          "red": "#F25F5C"}
WELLS = {"dark": "#222537", "light": "#E9E4D9"}
HINT_ALPHA = 0.4

MACHADO = {
    "protan": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
    "deutan": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]],
    "tritan": [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602], [0.004733, 0.691367, 0.303900]],
}


def rgb(hex_colour):
    return [int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5)]


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(1.0, max(0.0, c))
    return 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def simulate(colour, kind):
    if kind == "normal":
        return colour
    lin = [to_linear(c) for c in colour]
    m = MACHADO[kind]
    return [to_srgb(sum(m[r][k] * lin[k] for k in range(3))) for r in range(3)]


def lab(colour):
    r, g, b = (to_linear(c) for c in colour)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = [t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116 for t in (x, y, z)]
    return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])


def ciede2000(lab1, lab2):
    l1, a1, b1 = lab1
    l2, a2, b2 = lab2
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    cm = (c1 + c2) / 2
    g = 0.5 * (1 - math.sqrt(cm ** 7 / (cm ** 7 + 25 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360
    h2p = math.degrees(math.atan2(b2, a2p)) % 360
    dl, dc = l2 - l1, c2p - c1p
    dh = 0.0
    if c1p * c2p != 0:
        dh = h2p - h1p
        if dh > 180:
            dh -= 360
        elif dh < -180:
            dh += 360
    dH = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dh / 2))
    lm, cmp_ = (l1 + l2) / 2, (c1p + c2p) / 2
    hm = h1p + h2p
    if c1p * c2p != 0:
        if abs(h1p - h2p) > 180:
            hm = (h1p + h2p + 360) / 2 if h1p + h2p < 360 else (h1p + h2p - 360) / 2
        else:
            hm = (h1p + h2p) / 2
    t = (1 - 0.17 * math.cos(math.radians(hm - 30)) + 0.24 * math.cos(math.radians(2 * hm))
         + 0.32 * math.cos(math.radians(3 * hm + 6)) - 0.20 * math.cos(math.radians(4 * hm - 63)))
    sl = 1 + 0.015 * (lm - 50) ** 2 / math.sqrt(20 + (lm - 50) ** 2)
    sc = 1 + 0.045 * cmp_
    sh = 1 + 0.015 * cmp_ * t
    rt = (-2 * math.sqrt(cmp_ ** 7 / (cmp_ ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-((hm - 275) / 25) ** 2))))
    return math.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dH / sh) ** 2 + rt * (dc / sc) * (dH / sh))


def over(colour, ground, alpha):
    return [c * alpha + g * (1 - alpha) for c, g in zip(colour, ground)]


def closest(colours, kind):
    seen = {name: lab(simulate(c, kind)) for name, c in colours.items()}
    return min((ciede2000(seen[a], seen[b]), a, b) for a, b in itertools.combinations(seen, 2))


def main():
    cases = [("blocks", {n: rgb(h) for n, h in BLOCKS.items()})]
    for theme, well in WELLS.items():
        cases.append((f"hint on the {theme} well",
                      {n: over(rgb(h), rgb(well), HINT_ALPHA) for n, h in BLOCKS.items()}))
    kinds = ["normal", "protan", "deutan", "tritan"]
    print("| colours | " + " | ".join(kinds) + " |")
    print("|---|" + "---|" * len(kinds))
    for title, colours in cases:
        cells = []
        for kind in kinds:
            d, a, b = closest(colours, kind)
            cells.append(f"{d:.1f} ({a}/{b})")
        print(f"| {title} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
