#!/usr/bin/env python3
"""Writes assets/UIScreens/Shop.json, the shop panel.

The two prop sections (three packs each, a free-video offer, an info button) are
repetitive, so they are built here; run this after changing the shop's look and commit
the result.
"""

import themes
from gen_menu_layouts import (BUTTON, CARD, GOLD, MUTED, PANEL, PRIMARY, SOFT, WHITE, image, node, ref, save,
                              shadow, stretch, with_component)


# The house palette is the menu's; these few are the shop's own.
WELL = "#1E2134"
PACK = "#363B5E"
VIDEO = "#1A7F4B"    # deep green, white text stays readable
DEAL = "#C93B38"
BLUE, YELLOW = "#3A86FF", "#FFD23F"

CONTENT_POS = (0, -10)
COINS_BAR_POS = (0, 415)
COIN_ICON_X = -110

# name in the layout, prop name, icon, colour, line under the name, tip background
PROPS = [
    ("Reset", "reset", "ui/reset", BLUE, "Deals three new pieces", "#22365E"),
    ("Scissor", "scissor", "ui/scissor", YELLOW, "Cuts a piece to one block", "#463A1C"),
]
PACKS = [(5, 200, None), (10, 350, "-12%"), (20, 600, "-25%")]


# --- Building blocks ------------------------------------------------------------------

def label(name, value, size, pos, box, color=WHITE, bold=False, align="center", active=True):
    return node(name, pos, box, [{"type": "Text", "text": value, "fontSize": size, "bold": bold,
                                  "color": color, "align": align}], active=active)


def picture(name, sprite, pos, size, color=WHITE, sliced=False, active=True):
    return node(name, pos, size, [image(sprite, color, sliced)], active=active)


def button(name, pos, size, color, children, sprite="ui/button", extra=None, interactable=True):
    b = {"type": "Button"}
    if not interactable:
        b["interactable"] = False
    return node(name, pos, size, [image(sprite, color, sliced=sprite == "ui/button", touch=True), b] + (extra or []),
                children)


def close_button(pos):
    return button("btn_close", pos, (88, 88), "#FFFFFF12", [picture("icon", "ui/close", (0, 0), (36, 36), SOFT)],
                  sprite="ui/circle")


# --- The props page -------------------------------------------------------------------

def pack_button(kind, icon, colour, x, amount, price, deal):
    children = [
        picture("icon", icon, (0, 36), (60, 60), colour),
        label("txt_amount", f"x{amount}", 34, (0, -10), (150, 44), WHITE, True),
        node("price", (0, -54), (148, 42), [image("ui/panel", WELL, sliced=True)], [
            picture("img_coin", "ui/coin", (-38, 0), (32, 32)),
            label("txt_price", str(price), 28, (14, 0), (80, 40), GOLD, True),
        ]),
    ]
    if deal:
        children.append(node("deal", (56, 66), (72, 34), [image("ui/panel", DEAL, sliced=True)],
                             [label("txt_deal", deal, 20, (0, 0), (72, 30), WHITE, True)]))
    return button(f"{kind}{amount}", (x, -100), (176, 164), PACK, children)


def prop_section(name, kind, icon, colour, line, y):
    free = "btn_free" + name
    parts = [
        node("icon_bg", (-240, 140), (84, 84), [image("ui/circle", colour + "33")],
             [picture("icon", icon, (0, 0), (52, 52), colour)]),
        label("txt_name", name, 34, (-10, 158), (360, 44), WHITE, True, "left"),
        label("txt_line", line, 24, (-10, 120), (360, 32), MUTED, False, "left"),
        button("btn_info", (250, 140), (88, 88), "#FFFFFF14",
               [label("txt_i", "?", 40, (0, 2), (60, 60), SOFT, True)], sprite="ui/circle"),
        button(free, (0, 36), (560, 100), VIDEO, [
            picture("icon", "ui/video", (-226, 0), (56, 56)),
            label("txt_free", "Free with a video", 28, (-20, 14), (340, 40), WHITE, True, "left"),
            label("txt_plus", f"+1 {name}", 24, (-20, -22), (340, 32), "#E6FAEE", False, "left"),
            node("badge", (206, 0), (116, 60), [image("ui/panel", "#0E4A2B", sliced=True)], [
                label("txt_left", "5", 32, (-26, 0), (40, 44), GOLD, True),
                label("txt_leftCaption", "left", 22, (20, -1), (56, 32), "#E6FAEE"),
            ]),
        ], extra=[{"type": "FadeGroup"}]),
    ] + [pack_button(kind, icon, colour, x, amount, price, deal)
         for x, (amount, price, deal) in zip((-190, 0, 190), PACKS)]
    return node(f"{name}Parts", (0, y), (600, 390), [image("ui/panel", PANEL, sliced=True)], parts, anchor="top")


