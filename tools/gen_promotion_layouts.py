#!/usr/bin/env python3
"""Writes assets/UIScreens/MoreGamePanel.json, the more-games panel.

The panel is a card with a grid of the publisher's other games: the MoreGamePanel
component copies the tile template ("item", with the children "image" and "Text") three a
row, 200 units apart, into "Scroll View/Viewport/Content". Run this after changing the
panel's look and commit the result.

The home promotion tile of the main menu is built by gen_menu_layouts.py (home_promotion).
"""

import themes
from gen_menu_layouts import (CARD, MUTED, PANEL, SOFT, WHITE, image, label, node, picture, ref, save,
                              shadow, stretch)


WELL = "#222537"
CARD_SIZE = (660, 808)
VIEW_SIZE = (620, 616)  # three rows of tiles with a 16-unit margin above and below
TILE = 184
STEP = 200  # the component's own step between tiles; the tile size leaves a 16-unit gap
ICON = 124


def mini_blocks(size, pitch, alpha):
    """The four-block mark of the menu's "More" button, dimmed: what an icon well shows
    until the game's icon is in."""
    cells = [(0, 0, 1), (0, 1, 2), (1, 0, 3), (1, 1, 4)]  # blue, orange, green, purple
    return [picture(f"cell_{r}_{c}", f"GAME-block{n}", ((c - 0.5) * pitch, (0.5 - r) * pitch), (size, size),
                    "#FFFFFF" + alpha)
            for r, c, n in cells]


def tile_template():
    # The icon starts clear over its well and turns opaque once its picture is in.
    return node("item", (-STEP, -(16 + TILE // 2)), (TILE, TILE), [image("ui/panel", PANEL, sliced=True)], [
        node("well", (0, 22), (ICON, ICON), [image("ui/panel", WELL, sliced=True)], mini_blocks(34, 38, "40")),
        node("image", (0, 22), (ICON, ICON), [image("ui/white", "#FFFFFF00", touch=True), {"type": "Button"}]),
        node("Text", (0, -66), (TILE - 12, 48), [{"type": "Text", "text": "", "fontSize": 21, "bold": True,
                                                  "color": WHITE, "wrap": True}]),
    ], active=False, anchor="top")


def scroll_view():
    content = node("Content", (0, 0), VIEW_SIZE, children=[tile_template()], anchor="top", pivot=(0.5, 1))
    viewport = stretch("Viewport", [{"type": "Mask"}], [content])
    return node("Scroll View", (0, -64), VIEW_SIZE, [
        image("ui/white", "#FFFFFF00", touch=True),  # gaps between tiles still catch drags
        {"type": "ScrollView", "content": ref("card/Scroll View/Viewport/Content"),
         "viewport": ref("card/Scroll View/Viewport"), "horizontal": False, "vertical": True},
    ], [viewport])


def return_button():
    return node("btn_return", (266, 344), (88, 88), [image("ui/circle", "#FFFFFF12", touch=True), {"type": "Button"}],
                [picture("icon", "ui/close", (0, 0), (36, 36), SOFT)])


def empty_note():
    # Shown by the panel when it has no game to offer (catalogue not in, or all installed).
    return node("txt_empty", (0, -64), (520, 200), children=[
        node("mark", (0, 60), (90, 90), children=mini_blocks(40, 46, "80")),
        label("txt_line", "No new games right now.\nCheck back soon!", 28, (0, -50), (520, 90), MUTED),
    ], active=False)


def card():
    return node("card", (0, 0), CARD_SIZE, [{"type": "FadeGroup"}], [
        shadow(CARD_SIZE),
        picture("bg", "ui/panel", (0, 0), CARD_SIZE, CARD, sliced=True),
        label("txt_title", "More Games", 44, (0, 344), (440, 60), WHITE, True),
        label("txt_line", "Try more games from our studio", 24, (0, 292), (560, 34), MUTED),
        picture("divider", "ui/white", (0, 260), (580, 2), "#FFFFFF14"),
        return_button(),
        scroll_view(),
        empty_note(),
    ])


def panel():
    return stretch("MoreGamePanel", [
        {"type": "MoreGamePanel", "content": ref("card/Scroll View/Viewport/Content"),
         "scrollView": ref("card/Scroll View"), "item": ref("card/Scroll View/Viewport/Content/item"),
         "mReturnBtn": ref("card/btn_return"), "empty": ref("card/txt_empty")},
        {"type": "WindowTransition", "style": "pop", "seconds": 0.25},
    ], [
        stretch("bg_dim", [image("ui/white", "#0B0C14D9", touch=True)]),
        card(),
    ])


# In the light theme the card is white and the tiles a shade darker, as the shop's sections.
LIGHT_PANEL = {PANEL: "#F3EFE7"}


def main():
    save("MoreGamePanel", themes.apply(panel(), images=LIGHT_PANEL))


if __name__ == "__main__":
    main()
