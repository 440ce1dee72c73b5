#!/usr/bin/env python3
"""Writes the gameplay screen layouts (assets/UIScreens/GamePlay.json, GamePlay_help.json and
GamePlay_hex.json).

The boards have 81 and 61 cells, too many to keep by hand; run this after changing the
board's look and commit the result. Everything else of the screens is plain layout data.
"""
import json
import math
import os

import generated_files
import themes

# The board's look comes from the grid of slots behind the cells: an empty cell is a
# transparent image (clearing and the placement hint leave cells that way), so the cells'
# own empty colour is the slot colour with no opacity. Filled cells are pure white.
SLOT_DARK = "#C9D1F2"
DARK_CELL = SLOT_DARK + "00"
LIGHT_CELL = "#7D736000"
BLOCK_SPRITES = [f"GAME-block{i}" for i in range(1, 7)]
HEX_SPRITES = [f"GAME-hex{i}" for i in range(1, 7)]


def text(name, value, size, pos, box, color="#FFFFFF", bold=False, align="center", anchor=None):
    rect = {"pos": pos, "size": box}
    if anchor:
        rect["anchor"] = anchor
    return {"name": name, "rect": rect,
            "components": [{"type": "Text", "text": value, "fontSize": size, "bold": bold,
                            "color": color, "align": align}]}


def icon_button(name, sprite, pos, tint="#C9D1F2", anchor="center"):
    return {"name": name, "rect": {"anchor": anchor, "pos": pos, "size": [96, 96]},
            "components": [{"type": "Image", "sprite": "ui/button", "imageType": "sliced",
                            "color": "#2A2E4A"},
                           {"type": "Button"}],
            "children": [{"name": "icon", "rect": {"size": [56, 56]},
                          "components": [{"type": "Image", "sprite": sprite, "color": tint,
                                          "raycastTarget": False}]}]}


# The drop-down menu's button sits beside the gear; its list hangs from under it, lined
# up with the gear's left edge.
MENU_X = -188
MENU_LIST_X = -180


# The gameplay screen from top to bottom, in canvas units from the top edge. The banner
# advert takes the bottom 96 units while a game runs, so the board, the prop row and the
# tray all end above y = 1184.
HEAD_BUTTON_Y = 62
BEST_Y = 36
SCORE_Y = 118
TIMER_Y = 180
BOARD_Y = 538     # centre of the 660-unit board: 208 .. 868
PROPS_Y = 925     # 90-unit prop buttons: 880 .. 970, 12 units under the board
TRAY_Y = 1078     # 204-unit tray slots: 976 .. 1180
TRAY_SLOT = [212, 204]


def local_y(canvas_y):
    """Centre-origin, y-up position of a canvas row measured from the top."""
    return 640 - canvas_y


def head(menu=True):
    buttons = [icon_button("btn_setting", "ui/gear", [-292, -HEAD_BUTTON_Y], anchor="top")]
    if menu:
        buttons.append(icon_button("btn_menu", "ui/menu", [MENU_X, -HEAD_BUTTON_Y], anchor="top"))
    return {"name": "head", "rect": {"anchor": "top", "pivot": [0.5, 1], "pos": [0, 0], "size": [720, 200]},
            "children": buttons + [
                dict(icon_button("btn_undo", "ui/undo", [292, -HEAD_BUTTON_Y], anchor="top"),
                     components=[{"type": "Image", "sprite": "ui/button", "imageType": "sliced", "color": "#2A2E4A"},
                                 {"type": "Button"}, {"type": "ContorlUndo"}]),
                {"name": "BestScore", "rect": {"anchor": "top", "pos": [0, -BEST_Y], "size": [260, 44]},
                 "children": [
                     {"name": "trophy", "rect": {"pos": [-62, 0], "size": [36, 36]},
                      "components": [{"type": "Image", "sprite": "ui/trophy", "color": "#FFD23F",
                                      "raycastTarget": False}]},
                     text("txt-BestScore", "0", 32, [28, 0], [140, 44], "#FFD23F", True, "left")]},
                text("txt-Score", "0", 64, [0, -SCORE_Y], [300, 80], "#FFFFFF", True, anchor="top"),
            ]}


