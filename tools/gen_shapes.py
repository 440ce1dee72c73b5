#!/usr/bin/env python3
"""Writes the shape templates of the two gameplay screens and their tables:
assets/Prefabs/ShapesSquare.json, assets/Prefabs/ShapesHex.json and docs/shapes.md.

A shape is a set of (row, column) cells. Its anchor is the first cell in reading order;
every cell is stored as an offset from it, the anchor [0, 0] first. The order of the
lists is the template index the tray deals by: keep new shapes at the end.
"""
import generated_files

# Sprite number -> colour name (the colours of GAME-block1..6 and GAME-hex1..6).
COLOURS = {1: "BLUE", 2: "ORANGE", 3: "GREEN", 4: "PURPLE", 5: "YELLOW", 6: "RED"}


def line(n, vertical):
    return [(i, 0) if vertical else (0, i) for i in range(n)]


def square(n):
    return [(r, c) for r in range(n) for c in range(n)]


# (suffix, cells, weight, sprite number). Small pieces come more often.
SQUARE_SHAPES = [
    ("1x1", [(0, 0)], 8, 5),
    ("line2h", line(2, False), 7, 3),
    ("line2v", line(2, True), 7, 3),
    ("line3h", line(3, False), 6, 2),
    ("line3v", line(3, True), 6, 2),
    ("line4h", line(4, False), 4, 6),
    ("line4v", line(4, True), 4, 6),
    ("line5h", line(5, False), 2, 1),
    ("line5v", line(5, True), 2, 1),
    ("square2", square(2), 5, 1),
    ("square3", square(3), 1, 6),
    ("corner3_tl", [(0, 0), (0, 1), (1, 0)], 5, 4),
    ("corner3_tr", [(0, 0), (0, 1), (1, 1)], 5, 4),
    ("corner3_bl", [(0, 0), (1, 0), (1, 1)], 5, 4),
    ("corner3_br", [(0, 1), (1, 0), (1, 1)], 5, 4),
    ("corner5_tl", [(0, 0), (0, 1), (0, 2), (1, 0), (2, 0)], 2, 3),
    ("corner5_tr", [(0, 0), (0, 1), (0, 2), (1, 2), (2, 2)], 2, 3),
    ("corner5_bl", [(0, 0), (1, 0), (2, 0), (2, 1), (2, 2)], 2, 3),
    ("corner5_br", [(0, 2), (1, 2), (2, 0), (2, 1), (2, 2)], 2, 3),
    # Only plus mode (and the tutorial) deal the shapes from here on.
    ("t_down", [(0, 0), (0, 1), (0, 2), (1, 1)], 3, 2),
    ("t_up", [(0, 1), (1, 0), (1, 1), (1, 2)], 3, 2),
    ("t_right", [(0, 0), (1, 0), (1, 1), (2, 0)], 3, 2),
    ("t_left", [(0, 1), (1, 0), (1, 1), (2, 1)], 3, 2),
    ("s_h", [(0, 1), (0, 2), (1, 0), (1, 1)], 2, 6),
    ("z_h", [(0, 0), (0, 1), (1, 1), (1, 2)], 2, 3),
    ("l4_down_right", [(0, 0), (1, 0), (2, 0), (2, 1)], 3, 5),
    ("l4_right_down", [(0, 0), (0, 1), (0, 2), (1, 0)], 3, 5),
    ("l4_right_up", [(0, 2), (1, 0), (1, 1), (1, 2)], 3, 5),
    ("l4_down_left", [(0, 0), (0, 1), (1, 1), (2, 1)], 3, 5),
]


def hex_line(n, step):
    return [(i * step[0], i * step[1]) for i in range(n)]


# Hex neighbours on the board: (0, 1) to the right, (1, 0) down-right, (1, -1) down-left.
H, DR, DL = (0, 1), (1, 0), (1, -1)
HEX_SHAPES = [
    ("hex1", [(0, 0)], 8, 5),
    ("hex2_h", hex_line(2, H), 6, 3),
    ("hex2_dr", hex_line(2, DR), 6, 3),
    ("hex2_dl", hex_line(2, DL), 6, 3),
    ("hex3_h", hex_line(3, H), 4, 2),
    ("hex3_dr", hex_line(3, DR), 4, 2),
    ("hex3_dl", hex_line(3, DL), 4, 2),
    ("hex4_h", hex_line(4, H), 3, 4),
    ("hex4_dr", hex_line(4, DR), 3, 4),
    ("hex4_dl", hex_line(4, DL), 3, 4),
    ("hex_tri_down", [(0, 0), (0, 1), (1, 0)], 4, 1),
    ("hex_tri_up", [(0, 1), (1, 0), (1, 1)], 4, 1),
    ("hex_arc_right", [(0, 0), (0, 1), (1, 1)], 3, 6),
    ("hex_arc_left", [(0, 1), (0, 2), (1, 0)], 3, 6),
    ("hex_arc_down", [(0, 1), (1, 1), (2, 0)], 3, 6),
    # Index 15: the large flower (a cell and its six neighbours); the tray thins it out.
    ("hex_flower", [(0, 1), (0, 2), (1, 0), (1, 1), (1, 2), (2, 0), (2, 1)], 3, 4),
    ("hex_rhombus", [(0, 1), (0, 2), (1, 0), (1, 1)], 3, 3),
    ("hex5_h", hex_line(5, H), 1, 2),
]

