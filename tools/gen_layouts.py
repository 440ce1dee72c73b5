#!/usr/bin/env python3
"""Writes the gameplay screen layouts (assets/UIScreens/GamePlay.json and GamePlay_hex.json).

The boards have 81 and 61 cells, too many to keep by hand; run this after changing the
board's look and commit the result. Everything else of the screens is plain layout data.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets", "UIScreens")

DARK_CELL = "#2A2E42"
LIGHT_CELL = "#E4DFD3"
BLOCK_SPRITES = [f"GAME-block{i}" for i in range(1, 7)]
HEX_SPRITES = [f"GAME-hex{i}" for i in range(1, 7)]


def text(name, value, size, pos, box, color="#FFFFFF", bold=False, align="center", anchor=None):
    rect = {"pos": pos, "size": box}
    if anchor:
        rect["anchor"] = anchor
    return {"name": name, "rect": rect,
            "components": [{"type": "Text", "text": value, "fontSize": size, "bold": bold,
                            "color": color, "align": align}]}


def icon_button(name, sprite, pos, tint="#C9D1F2"):
    return {"name": name, "rect": {"pos": pos, "size": [96, 96]},
            "components": [{"type": "Image", "sprite": "ui/button", "imageType": "sliced",
                            "color": "#2A2E4A"},
                           {"type": "Button"}],
            "children": [{"name": "icon", "rect": {"size": [56, 56]},
                          "components": [{"type": "Image", "sprite": sprite, "color": tint,
                                          "raycastTarget": False}]}]}


def head():
    return {"name": "head", "rect": {"anchor": "top", "pivot": [0.5, 1], "pos": [0, 0], "size": [720, 220]},
            "children": [
                icon_button("btn_setting", "ui/gear", [-292, -74]),
                icon_button("btn_undo", "ui/undo", [292, -74]),
                {"name": "BestScore", "rect": {"pos": [0, -44], "size": [260, 44]},
                 "children": [
                     {"name": "trophy", "rect": {"pos": [-62, 0], "size": [36, 36]},
                      "components": [{"type": "Image", "sprite": "ui/trophy", "color": "#FFD23F",
                                      "raycastTarget": False}]},
                     text("txt-BestScore", "0", 32, [28, 0], [140, 44], "#FFD23F", True, "left")]},
                text("txt-Score", "0", 72, [0, -130], [420, 96], "#FFFFFF", True),
            ]}


def tray():
    slots = []
    for i, x in enumerate([-232, 0, 232]):
        slots.append({"name": f"objcontainer{i + 1}", "rect": {"pos": [x, 0], "size": [216, 216]},
                      "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced",
                                      "color": "#FFFFFF0A"}]})
    return {"name": "NextBlocks-Container", "rect": {"pos": [0, -470], "size": [700, 230]}, "children": slots}


def templates():
    bomb_label = {"name": "txt-Bomb", "active": False, "rect": {"size": [68, 68]},
                  "children": [text("counter", "9", 30, [0, -4], [60, 40], "#FFFFFF", True)]}
    bomb_sample = {"name": "bombSample", "active": False, "rect": {"size": [64, 64]},
                   "components": [{"type": "Image", "sprite": "ui/bomb", "raycastTarget": False}]}
    bomb_effect = {"name": "bombEffect", "active": False, "rect": {"size": [34, 34]},
                   "components": [{"type": "Image", "sprite": "ui/sparkle", "color": "#FFD23F",
                                   "raycastTarget": False}]}
    return [bomb_label, bomb_sample, bomb_effect]


def cell(name, pos, size, sprite):
    return {"name": name, "rect": {"pos": pos, "size": size},
            "components": [{"type": "Image", "sprite": sprite, "color": DARK_CELL},
                           {"type": "BoxCollider"}]}


def square_board():
    cells = []
    pitch = 72
    for r in range(9):
        for c in range(9):
            cells.append(cell(f"Block_{r}_{c}", [(c - 4) * pitch, (4 - r) * pitch], [68, 68], "ui/cell"))
    return {"name": "Board", "rect": {"pos": [0, 68], "size": [660, 660]},
            "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced", "color": "#222537",
                            "raycastTarget": False},
                           {"type": "BlockManager", "blockColor": DARK_CELL, "darkCellColor": DARK_CELL,
                            "lightCellColor": LIGHT_CELL, "bombSample": {"ref": "GamePlay-Content/bombSample"}}],
            "children": cells}


def hex_board():
    cells = []
    w = 72
    h = w * 2 / math.sqrt(3)
    for r in range(9):
        for c in range(9):
            if 4 <= r + c <= 12:
                x = (c - 4) * w + (r - 4) * w / 2
                y = (4 - r) * h * 0.75
                cells.append(cell(f"Block_{r}_{c}", [round(x, 2), round(y, 2)], [70, 80], "ui/hex_cell"))
    return {"name": "Board", "rect": {"pos": [0, 60], "size": [680, 620]},
            "components": [{"type": "BlockManager", "blockColor": DARK_CELL, "darkCellColor": DARK_CELL,
                            "lightCellColor": LIGHT_CELL, "bombSample": {"ref": "GamePlay-Content/bombSample"}}],
            "children": cells}


def hex_lines():
    column1 = [{"RowStartIndex": 0, "AddtoRow": 1, "columnStartIndex": c, "AddtoColumn": 0,
                "rowLastElement": 8, "columnLastElement": 8} for c in range(9)]
    column2 = [{"RowStartIndex": max(0, s - 8), "AddtoRow": 1, "columnStartIndex": min(8, s), "AddtoColumn": -1,
                "rowLastElement": 8, "columnLastElement": 8} for s in range(4, 13)]
    return column1, column2


def screen(name, board, sprites, blank, extra=None):
    game_play = {"type": "GamePlay", "blockSprites": sprites, "blockImage": blank, "dynamiteImage": "ui/bomb",
                 "upcomingBlockFillMode": 0,
                 "txtScore": {"ref": "GamePlay-Content/head/txt-Score"},
                 "txtBestScore": {"ref": "GamePlay-Content/head/BestScore/txt-BestScore"},
                 "BombEffect": [{"ref": "GamePlay-Content/bombEffect"}]}
    game_play.update(extra or {})
    content = {"name": "GamePlay-Content", "rect": {"anchor": "stretch", "size": [0, 0]},
               "children": [head(), board, tray()] + templates()}
    return {"name": name, "rect": {"anchor": "stretch", "size": [0, 0]},
            "components": [game_play], "children": [content]}


def write(name, doc):
    with open(os.path.join(ROOT, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write("GamePlay", screen("GamePlay", square_board(), BLOCK_SPRITES, "ui/cell"))
    c1, c2 = hex_lines()
    write("GamePlay_hex", screen("GamePlay_hex", hex_board(), HEX_SPRITES, "ui/hex_cell",
                                 {"column1List": c1, "column2List": c2}))