def menu_row(name, sprite, words, y, tint="#C9D1F2"):
    return {"name": name, "rect": {"pos": [0, y], "size": [280, 96]},
            "components": [{"type": "Image", "sprite": "ui/button", "imageType": "sliced", "color": "#2A2E4A"},
                           {"type": "Button"}],
            "children": [{"name": "icon", "rect": {"pos": [-94, 0], "size": [48, 48]},
                          "components": [{"type": "Image", "sprite": sprite, "color": tint,
                                          "raycastTarget": False}]},
                         text("caption", words, 30, [34, 2], [170, 96], "#FFFFFF", True, "left")]}


def drop_down():
    """The in-game menu (`Settings`): over everything of the screen, a backdrop that takes
    every touch (a tap folds the menu) and the list under the menu button. Both stay
    inactive until the button opens the menu."""
    w = "GamePlay-Content/Settings-Screen-GamePlay/"
    height = 360
    # The paused game under the open list is dimmed from the top bar down to the banner
    # advert's place; the top bar with the menu's own button stays clear.
    dim_top, dim_bottom = 200, 1184
    dim = {"name": "dim", "rect": {"pos": [0, local_y((dim_top + dim_bottom) / 2)],
                                   "size": [720, dim_bottom - dim_top]},
           "components": [{"type": "Image", "sprite": "ui/white", "color": "#0B0C14B0", "raycastTarget": False}]}
    backdrop = {"name": "backdrop", "active": False, "rect": {"anchor": "stretch", "size": [0, 0]},
                "components": [{"type": "Image", "sprite": "ui/white", "color": "#00000000"},
                               {"type": "Button", "pressScale": 1}],
                "children": [dim]}
    rows = [menu_row("btn_store", "ui/items", "Items", 108, "#FFD23F"),
            menu_row("btn_home", "ui/home", "Home", 0),
            menu_row("btn_restart", "ui/reset", "Restart", -108)]
    content = {"name": "SettingContent", "active": False,
               "rect": {"anchor": "top", "pivot": [0.5, 1], "pos": [MENU_LIST_X, -132], "size": [320, height]},
               "components": [{"type": "FadeGroup"}],
               "children": [
                   {"name": "shadow", "rect": {"pos": [0, -8], "size": [352, height + 32]},
                    "components": [{"type": "Image", "sprite": "ui/panel_shadow", "imageType": "sliced",
                                    "color": "#0000008C", "raycastTarget": False}]},
                   # A small point under the button shows where the list comes from.
                   {"name": "notch", "rect": {"pos": [MENU_X - MENU_LIST_X, height / 2 - 2], "size": [30, 30],
                                             "rotation": 45},
                    "components": [{"type": "Image", "sprite": "ui/white", "color": "#2E3250",
                                    "raycastTarget": False}]},
                   {"name": "bg", "rect": {"size": [320, height]},
                    "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced",
                                    "color": "#2E3250"}]}] + rows}
    menu = {"type": "Settings",
            "MenuButtonImage": {"ref": "GamePlay-Content/head/btn_menu/icon"},
            "MenuOpenedSprite": "ui/menu_open", "MenuClosedSprite": "ui/menu",
            "menuButton": {"ref": "GamePlay-Content/head/btn_menu"},
            "SettingContent": {"ref": w + "SettingContent"},
            "backdrop": {"ref": w + "backdrop"}}
    return {"name": "Settings-Screen-GamePlay", "rect": {"anchor": "stretch", "size": [0, 0]},
            "components": [menu], "children": [backdrop, content]}


def shape_templates(shapes):
    """The included shape prefab (written by tools/gen_shapes.py) and references to its templates."""
    with open(os.path.join(generated_files.REPO, "assets", "Prefabs", shapes + ".json"), encoding="utf-8") as f:
        names = [t["name"] for t in json.load(f)["children"]]
    prefab = {"name": "Templates", "include": "Prefabs/" + shapes, "active": False}
    return prefab, [{"ref": "GamePlay-Content/Templates/" + n} for n in names]


def tray(shapes):
    slots = []
    for i, x in enumerate([-232, 0, 232]):
        slots.append({"name": f"objcontainer{i + 1}", "rect": {"pos": [x, 0], "size": TRAY_SLOT},
                      "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced",
                                      "color": "#FFFFFF0A"}]})
    manager = {"type": "BlockTrayManager", "blockContainer": {"ref": "GamePlay-Content/NextBlocks-Container"},
               "blockList": shape_templates(shapes)[1]}
    return {"name": "NextBlocks-Container", "rect": {"pos": [0, local_y(TRAY_Y)], "size": [700, TRAY_SLOT[1]]},
            "components": [manager], "children": slots}