SQUARE_PITCH = 72
SQUARE_CELL = [68, 68]
HEX_CELL = [70, 80]
HEX_ROW_STEP = 62.35  # three quarters of the hexagon's height on the board


def square_centre(dr, dc):
    return dc * SQUARE_PITCH, -dr * SQUARE_PITCH


def hex_centre(dr, dc):
    return dc * 72 + dr * 36, -dr * HEX_ROW_STEP


def offsets(cells):
    cells = sorted(cells)
    ar, ac = cells[0]
    return [(r - ar, c - ac) for r, c in cells]


def template(index, suffix, cells, weight, sprite_no, sprite_prefix, centre, cell_size):
    name = "block_" + suffix
    offs = offsets(cells)
    pts = [centre(dr, dc) for dr, dc in offs]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    mid_x, mid_y = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    box = [round(max(xs) - min(xs) + cell_size[0], 2), round(max(ys) - min(ys) + cell_size[1], 2)]
    sprite = f"{sprite_prefix}{sprite_no}"
    cell_objects = []
    for i, (x, y) in enumerate(pts):
        cell_objects.append({"name": f"cell{i}", "rect": {"pos": [round(x - mid_x, 2), round(y - mid_y, 2)],
                                                          "size": cell_size},
                             "components": [{"type": "Image", "sprite": sprite, "raycastTarget": False}]})
    return {"name": name, "active": False, "rect": {"size": box},
            "components": [{"type": "Block", "blockID": index, "blockProbability": weight,
                            "cells": [[dr, dc] for dr, dc in offs], "colorName": COLOURS[sprite_no],
                            "anchor": {"ref": f"{name}/blocksContainer/cell0"}}],
            "children": [{"name": "blocksContainer", "rect": {"size": box}, "children": cell_objects}]}


def prefab(name, shapes, sprite_prefix, centre, cell_size):
    names = [s[0] for s in shapes]
    assert len(names) == len(set(names)), "template names must be unique"
    return {"name": name, "rect": {"size": [0, 0]},
            "children": [template(i, *s[:4], sprite_prefix, centre, cell_size) for i, s in enumerate(shapes)]}


def table(shapes, sprite_prefix):
    rows = ["| index | name | cells (row, column) from the anchor | weight | colour |",
            "|---|---|---|---|---|"]
    for i, (suffix, cells, weight, sprite_no) in enumerate(shapes):
        cell_text = " ".join(f"({dr},{dc})" for dr, dc in offsets(cells))
        rows.append(f"| {i} | block_{suffix} | {cell_text} | {weight} | {COLOURS[sprite_no]} ({sprite_prefix}{sprite_no}) |")
    return "\n".join(rows)


DOC = """# Shape templates

Written by `tools/gen_shapes.py` together with `assets/Prefabs/ShapesSquare.json` and
`assets/Prefabs/ShapesHex.json`; change the lists there and run it again. The rules deal from
their own copy of these tables (`src/board/model/shapes.cpp`, so that a replay needs no
screen); `BoardModelShapes.MatchTheTemplatePrefabs` fails when the two differ.

Each gameplay screen includes its prefab as the inactive object `GamePlay-Content/Templates`
and lists the templates, in this order, in the `blockList` of its `BlockTrayManager`. A
template's index is its number in the probability pool: it is dealt `weight` times out of
the pool's total. Classic, bomb and timer deal only indexes 0 to 18; plus mode, the tutorial
and the hexagonal screen deal all of them.

A template is an inactive object `block_<suffix>` with a `Block` component (`blockID`,
`blockProbability`, `cells`, `colorName`, `anchor`) and a first child `blocksContainer`
holding one image per cell (`cell0` is the anchor). Cell offsets are (row, column) from the
board cell under the anchor; rows grow downwards. The cells are drawn as on the board and
the shape's bounding box is centred on the template's origin, so a piece sits centred in
its tray slot (where it is shown at scale 0.6).

- Square board: cells 68 × 68, 72 units between cell centres.
- Hexagonal board: cells 70 × 80; the cell at offset (dr, dc) is drawn at
  x = 72·dc + 36·dr, y = −62.35·dr. Neighbours are (0, ±1), (±1, 0) and (1, −1), (−1, 1).
  Index 15, the flower, is dealt less often than its weight says: an ordinary deal turns
  it into index 0 seven times in ten.

## Square board

{square}

## Hexagonal board

{hexa}
"""

if __name__ == "__main__":
    generated_files.write_layout(generated_files.path("assets", "Prefabs", "ShapesSquare.json"),
                                 prefab("ShapesSquare", SQUARE_SHAPES, "GAME-block", square_centre, SQUARE_CELL))
    generated_files.write_layout(generated_files.path("assets", "Prefabs", "ShapesHex.json"),
                                 prefab("ShapesHex", HEX_SHAPES, "GAME-hex", hex_centre, HEX_CELL))
    generated_files.write_text(generated_files.path("docs", "shapes.md"),
                               DOC.format(square=table(SQUARE_SHAPES, "GAME-block"), hexa=table(HEX_SHAPES, "GAME-hex")))