def props_page():
    sections = [prop_section(name, kind, icon, colour, line, -195 - 410 * i)
                for i, (name, kind, icon, colour, line, _) in enumerate(PROPS)]
    return node("scroll_props", (0, -140), (620, 820), [
        image("ui/white", "#FFFFFF00", touch=True),
        {"type": "Mask"},
        {"type": "ScrollView", "content": ref("content/scroll_props/list"), "movementType": "clamped"},
    ], [node("list", (0, 0), (620, 800), children=sections, anchor="top", pivot=(0.5, 1))])


def coins_page():
    return node("scroll_coins", (0, -140), (620, 820), [image("ui/panel", PANEL, sliced=True)], [
        picture("glow", "ui/sparkle", (0, 190), (300, 300), "#FFD23F40"),
        picture("coin_back", "ui/coin", (-70, 210), (130, 130)),
        picture("coin_front", "ui/coin", (40, 170), (170, 170)),
        label("txt_heading", "Coins buy prop packs", 40, (0, 10), (560, 56), WHITE, True),
        label("txt_body", "Out of coins? Watch a video for a\nfree prop, five times every day.", 28,
              (0, -80), (560, 96), SOFT),
        button("btn_freeProps", (0, -230), (440, 108), VIDEO, [
            picture("icon", "ui/video", (-150, 0), (56, 56)),
            label("label", "Get Free Props", 34, (30, 2), (320, 108), WHITE, True),
        ]),
    ], active=False)


def tab(name, pos, icon, icon_colour, words, selected):
    # The tab of the page showing has its blue cover on and takes no taps. The cover carries
    # its own white icon and caption, so the other tab can take the theme's plain button
    # colours without anything dark landing on the blue.
    def face(label_colour, colour):
        return [picture("icon", icon, (-92, 0), (40, 40), colour),
                label("label", words, 30, (28, 2), (184, 88), label_colour, True)]

    return button(name, pos, (290, 88), BUTTON, face(WHITE, icon_colour) + [
        node("img_cover", (0, 0), (0, 0), [image("ui/button", PRIMARY, sliced=True)], face(WHITE, WHITE),
             active=selected, anchor="stretch"),
    ], extra=[{"type": "ThemeSpriteHandler", "ThemeColors": [BUTTON, TAB_LIGHT]}], interactable=not selected)


def content():
    size = (660, 1120)
    return node("content", CONTENT_POS, size, [{"type": "FadeGroup"}], [
        shadow(size),
        picture("bg", "ui/panel", (0, 0), size, CARD, sliced=True),
        label("txt_title", "Shop", 44, (0, 500), (400, 60), WHITE, True),
        close_button((266, 500)),
        node("coins_bar", COINS_BAR_POS, (320, 76), [image("ui/panel", WELL, sliced=True)], [
            picture("img_coin", "ui/coin", (COIN_ICON_X, 0), (56, 56)),
            # Follows the stored balance, counting to each new figure (a purchase spends visibly).
            with_component(label("txt_coins", "0", 40, (24, 0), (200, 60), GOLD, True), {"type": "CoinCounter"}),
        ]),
        tab("btn_tabProps", (-150, 322), "ui/reset", SOFT, "Props", True),
        tab("btn_tabCoins", (150, 322), "ui/coin", WHITE, "Coins", False),
        props_page(),
        coins_page(),
    ])


# --- Tip panel, popup, coin burst -----------------------------------------------------

def tip_panel():
    return stretch("tipOfProps", children=[
        stretch("bg_dim", [image("ui/white", "#0B0C14B0", touch=True), {"type": "Button", "pressScale": 1}]),
        node("card", (0, 0), (540, 500), [image("ui/panel", PROPS[0][5], sliced=True, touch=True)], [
            node("icon_bg", (0, 130), (170, 170), [image("ui/circle", "#FFFFFF14")]),
            picture("img_propReset", "ui/reset", (0, 130), (110, 110), BLUE),
            picture("img_propScissor", "ui/scissor", (0, 130), (110, 110), YELLOW, active=False),
            node("txt_detail", (0, -24), (460, 110), [{"type": "Text", "text": "Shuffles bottom blocks.",
                                                        "fontSize": 30, "color": WHITE, "align": "center"}]),
            button("btn_ok", (0, -170), (260, 92), PRIMARY, [label("label", "OK", 34, (0, 2), (200, 92), WHITE, True)]),
            close_button((222, 202)),
        ]),
    ], active=False)