COLOURS = ["#3A86FF", "#FF8C1A", "#2EC27E", "#9B5DE5", "#FFD23F", "#F25F5C"]


def prop_button(name, sprite, x, tint):
    # The badge sits inside the button's top-right corner, clear of the board above.
    badge = {"name": "txt_count", "rect": {"pos": [72, 19], "size": [40, 40]},
             "components": [{"type": "Image", "sprite": "ui/circle", "color": "#D43B38", "raycastTarget": False},
                            {"type": "Text", "text": "0", "fontSize": 22, "bold": True, "color": "#FFFFFF"}]}
    add = {"name": "img_add", "rect": {"pos": [72, 19], "size": [40, 40]},
           "components": [{"type": "Image", "sprite": "ui/circle", "color": "#2EC27E", "raycastTarget": False}],
           "children": [text("plus", "+", 30, [0, 2], [40, 40], "#0F2A1C", True)]}
    return {"name": name, "rect": {"pos": [x, 0], "size": [200, 90]},
            "components": [{"type": "Image", "sprite": "ui/button", "imageType": "sliced", "color": "#2A2E4A"},
                           {"type": "Button"}],
            "children": [{"name": "icon", "rect": {"size": [54, 54]},
                          "components": [{"type": "Image", "sprite": sprite, "color": tint,
                                          "raycastTarget": False}]}, badge, add]}


def props_row():
    return {"name": "props", "rect": {"pos": [0, local_y(PROPS_Y)], "size": [700, 90]},
            "children": [prop_button("Btn_Scissor", "ui/scissor", -116, "#FFD23F"),
                         prop_button("Btn_Reset", "ui/reset", 116, "#3A86FF")]}


def scissor_layer():
    """The dark overlay and the three choice buttons shown while the scissor waits."""
    choices = []
    for i, x in enumerate([-232, 0, 232]):
        choices.append({"name": f"choose{i}", "rect": {"pos": [x, 0], "size": TRAY_SLOT},
                        "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced",
                                        "color": "#FFD23F38"}, {"type": "Button", "pressScale": 0.97}],
                        "children": [{"name": "icon", "rect": {"pos": [76, 70], "size": [44, 44]},
                                      "components": [{"type": "Image", "sprite": "ui/scissor", "color": "#FFD23F",
                                                      "raycastTarget": False}]}]})
    # The overlay dims everything above the tray (a tap on it cancels), so the pieces that
    # can be cut stay bright under their choice buttons. The hint sits in a pill in the
    # prop row, beside a visible Cancel.
    tray_top = TRAY_Y - TRAY_SLOT[1] // 2 - 4
    cancel = {"name": "btn_cancel", "rect": {"anchor": "top", "pivot": [0.5, 1], "pos": [0, 0],
                                             "size": [720, tray_top]},
              "components": [{"type": "Image", "sprite": "ui/white", "color": "#0B0C14B8"},
                             {"type": "Button", "pressScale": 1}]}
    hint = {"name": "hint_pill", "rect": {"pos": [-104, local_y(PROPS_Y)], "size": [472, 88]},
            "components": [{"type": "Image", "sprite": "ui/button", "imageType": "sliced", "color": "#2E3250",
                            "raycastTarget": False}],
            "children": [{"name": "icon", "rect": {"pos": [-196, 0], "size": [44, 44]},
                          "components": [{"type": "Image", "sprite": "ui/scissor", "color": "#FFD23F",
                                          "raycastTarget": False}]},
                         text("hint", "Tap a piece to cut it", 28, [26, 0], [388, 60], "#FFFFFF", True)]}
    close = {"name": "btn_close", "rect": {"pos": [244, local_y(PROPS_Y)], "size": [200, 88]},
             "components": [{"type": "Image", "sprite": "ui/button", "imageType": "sliced", "color": "#4A5078"},
                            {"type": "Button"}],
             "children": [text("label", "Cancel", 32, [0, 0], [180, 60], "#FFFFFF", True)]}
    mask = {"name": "maskOfScissor", "active": False, "rect": {"anchor": "stretch", "size": [0, 0]},
            "children": [cancel, hint, close]}
    layout = {"name": "choose_layout", "active": False, "rect": {"pos": [0, local_y(TRAY_Y)], "size": [700, TRAY_SLOT[1]]},
              "children": choices}
    cut = {"name": "effectScissor", "active": False, "rect": {"size": [120, 120]},
           "components": [{"type": "RiseAndFade", "rise": 40, "seconds": 1.2, "popScale": 1.4}],
           "children": [{"name": "icon", "rect": {"size": [96, 96]},
                         "components": [{"type": "Image", "sprite": "ui/scissor", "color": "#FFD23F",
                                         "raycastTarget": False}]}]}
    return [mask, layout, cut]


