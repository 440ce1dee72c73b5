#!/usr/bin/env python3
"""Writes assets/UIScreens/RankScreen.json, the leaderboard.

The list is a pool of identical rows (one more than fit in the view), so it is built
here; run this after changing the leaderboard's look and commit the result.

Geometry (units inside "Panel", origin at its centre): the own row is pinned at
(0, -248) with its top edge there, which is the top of the view's seventh and last slot
(the view starts 6 x 75 units higher, at 202), so a pinned row sits exactly where the
list shows a row and docks into the list without a jump.
"""

import themes
from gen_menu_layouts import (BUTTON, CARD, GOLD, PANEL, PRIMARY, QUIET, SOFT, WHITE, image, node, ref, save,
                              shadow, stretch)


# The numbers the leaderboard component works with.
GAP_Y = 75
ROW_HEIGHT = 71
POOL = 10             # rows in the pool: up to 8 show at once while scrolling, two spare
VISIBLE = 7           # whole slots in the view
PINNED_Y = -248       # the own row's anchored position while pinned
VIEW_TOP = PINNED_Y + (VISIBLE - 1) * GAP_Y  # 202
VIEW_HEIGHT = VISIBLE * GAP_Y                # 525
ROW_WIDTH = 600

PANEL_SIZE = (640, 960)
WELL = "#1E2134"      # the list's well (light: #F1EDE5)
ROW = PANEL           # rows on the well (light: white)
ARROW = "#3A3F5C"     # the mode arrows (light: #E9E4D9)
DIM = "#0B0C14D9"
MEDALS = ["ui/medal_gold", "ui/medal_silver", "ui/medal_bronze"]

# Columns of a row, from its centre.
RANK_X, NAME_X, POINTS_X = -250, -200, 280


def label(name, value, size, pos, box, color=WHITE, bold=False, align="center", wrap=True):
    text = {"type": "Text", "text": value, "fontSize": size, "bold": bold, "color": color, "align": align}
    if not wrap:
        text["wrap"] = False
    return node(name, pos, box, [text])


def picture(name, sprite, pos, size, color=WHITE, active=True, rotation=None, sliced=False):
    o = node(name, pos, size, [image(sprite, color, sliced)], active=active)
    if rotation is not None:
        o["rect"]["rotation"] = rotation
    return o


def row_parts(text_color, points_color, rank_color, name=""):
    # The medal stands over the rank number of the first three places.
    return [
        label("txt_rank", "", 30, (RANK_X, 0), (80, ROW_HEIGHT), rank_color, True),
        picture("img_sign", MEDALS[0], (RANK_X, 2), (58, 58), active=False),
        label("txt_name", name, 28, (NAME_X + 165, 0), (330, ROW_HEIGHT), text_color, False, "left", wrap=False),
        label("txt_points", "", 30, (POINTS_X - 80, 0), (160, ROW_HEIGHT), points_color, True, "right", wrap=False),
    ]


def pool_row(k):
    return node(f"item{k}", (0, -k * GAP_Y), (ROW_WIDTH, ROW_HEIGHT), [image("ui/panel", ROW, sliced=True)],
                row_parts(WHITE, GOLD, SOFT), anchor="top", pivot=(0.5, 1))


def own_row():
    # The player's row: blue in both themes, white on it.
    item = node("item_Rank", (0, 0), (0, 0), [image("ui/panel", PRIMARY, sliced=True)],
                row_parts(WHITE, WHITE, WHITE, "You"), anchor="stretch")
    return node("myRank", (0, PINNED_Y), (ROW_WIDTH, ROW_HEIGHT), None, [item], pivot=(0.5, 1), scale=0)


def arrow(name, x, y, rotation, enabled):
    group = {"type": "FadeGroup"}
    if not enabled:
        group["alpha"] = 0.35
    button = {"type": "Button"}
    if not enabled:
        button["interactable"] = False
    return node(name, (x, y), (88, 88), [image("ui/circle", ARROW, touch=True), button, group],
                [picture("icon", "ui/back", (0, 0), (44, 44), SOFT, rotation=rotation)])


def close_button(pos):
    return node("btn_close", pos, (88, 88), [image("ui/circle", "#FFFFFF12", touch=True), {"type": "Button"}],
                [picture("icon", "ui/close", (0, 0), (36, 36), SOFT)])


def mode_bar(y):
    # The title slides out and in under a mask, between the arrows.
    return [
        arrow("btn_left", -236, y, 0, False),
        node("mode", (0, y), (360, 80), [{"type": "Mask"}], [
            label("txt_mode", "Classic Mode", 36, (0, 0), (360, 80), WHITE, True, wrap=False),
        ]),
        arrow("btn_right", 236, y, 180, True),
    ]