def popup():
    size = (440, 280)
    return node("pop_tip", (0, 40), size, [{"type": "FadeGroup", "alpha": 0, "interactable": False,
                                             "blocksTouches": False}], [
        shadow(size),
        picture("rim", "ui/panel", (0, 0), (size[0] + 8, size[1] + 8), "#6A73B8", sliced=True),
        picture("bg", "ui/panel", (0, 0), size, "#353A66", sliced=True),
        label("txt_detail", "You got", 30, (0, 86), (380, 40), SOFT, True),
        picture("img_coin", "ui/coin", (-64, -20), (110, 110)),
        picture("img_reset", "ui/reset", (-64, -20), (110, 110), BLUE, active=False),
        picture("img_scissor", "ui/scissor", (-64, -20), (110, 110), YELLOW, active=False),
        label("txt_count", "x5", 60, (70, -20), (150, 80), WHITE, True),
        label("txt_lack", "Not enough coins!", 38, (0, 0), (400, 60), "#FF9C99", True, active=False),
    ])


def coin_burst():
    # Control points in the shop's space: from the middle of the screen, bent out to the
    # left, into the coin of the balance bar.
    end = (CONTENT_POS[0] + COINS_BAR_POS[0] + COIN_ICON_X, CONTENT_POS[1] + COINS_BAR_POS[1])
    start = (0, -60)
    return node("CoinsAction", (0, 0), (0, 0), [{
        "type": "goldAction",
        "_segmentNum": 50,
        "numCount": 6,
        "sampleCoins": ref("CoinsAction/coin"),
        "controlPoints": [ref("CoinsAction/P0"), ref("CoinsAction/P1"), ref("CoinsAction/P2")],
    }], [
        node("P0", start, (10, 10)),
        node("P1", (-320, 220), (10, 10)),
        node("P2", end, (10, 10)),
        picture("coin", "ui/coin", start, (64, 64), active=False),
    ], active=False)


def shop():
    parts = "content/scroll_props/list/"
    buy = [ref(f"{parts}{name}Parts/{kind}{amount}") for name, kind, *_ in PROPS for amount, _, _ in PACKS]
    return stretch("Shop", [{
        "type": "ShopScript",
        "txt_coins": ref("content/coins_bar/txt_coins"),
        "firstItemReset": ref(parts + "ResetParts/btn_freeReset/badge/txt_left"),
        "firstItemScissor": ref(parts + "ScissorParts/btn_freeScissor/badge/txt_left"),
        "btn_firstItemReset": ref(parts + "ResetParts/btn_freeReset"),
        "btn_firstItemScissor": ref(parts + "ScissorParts/btn_freeScissor"),
        "scroll_Props": ref("content/scroll_props"),
        "scroll_Coins": ref("content/scroll_coins"),
        "clickToProps": ref("content/btn_tabProps"),
        "clickToCoins": ref("content/btn_tabCoins"),
        "tipOfProps": ref("tipOfProps"),
        "detailOfPropTip": ref("tipOfProps/card/txt_detail"),
        "propsImg": [ref("tipOfProps/card/img_propReset"), ref("tipOfProps/card/img_propScissor")],
        "propBg": [{"sprite": "ui/panel", "color": bg} for *_, bg in PROPS],
        "imgPanel": ref("tipOfProps/card"),
        "pop_tip": ref("pop_tip"),
        "coinsActionTemplate": ref("CoinsAction"),
        "SFX_PurchaseSuccess": "purchase",
        "buttons": {
            "clickToBuyProps": buy,
            "watchVideoToGetProp": [ref(f"{parts}{name}Parts/btn_free{name}") for name, *_ in PROPS],
            "openTip": [ref(f"{parts}{name}Parts/btn_info") for name, *_ in PROPS],
            "changePartsOfShop": [ref("content/btn_tabProps"), ref("content/btn_tabCoins"),
                                  ref("content/scroll_coins/btn_freeProps")],
            "hideShop": [ref("content/btn_close")],
            "closeParentObject": [ref("tipOfProps/bg_dim")],
            "closeGrandpaObject": [ref("tipOfProps/card/btn_ok"), ref("tipOfProps/card/btn_close")],
        },
    }], [
        stretch("bg_dim", [image("ui/white", "#0B0C14D9", touch=True)]),
        content(),
        tip_panel(),
        popup(),
        coin_burst(),
    ])


# In the light theme the shop is a white card, its sections a shade darker and the packs
# white on them. The tab of the other page is a warm grey plain button with dark words; the
# prop tip keeps the prop's own dark colour.
LIGHT_SHOP = {PANEL: "#F3EFE7", WELL: "#EFEBE3"}
TAB_LIGHT = "#E9E4D9"


def main():
    save("Shop", themes.apply(shop(), accents=[bg for *_, bg in PROPS], images=LIGHT_SHOP))


if __name__ == "__main__":
    main()