def effects():
    children = [{"name": "sampleBlock", "active": False, "rect": {"size": [68, 68]}}]
    for i, colour in enumerate(COLOURS):
        children.append({"name": f"burst{i + 1}", "active": False, "rect": {"size": [68, 68]},
                         "components": [{"type": "BurstEffect", "color": colour, "sprite": "ui/shard",
                                         "particles": 12, "distance": 110, "seconds": 0.6, "size": 24}],
                         "children": [{"name": "flash", "rect": {"size": [110, 110]},
                                       "components": [{"type": "Image", "sprite": "ui/particle",
                                                       "color": colour, "raycastTarget": False}]}]})
    # The combo words grow with the streak: bigger, warmer and with a stronger pop. They
    # and the "+N" popup carry a dark rim so they read over blocks of any colour.
    for name, words, size, colour, pop in [("cool2", "Great!", 52, "#FFD23F", 1.25),
                                            ("cool3", "Excellent!", 60, "#FF8C1A", 1.4),
                                            ("cool4", "Unbelievable!", 66, "#F25F5C", 1.6)]:
        label = text("label", words, size, [0, 0], [600, 100], colour, True)
        label["components"][0].update({"outline": 3, "outlineColor": "#14141CE6"})
        children.append({"name": name, "active": False, "rect": {"size": [600, 100]},
                         "components": [{"type": "RiseAndFade", "rise": 60, "seconds": 1.2, "popScale": pop}],
                         "children": [label]})
    number = text("Num", "+0", 44, [0, 0], [240, 70], "#FFFFFF", True)
    number["components"][0].update({"outline": 3, "outlineColor": "#14141CE6"})
    children.append({"name": "scorePopup", "active": False, "rect": {"size": [240, 70]},
                     "components": [{"type": "RiseAndFade", "rise": 90, "seconds": 0.75}],
                     "children": [{"name": "Five", "rect": {"size": [240, 70]}, "children": [number]}]})
    return {"name": "Effects", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": children}


def game_over_layer():
    # The reason banner over the board's middle: a card with a soft shadow and room on
    # every side of its one line.
    return {"name": "GameOverLayer", "rect": {"anchor": "stretch", "size": [0, 0]},
            "children": [
                {"name": "block", "rect": {"anchor": "stretch", "size": [0, 0]},
                 "components": [{"type": "Image", "sprite": "ui/white", "color": "#00000000",
                                 "raycastTarget": False}]},
                {"name": "banner", "rect": {"pos": [0, local_y(BOARD_Y)], "size": [640, 140], "scale": 0},
                 "children": [
                     {"name": "shadow", "rect": {"pos": [0, -8], "size": [672, 172]},
                      "components": [{"type": "Image", "sprite": "ui/panel_shadow", "imageType": "sliced",
                                      "color": "#0000008C", "raycastTarget": False}]},
                     {"name": "panel", "rect": {"size": [640, 140]},
                      "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced",
                                      "color": "#2E3250", "raycastTarget": False}]},
                     text("txt_reason", "", 34, [0, 0], [580, 100], "#FFFFFF", True)]}]}