def captions(y):
    return node("captions", (0, y), (ROW_WIDTH, 32), None, [
        label("txt_rankCaption", "RANK", 20, (RANK_X, 0), (100, 32), QUIET, True),
        label("txt_nameCaption", "PLAYER", 20, (NAME_X + 165, 0), (330, 32), QUIET, True, "left"),
        label("txt_scoreCaption", "SCORE", 20, (POINTS_X - 80, 0), (160, 32), QUIET, True, "right"),
    ])


def list_view():
    centre = VIEW_TOP - VIEW_HEIGHT / 2
    rows = [pool_row(k) for k in range(POOL)]
    return [
        node("well", (0, centre), (ROW_WIDTH + 24, VIEW_HEIGHT + 24), [image("ui/panel", WELL, sliced=True)]),
        node("list", (0, centre), (ROW_WIDTH + 20, VIEW_HEIGHT), [
            image("ui/white", "#FFFFFF00", touch=True),
            {"type": "Mask"},
            {"type": "ScrollView", "content": ref("Panel/list/content"), "movementType": "elastic"},
        ], [node("content", (0, -0.01), (ROW_WIDTH, 1500), children=rows, anchor="top", pivot=(0.5, 1))]),
        picture("loading", "ui/reset", (0, centre), (72, 72), SOFT, active=False),
    ]


def invitation(y):
    return node("facebookPanel", (0, y), (ROW_WIDTH, 116), [image("ui/panel", WELL, sliced=True, touch=True)], [
        picture("icon", "ui/trophy", (-254, 0), (48, 48), GOLD),
        # Two even lines: left to wrap, the last word stood alone under the rest.
        label("txt_invite", "Log in to see\nyour rank", 28, (-62, 0), (320, 100), SOFT, True, "left"),
        node("btn_login", (196, 0), (184, 88), [image("ui/button", PRIMARY, sliced=True, touch=True),
                                                 {"type": "Button"}],
             [label("label", "Log in", 30, (0, 2), (160, 88), WHITE, True)]),
    ])


def panel():
    w, h = PANEL_SIZE
    top = h / 2
    footer_y = (VIEW_TOP - VIEW_HEIGHT - h / 2) / 2  # between the list and the panel's bottom
    children = [
        shadow(PANEL_SIZE),
        picture("bg", "ui/panel", (0, 0), PANEL_SIZE, CARD, sliced=True),
        picture("icon_title", "ui/trophy", (-190, top - 62), (52, 52), GOLD),
        label("txt_title", "Leaderboard", 44, (0, top - 60), (320, 60), WHITE, True),
        close_button((w / 2 - 58, top - 58)),
    ] + mode_bar(top - 152) + [captions(VIEW_TOP + 30)] + list_view() + [
        label("txt_footer", "The top 100 players of each mode", 24, (0, footer_y), (560, 40), QUIET),
        invitation(footer_y),
        own_row(),
    ]
    return node("Panel", (0, 0), PANEL_SIZE, [{"type": "FadeGroup"}], children)


def rank_screen():
    return stretch("RankScreen", [{
        "type": "RankPanel",
        "gapY": GAP_Y,
        "singleRankHeight": ROW_HEIGHT,
        "maxSizeChild": 100,
        "showPageCount": 6,
        "perTurnAddCount": 10,
        "myRank": ref("Panel/myRank"),
        "theScrollView": ref("Panel/list"),
        "theContent": ref("Panel/list/content"),
        "loadingSymbol": ref("Panel/loading"),
        "facebookPanel": ref("Panel/facebookPanel"),
        "topThreeSprites": MEDALS,
        "modeTextTrans": ref("Panel/mode/txt_mode"),
        "leftBtn": ref("Panel/btn_left"),
        "rightBtn": ref("Panel/btn_right"),
        "buttons": {
            "HideRankPanel": [ref("Panel/btn_close")],
            "LoginFaceBook": [ref("Panel/facebookPanel/btn_login")],
        },
    }], [
        stretch("bg_dim", [image("ui/white", DIM, touch=True)]),
        panel(),
    ])


# In the light theme the panel is white, the list's well a warm grey and its rows white.
LIGHT_RANK = {WELL: "#F1EDE5"}


def main():
    save("RankScreen", themes.apply(rank_screen(), images=LIGHT_RANK))


if __name__ == "__main__":
    main()
