#!/usr/bin/env python3
"""Writes assets/UIScreens/Store.json, the player's items as the in-game menu shows them:
coins, scissors and resets, each in a row with its count, an OK and a close button.

In the menu's look and with the light theme from themes.py; run this after changing the
screen's look and commit the result.
"""
from gen_menu_layouts import (GOLD, MUTED, PANEL, PRIMARY, SOFT, WHITE, close_button, image, label, node, panel,
                              picture, stretch, text_button, write)

DIM = "#0B0C14B0"
WELL = "#222537"
BLUE, YELLOW = "#3A86FF", "#FFD23F"
CARD = (640, 660)

# object name, icon, icon tint, name, line under the name, count label
ITEMS = [
    ("coins", "ui/coin", WHITE, "Coins", "Spend them in the shop", "txt_coins"),
    ("scissors", "ui/scissor", YELLOW, "Scissors", "Cuts a piece to one block", "txt_scissor"),
    ("resets", "ui/reset", BLUE, "Resets", "Deals three new pieces", "txt_reset"),
]


def item_row(name, icon, tint, words, line, count_label, y, count_color):
    return node(name, (0, y), (560, 112), [image("ui/panel", WELL, sliced=True)], [
        node("icon_bg", (-224, 0), (80, 80), [image("ui/circle", "#FFFFFF14")],
             [picture("icon", icon, (0, 0), (52, 52), tint)]),
        label("txt_name", words, 32, (-18, 18), (300, 40), WHITE, True, "left"),
        label("txt_line", line, 22, (-18, -20), (300, 30), MUTED, False, "left"),
        label(count_label, "0", 40, (205, 0), (130, 56), count_color, True, "right"),
    ])


def store():
    c = "card/"
    rows = [item_row(name, icon, tint, words, line, count, 130 - 124 * i, GOLD if i == 0 else WHITE)
            for i, (name, icon, tint, words, line, count) in enumerate(ITEMS)]
    card = panel("card", (0, 0), CARD, [
        label("txt_title", "My items", 44, (0, 264), (360, 60), WHITE, True),
        close_button((266, 264)),
    ] + rows + [
        text_button("btn_ok", (0, -250), (300, 100), PRIMARY, "OK", font=36),
    ])
    return stretch("Store", [
        {"type": "Store", "btnClose": {"ref": c + "btn_close"}, "btnOk": {"ref": c + "btn_ok"},
         "txt_coins": {"ref": c + "coins/txt_coins"}, "txt_scissor": {"ref": c + "scissors/txt_scissor"},
         "txt_reset": {"ref": c + "resets/txt_reset"}},
        {"type": "WindowTransition", "style": "pop", "seconds": 0.25},
    ], [stretch("dim", [image("ui/white", DIM, touch=True)]), card])


if __name__ == "__main__":
    write("Store", store())