def timer_bar():
    """Survival's time bar under the score: the clock, the track with the draining bar
    (TimeBarView colours it green, amber, red), the seconds it holds, and the "+N s" that
    rises from the seconds when cleared lines add time."""
    c = "GamePlay-Content/TimerBar/"
    seconds = text("txt_seconds", "", 30, [252, 0], [92, 44], "#FFFFFF", True, "left")
    bonus_label = text("label", "", 30, [0, 0], [100, 44], "#2EC27E", True)
    bonus_label["components"][0].update({"outline": 3, "outlineColor": "#14141CE6"})
    bonus = {"name": "timeBonus", "active": False, "rect": {"pos": [246, 34], "size": [100, 44]},
             "components": [{"type": "RiseAndFade", "rise": 44, "seconds": 1.2, "popScale": 1.3}],
             "children": [bonus_label]}
    view = {"type": "TimeBarView", "bar": {"ref": c + "bar"}, "clock": {"ref": c + "clock"},
            "seconds": {"ref": c + "txt_seconds"}, "bonus": {"ref": c + "timeBonus"}}
    return {"name": "TimerBar", "active": False, "rect": {"pos": [0, local_y(TIMER_Y)], "size": [560, 52]},
            "components": [view],
            "children": [
                {"name": "track", "rect": {"pos": [4, 0], "size": [364, 30]},
                 "components": [{"type": "Image", "sprite": "ui/track", "imageType": "sliced",
                                 "color": "#2A2E4A", "raycastTarget": False}]},
                {"name": "bar", "rect": {"pivot": [0, 0.5], "pos": [-172, 0], "size": [352, 20]},
                 "components": [{"type": "Image", "sprite": "ui/track", "imageType": "sliced",
                                 "color": "#2EC27E", "raycastTarget": False}]},
                {"name": "clock", "rect": {"pos": [-214, 0], "size": [52, 52]},
                 "components": [{"type": "Image", "sprite": "ui/clock", "color": "#FFD23F",
                                 "raycastTarget": False}]},
                seconds, bonus]}


def held_shadow():
    """The soft shadow under a lifted piece: one blurred square per piece cell (nine at
    most), placed and moved by DragLook."""
    cells = [{"name": f"shadow{i}", "active": False, "rect": {"size": [104, 104]},
              "components": [{"type": "Image", "sprite": "ui/panel_shadow", "color": "#0000009E",
                              "raycastTarget": False}]} for i in range(9)]
    return {"name": "heldShadow", "active": False, "rect": {"size": [0, 0]}, "children": cells}


def line_glows():
    """The glows over the lines a held piece would complete (at most nine on the
    hexagonal board), drawn over the cells and under the held piece."""
    c = "GamePlay-Content/lineGlows/"
    glows = [{"name": f"glow{i}", "active": False, "rect": {"size": [660, 78]},
              "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced", "color": "#FFFFFF57",
                              "raycastTarget": False}]} for i in range(9)]
    look = {"type": "DragLook", "shadows": {"ref": "GamePlay-Content/heldShadow"},
            "lines": [{"ref": c + g["name"]} for g in glows]}
    return {"name": "lineGlows", "rect": {"anchor": "stretch", "size": [0, 0]}, "components": [look],
            "children": glows}


def board_grid(board, blank, well):
    slots = []
    for c in board["children"]:
        slots.append({"name": "slot", "rect": dict(c["rect"]),
                      "components": [{"type": "Image", "sprite": blank, "color": SLOT_DARK, "raycastTarget": False}]})
    comps = []
    if well:
        comps = [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced", "color": "#222537",
                  "raycastTarget": False}]
    return {"name": "BoardGrid", "rect": dict(board["rect"]), "components": comps, "children": slots}


def board_flash(pos):
    return {"name": "boardAni", "active": False, "rect": {"pos": pos, "size": [660, 660]},
            "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced", "color": "#FFFFFF14",
                            "raycastTarget": False},
                           {"type": "WindowTransition", "style": "fade", "seconds": 0.3}]}


def templates():
    bomb_label = {"name": "txt-Bomb", "active": False, "rect": {"size": [68, 68]},
                  "children": [text("counter", "9", 30, [0, -4], [60, 40], "#FFFFFF", True)]}
    bomb_sample = {"name": "bombSample", "active": False, "rect": {"size": [64, 64]},
                   "components": [{"type": "Image", "sprite": "ui/bomb", "raycastTarget": False}]}
    bomb_effect = {"name": "bombEffect", "active": False, "rect": {"size": [34, 34]},
                   "components": [{"type": "Image", "sprite": "ui/sparkle", "color": "#FFD23F",
                                   "raycastTarget": False}]}
    bomb_warn = {"name": "bombWarn", "active": False, "rect": {"size": [40, 40]},
                 "components": [{"type": "Image", "sprite": "ui/sparkle", "color": "#F25F5C",
                                 "raycastTarget": False}]}
    bomb_explode = {"name": "bombExplode", "active": False, "rect": {"size": [68, 68]},
                    "components": [{"type": "BurstEffect", "color": "#FF8C1A", "particles": 14,
                                    "distance": 130, "seconds": 0.9, "size": 30}],
                    "children": [{"name": "flash", "rect": {"size": [150, 150]},
                                  "components": [{"type": "Image", "sprite": "ui/particle", "color": "#FFD23F",
                                                  "raycastTarget": False}]}]}
    return [bomb_label, bomb_sample, bomb_effect, bomb_warn, bomb_explode]


def cell(name, pos, size, sprite):
    return {"name": name, "rect": {"pos": pos, "size": size},
            "components": [{"type": "Image", "sprite": sprite, "color": DARK_CELL},
                           {"type": "BoxCollider"}]}


def square_board():
    cells = []
    pitch = 72
    for r in range(9):
        for c in range(9):
            cells.append(cell(f"Block_{r}_{c}", [(c - 4) * pitch, (4 - r) * pitch], [68, 68], "ui/cell_empty"))
    return {"name": "Board", "rect": {"pos": [0, local_y(BOARD_Y)], "size": [660, 660]},
            "components": [{"type": "BlockManager", "blockColor": DARK_CELL, "darkCellColor": DARK_CELL,
                            "lightCellColor": LIGHT_CELL, "bombSample": {"ref": "GamePlay-Content/bombSample"}},
                           {"type": "ThemeBoardHandler"}],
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
                cells.append(cell(f"Block_{r}_{c}", [round(x, 2), round(y, 2)], [70, 80], "ui/hex_empty"))
    return {"name": "Board", "rect": {"pos": [0, local_y(BOARD_Y)], "size": [680, 620]},
            "components": [{"type": "BlockManager", "blockColor": DARK_CELL, "darkCellColor": DARK_CELL,
                            "lightCellColor": LIGHT_CELL, "bombSample": {"ref": "GamePlay-Content/bombSample"}},
                           {"type": "ThemeBoardHandler"}],
            "children": cells}


def hex_lines():
    column1 = [{"RowStartIndex": 0, "AddtoRow": 1, "columnStartIndex": c, "AddtoColumn": 0,
                "rowLastElement": 8, "columnLastElement": 8} for c in range(9)]
    column2 = [{"RowStartIndex": max(0, s - 8), "AddtoRow": 1, "columnStartIndex": min(8, s), "AddtoColumn": -1,
                "rowLastElement": 8, "columnLastElement": 8} for s in range(4, 13)]
    return column1, column2


def screen(name, board, sprites, blank, extra=None, shapes="ShapesSquare", menu=True):
    c = "GamePlay-Content/"
    game_play = {"type": "GamePlay", "blockSprites": sprites, "blockImage": blank, "dynamiteImage": "ui/bomb",
                 "upcomingBlockFillMode": 0,
                 "txtScore": {"ref": c + "head/txt-Score"},
                 "txtBestScore": {"ref": c + "head/BestScore/txt-BestScore"},
                 "txtGameOverReason": {"ref": c + "GameOverLayer/banner/txt_reason"},
                 "BombEffect": [{"ref": c + "bombEffect"}, {"ref": c + "bombWarn"}, {"ref": c + "bombExplode"}],
                 "blockDestroyEffects": [{"ref": c + f"Effects/burst{i}"} for i in range(1, 7)],
                 "CoolEffects": [{"ref": c + f"Effects/cool{i}"} for i in range(2, 5)],
                 "sampleBlock": {"ref": c + "Effects/sampleBlock"},
                 "One100Score": {"ref": c + "Effects/scorePopup"},
                 "SwpanScorePos": {"ref": c + "SwpanScorePos"},
                 "scoreFonts": COLOURS,
                 "btnUndo": {"ref": c + "head/btn_undo"},
                 "head": {"ref": c + "head"},
                 "nextBlocks": {"ref": c + "NextBlocks-Container"},
                 "boardAni": {"ref": c + "boardAni"},
                 "Timer": {"ref": c + "TimerBar/bar"},
                 "clockBG": {"ref": c + "TimerBar/clock"},
                 "TimerValue": 47, "TotalTimerValue": 60,
                 "Btn_Scissor": {"ref": c + "props/Btn_Scissor"},
                 "Btn_Reset": {"ref": c + "props/Btn_Reset"},
                 "scissorPropText": {"ref": c + "props/Btn_Scissor/txt_count"},
                 "resetPropText": {"ref": c + "props/Btn_Reset/txt_count"},
                 "maskOfScissor": {"ref": c + "maskOfScissor"},
                 "chooseLayout": {"ref": c + "choose_layout"},
                 "effectScissor": {"ref": c + "effectScissor"},
                 "oneBlockTemplate": {"ref": c + "Templates/" + ("block_1x1" if shapes == "ShapesSquare"
                                                                 else "block_hex1")},
                 "dragLook": {"ref": c + "lineGlows"}}
    game_play.update(extra or {})
    board_pos = board["rect"]["pos"]
    popups = {"name": "SwpanScorePos", "rect": {"pos": board_pos, "size": [660, 660]}}
    content = {"name": "GamePlay-Content", "rect": {"anchor": "stretch", "size": [0, 0]},
               "children": [head(menu), timer_bar(), board_grid(board, blank, shapes == "ShapesSquare"), board,
                            board_flash(board_pos), line_glows(), props_row(), held_shadow(), tray(shapes),
                            shape_templates(shapes)[0]] + templates() +
                           scissor_layer() + [effects(), popups, game_over_layer()] +
                           ([drop_down()] if menu else [])}
    score_fonts = {"type": "ThemeScoreFonts", "DarkFonts": themes.DARK_SCORE_FONTS,
                   "LightFonts": themes.LIGHT_SCORE_FONTS}
    return {"name": name, "rect": {"anchor": "stretch", "size": [0, 0]},
            "components": [game_play, score_fonts], "children": [content]}


def tutorial(doc):
    content = doc["children"][0]
    content["children"].append(text("txt_tutorial", "", 28, [0, local_y(TIMER_Y)], [660, 40], "#FFD23F", True))
    content["children"].append({"name": "hand", "active": False, "rect": {"size": [110, 110]},
                                "components": [{"type": "Image", "sprite": "ui/hand", "raycastTarget": False}]})
    doc["components"].append({"type": "TutorialBoard", "hand": {"ref": "GamePlay-Content/hand"},
                              "tip": {"ref": "GamePlay-Content/txt_tutorial"}})
    return doc


def tutorial_done():
    card = {"name": "Card", "rect": {"size": [600, 560]},
            "components": [{"type": "Image", "sprite": "ui/panel", "imageType": "sliced", "color": "#262A40"}],
            "children": [
                {"name": "trophy", "rect": {"pos": [0, 150], "size": [150, 150]},
                 "components": [{"type": "Image", "sprite": "ui/trophy", "color": "#FFD23F",
                                 "raycastTarget": False}]},
                text("txt_title", "You've got it!", 48, [0, 20], [540, 70], "#FFFFFF", True),
                text("txt_body", "Fill rows and columns to clear them. The game ends when no piece fits.",
                     28, [0, -70], [520, 100], "#C9D1F2"),
                {"name": "btn_play", "rect": {"pos": [0, -190], "size": [360, 104]},
                 "components": [{"type": "Image", "sprite": "ui/button", "imageType": "sliced", "color": "#2F6FE0"},
                                {"type": "Button"}],
                 "children": [text("label", "Play", 40, [0, 0], [340, 90], "#FFFFFF", True)]}]}
    return {"name": "Classic_HelpIntro_3", "rect": {"anchor": "stretch", "size": [0, 0]},
            "components": [{"type": "TutorialDone"}, {"type": "WindowTransition", "style": "pop", "seconds": 0.3}],
            "children": [{"name": "backdrop", "rect": {"anchor": "stretch", "size": [0, 0]},
                          "components": [{"type": "Image", "sprite": "ui/white", "color": "#0B0C14C8"}]}, card]}


def write(name, doc):
    # The score popup's digits take their colour from the cleared block, a bomb's counter
    # stays white on the bomb, the scissor's hint sits on its own dark overlay, and the
    # time bar's seconds are coloured by TimeBarView.
    themes.apply(doc, skip={"Num", "txt-Bomb", "maskOfScissor", "txt_seconds", "timeBonus"})
    generated_files.screen(name, doc)


if __name__ == "__main__":
    write("GamePlay", screen("GamePlay", square_board(), BLOCK_SPRITES, "ui/cell_empty"))
    # The tutorial board is the classic board under its own screen name, with the guide
    # and without the drop-down menu.
    write("GamePlay_help", tutorial(screen("GamePlay_help", square_board(), BLOCK_SPRITES, "ui/cell_empty",
                                           menu=False)))
    write("Classic_HelpIntro_3", tutorial_done())
    c1, c2 = hex_lines()
    write("GamePlay_hex", screen("GamePlay_hex", hex_board(), HEX_SPRITES, "ui/hex_empty",
                                 {"column1List": c1, "column2List": c2}, shapes="ShapesHex"))
