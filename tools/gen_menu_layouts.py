#!/usr/bin/env python3
"""Writes the main menu and its companion screens under assets/UIScreens/:
MainScreen.json, Tip_turnTomode.json, DailyBoard.json, PlusModeIntroScreen.json, BombModeIntroScreen.json,
timerModeIntroScreen.json and HexHelp.json.

The five mode cards, the two locked-mode tips and the little pictures of the intros are
repetitive, so they are built here; run this after changing the menu's look and commit
the result.
"""
import json
import math

import generated_files
import themes

BACKGROUND = themes.BACKGROUND[0]
CARD = "#262A40"
CARD_LOCKED = "#20233A"
PANEL = "#2E3250"
WELL = "#222537"
BUTTON = "#2A2E4A"
PRIMARY = "#2F6FE0"  # deep enough blue for white text
WHITE = "#FFFFFF"
SOFT = "#C9D1F2"
MUTED = "#A9B1D6"
QUIET = "#8A93B8"
GOLD = "#FFD23F"
BLUE, ORANGE, GREEN, PURPLE, YELLOW, RED = themes.BLOCKS


# --- Building blocks ------------------------------------------------------------------

# Object names of the mode cards (the component's fields are BtnTop_<mode>).
MODE_OBJECT = {"classic": "btn_classic", "plus": "btn_plus", "hexa": "btn_hexa", "bomb": "BtnTop_bomb",
               "timer": "BtnTop_timer"}


def node(name, pos=(0, 0), size=(100, 100), components=None, children=None, active=True, anchor=None,
         pivot=None, scale=None):
    rect = {"pos": list(pos), "size": list(size)}
    if anchor:
        rect["anchor"] = anchor
    if pivot:
        rect["pivot"] = list(pivot)
    if scale is not None:
        rect["scale"] = scale
    return with_rect(name, rect, components, children, active)


def with_rect(name, rect, components=None, children=None, active=True):
    """An object with a rect given as it is stored (anchors, pivot, ...)."""
    o = {"name": name, "rect": rect}
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(path):
    return {"ref": path}


def with_component(o, component):
    """`o` with one more component."""
    o["components"] = o.get("components", []) + [component]
    return o


def stretch(name, components=None, children=None, active=True):
    o = node(name, (0, 0), (0, 0), components, children, active, anchor="stretch")
    return o


def image(sprite, color=WHITE, sliced=False, touch=False):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": touch}
    if sliced:
        c["imageType"] = "sliced"
    return c


def label(name, value, size, pos, box, color=WHITE, bold=False, align="center"):
    return node(name, pos, box, [{"type": "Text", "text": value, "fontSize": size, "bold": bold,
                                  "color": color, "align": align}])


def picture(name, sprite, pos, size, color=WHITE, sliced=False):
    return node(name, pos, size, [image(sprite, color, sliced)])


def shadow(size, pos=(0, -8)):
    return picture("shadow", "ui/panel_shadow", pos, (size[0] + 32, size[1] + 32), "#0000008C", sliced=True)


def panel(name, pos, size, children, color=PANEL, components=None, active=True):
    parts = [shadow(size), picture("bg", "ui/panel", (0, 0), size, color, sliced=True)]
    return node(name, pos, size, components, parts + children, active)


def button(name, pos, size, color, children, interactable=True):
    b = {"type": "Button"}
    if not interactable:
        b["interactable"] = False
    return node(name, pos, size, [image("ui/button", color, sliced=True, touch=True), b], children)


def text_button(name, pos, size, color, words, text_color=WHITE, font=36):
    return button(name, pos, size, color, [label("label", words, font, (0, 2), (size[0] - 24, size[1]),
                                                 text_color, True)])


def close_button(pos):
    return node("btn_close", pos, (88, 88),
                [image("ui/circle", "#FFFFFF12", touch=True), {"type": "Button"}],
                [picture("icon", "ui/close", (0, 0), (36, 36), SOFT)])


def round_button(name, x, y, words, icon_children):
    return node(name, (x, y), (104, 104),
                [image("ui/circle", BUTTON, touch=True), {"type": "Button"}],
                icon_children + [label("caption", words, 22, (0, -84), (124, 30), MUTED)])


def blocks(cells, size, pitch, sprite_of, origin=(0, 0)):
    """Small block pictures: cells are (row, column, sprite number), rows going down."""
    out = []
    for r, c, n in cells:
        out.append(picture(f"cell_{r}_{c}", sprite_of(n), (origin[0] + c * pitch, origin[1] - r * pitch),
                           (size, size)))
    return out


def square_sprite(n):
    return f"GAME-block{n}"


def hex_sprite(n):
    return f"GAME-hex{n}"


# --- The main menu --------------------------------------------------------------------

# name, short line, best-score suffix, colour, lock (cover name, hint) or None
MODES = [
    ("classic", "Classic", "Fill lines, clear the board", BLUE, None),
    ("plus", "Plus", "More shapes, bigger combos", GREEN, None),
    ("hexa", "Hexa", "Lines run three ways", PURPLE, None),
    ("bomb", "Bomb", "Clear bombs before they blow", RED, ("LockedBomb", "Finish 10 games to unlock")),
    ("timer", "Survival", "Race the clock to survive", ORANGE, ("LockedTime", "Score 8000 to unlock")),
]


def mode_art(mode):
    if mode == "classic":
        return blocks([(0, 0, 1), (0, 1, 1), (1, 0, 1), (1, 1, 5)], 28, 30, square_sprite, (-15, 15))
    if mode == "plus":
        return blocks([(0, 1, 3), (1, 0, 3), (1, 1, 3), (1, 2, 3), (2, 1, 3)], 20, 21, square_sprite, (-21, 21))
    if mode == "hexa":
        w, h = 26, 30
        return [picture("hex_a", "GAME-hex4", (-14, 11), (w, h)), picture("hex_b", "GAME-hex4", (14, 11), (w, h)),
                picture("hex_c", "GAME-hex5", (0, -12), (w, h))]
    if mode == "bomb":
        return [picture("bomb", "ui/bomb", (0, 0), (64, 64))]
    return [picture("clock", "ui/clock", (0, 0), (60, 60), ORANGE)]


def tile(colour, art):
    return node("tile", (-252, 0), (96, 96), [image("ui/panel", colour + "38", sliced=True)], art)


CARD_HEIGHT = 112
CARD_PITCH = 124


def mode_card(mode, name, line, colour, lock, y):
    children = [
        tile(colour, mode_art(mode)),
        label("txt_name", name, 36, (0, 20), (360, 48), WHITE, True, "left"),
        label("txt_line", line, 22, (0, -22), (360, 34), MUTED, False, "left"),
        node("best", (246, 0), (130, 100), children=[
            label("txt_bestCaption", "BEST", 20, (0, 20), (130, 28), QUIET, True),
            label("txt_best", "0", 32, (0, -14), (130, 40), GOLD, True)]),
    ]
    if lock:
        cover, hint = lock
        children.append(node(cover, (0, 0), (0, 0), [image("ui/button", CARD_LOCKED, sliced=True, touch=True),
                                                     {"type": "Button"}], [
            node("tile", (-252, 0), (96, 96), [image("ui/panel", colour + "24", sliced=True)],
                 [picture("lock", "ui/lock", (0, 0), (52, 52), SOFT)]),
            label("txt_name", name, 36, (0, 20), (360, 48), SOFT, True, "left"),
            label("txt_hint", hint, 22, (0, -22), (360, 34), MUTED, False, "left"),
            node("badge", (236, 0), (140, 56), [image("ui/button", "#FFD23F24", sliced=True)], [
                picture("lock", "ui/lock", (-42, 0), (28, 28), GOLD),
                label("txt_locked", "Locked", 20, (14, 0), (90, 28), GOLD, True)]),
        ], anchor="stretch"))
    return button(MODE_OBJECT[mode], (0, y), (640, CARD_HEIGHT), CARD, children, interactable=lock is None)


def daily_card(y):
    """The daily puzzle's card: today's day on a calendar tile, the streak (filled in by the
    menu) and today's counted score in the best column."""
    art = [picture("calendar", "ui/calendar", (0, 2), (72, 72), GOLD),
           label("txt_day", "1", 28, (0, -10), (60, 34), "#3D2A00", True)]
    # The trophy opens the day's board (DailyBoard); the texts leave room for it.
    # A finger-sized target around a smaller circle.
    board = node("btn_dailyBoard", (146, 0), (88, 88), [image("ui/white", "#00000000", touch=True),
                                                        {"type": "Button"}],
                 [picture("disc", "ui/circle", (0, 0), (60, 60), GOLD + "2E"),
                  picture("icon", "ui/trophy", (0, 0), (36, 36), GOLD)])
    children = [
        node("tile", (-252, 0), (96, 96), [image("ui/panel", GOLD + "40", sliced=True)], art),
        label("txt_name", "Daily Puzzle", 36, (-30, 20), (300, 48), WHITE, True, "left"),
        node("streak", (-30, -22), (300, 34), children=[
            picture("flame", "ui/flame", (-136, 0), (28, 28), ORANGE),
            label("txt_streak", "A new puzzle every day", 22, (18, 0), (264, 34), MUTED, False, "left")]),
        board,
        node("best", (246, 0), (130, 100), children=[
            label("txt_bestCaption", "TODAY", 20, (0, 20), (130, 28), QUIET, True),
            label("txt_best", "Play", 32, (0, -14), (130, 40), GOLD, True)]),
    ]
    return button("btn_daily", (0, y), (640, CARD_HEIGHT), CARD, children)


DAILY_BOARD_ROWS = 5


def daily_board():
    """The day's board, opened from the daily card's trophy: the first places of today's
    puzzle and the player's own, a spinner while the server answers and a message when it
    does not (the DailyBoardPanel component fills it)."""
    def row(name, y, colour):
        return node(name, (0, y), (520, 64), [image("ui/button", colour, sliced=True)], [
            label("txt_rank", "1", 28, (-214, 0), (72, 40), GOLD, True),
            label("txt_name", "", 26, (-20, 0), (300, 40), WHITE, False, "left"),
            label("txt_points", "0", 28, (196, 0), (120, 40), GOLD, True, "right"),
        ], active=False)
    rows = [row(f"row{i}", 150 - i * 74, WELL) for i in range(DAILY_BOARD_ROWS)]
    box = panel("Panel", (0, 0), (600, 760), [
        picture("trophy", "ui/trophy", (0, 306), (64, 64), GOLD),
        label("txt_title", "Today's board", 40, (0, 242), (520, 56), WHITE, True),
        label("txt_day", "", 24, (0, 200), (520, 32), MUTED),
    ] + rows + [
        row("ownRow", -250, "#2F6FE040"),
        node("txt_message", (0, 20), (500, 200), [{"type": "Text", "text": "", "fontSize": 26, "color": SOFT,
                                                   "wrap": True}], active=False),
        node("loadingSymbol", (0, 20), (72, 72), [image("ui/reset", SOFT)], active=False),
        close_button((252, 332)),
    ])
    mask = stretch("btn_dismiss", [image("ui/white", "#000000B0", touch=True), {"type": "Button", "pressScale": 1}])
    script = {"type": "DailyBoardPanel", "rows": [ref(f"Panel/row{i}") for i in range(DAILY_BOARD_ROWS)],
              "ownRow": ref("Panel/ownRow"), "message": ref("Panel/txt_message"), "day": ref("Panel/txt_day"),
              "loadingSymbol": ref("Panel/loadingSymbol"), "panel": ref("Panel"),
              "closeButtons": [ref("Panel/btn_close"), ref("btn_dismiss")]}
    theme = window_theme("propDetail", "Panel/bg", ["Panel/txt_message"], "Panel/btn_close/icon")
    return stretch("DailyBoard", [script, theme, {"type": "FadeGroup"}], [mask, box])


def title():
    logo = blocks([(0, 0, 1), (0, 1, 1), (0, 2, 5), (1, 1, 2), (1, 2, 3)], 52, 56, square_sprite, (-56, 28))
    return node("img_title", (0, 466), (600, 230), children=[
        picture("glow", "ui/particle", (0, 40), (420, 300), "#3A86FF33"),
        node("logo", (0, 52), (170, 120), children=logo),
        label("txt_title", "Block Puzzle", 64, (0, -66), (640, 84), WHITE, True),
    ])


def coins():
    return node("coins", (-24, -24), (176, 72), [image("ui/button", BUTTON, sliced=True)], [
        picture("coin", "ui/coin", (-52, 0), (48, 48)),
        with_component(label("txt_coins", "0", 32, (22, 0), (100, 44), GOLD, True), {"type": "CoinCounter"}),
    ], anchor="top-right", pivot=(1, 1))


def avatar(name, pos, size):
    """A player's picture: until the profile picture is in, a blue disc with a person on it
    (the menu hides the person when the picture arrives)."""
    return node(name, pos, (size, size), [image("ui/circle", BLUE)],
                [picture("icon", "ui/person", (0, 0), (size * 0.6, size * 0.6))])


def login_pill():
    # The social login; once logged in it carries the player's name.
    return node("btn_facebook", (20, -20), (220, 88), [image("ui/button", BUTTON, sliced=True, touch=True),
                                                       {"type": "Button"}], [
        avatar("avatar", (-70, 0), 56),
        label("caption", "Log in", 28, (30, 0), (136, 40), WHITE, True, "left"),
    ], anchor="top-left", pivot=(0, 1))


def home_promotion():
    """The home promotion: a framed game icon under the coin counter. The homeAppAd
    component fills "mask/Image" (the icon) and "mask/Gif" (the game's GIF below it) and
    fades the tile in once the icon is there; until then it is clear and takes no taps."""
    # The tile is a flat panel, so the corners laid over the square pictures (in the tile's
    # colour, rounded a little wider than a game icon's own corners, so no edge of what lies
    # under the icon shows) blend into it in either theme.
    corners = {"type": "Image", "sprite": "ui/corners", "color": BUTTON, "imageType": "sliced",
               "borderScale": 0.9}
    return node("homeAppAd", (-28, -106), (112, 112), [
        image("ui/panel", BUTTON, sliced=True, touch=True), {"type": "Button"},
        {"type": "FadeGroup", "alpha": 0, "interactable": False, "blocksTouches": False},
        {"type": "homeAppAd"},
    ], [
        node("mask", (0, 0), (94, 94), [{"type": "Mask"}], [
            picture("Gif", "ui/play", (0, 0), (94, 94)),
            picture("Image", "ui/play", (0, 0), (94, 94)),
        ]),
        node("corners", (0, 0), (96, 96), [corners]),  # a unit past the pictures on every side
    ], anchor="top-right", pivot=(1, 1))


def bottom_row():
    more = blocks([(0, 0, 1), (0, 1, 2), (1, 0, 3), (1, 1, 4)], 22, 25, square_sprite, (-12.5, 12.5))
    return node("bottomBar", (0, -522), (640, 150), children=[
        round_button("btn_setting", -256, 14, "Settings", [picture("icon", "ui/gear", (0, 0), (52, 52), SOFT)]),
        round_button("btn_shop", -128, 14, "Shop", [picture("icon", "ui/coin", (0, 0), (54, 54))]),
        round_button("btn_stats", 0, 14, "Statistics", [picture("icon", "ui/chart", (0, 0), (50, 50), GREEN)]),
        round_button("btn_rank", 128, 14, "Ranks", [picture("icon", "ui/trophy", (0, 0), (54, 54), GOLD)]),
        round_button("btn_moreGame", 256, 14, "More", more),
    ])


def locked_tip(name, inner, icon, title_words, body, counter, video, colour):
    size = (600, 480)
    # The dimmer is part of the tip, large enough to cover the screen wherever the tip
    # slides; a tap on it closes the tip like its close button.
    dimmer = node("btn_dismiss", (0, 40), (2200, 2600), [image("ui/white", "#000000A0", touch=True),
                                                         {"type": "Button", "pressScale": 1}])
    content = node(inner, (0, 0), (0, 0), children=[
        dimmer,
        shadow(size),
        picture("bg", "ui/panel", (0, 0), size, PANEL, sliced=True),
        node("badge", (0, 158), (120, 120), [image("ui/circle", colour + "2E")], [icon]),
        label("txt_title", title_words, 38, (0, 66), (540, 52), WHITE, True),
        label("txt_body", body, 26, (0, 20), (540, 40), SOFT),
        label(counter, "0", 44, (0, -42), (540, 56), GOLD, True),
        button(video, (0, -154), (440, 100), GREEN, [
            picture("icon", "ui/video", (-166, 0), (52, 52), "#0F2A1C"),
            label("label", "Watch a video to try", 28, (28, 2), (330, 60), "#0F2A1C", True)]),
        close_button((236, 176)),
    ], anchor="stretch")
    inside = name + "/" + inner + "/"
    theme = window_theme("tipLockedWindow", inside + "bg", [inside + "txt_body"], inside + "btn_close/icon")
    return node(name, (0, -40), size, [{"type": "FadeGroup"}, theme], [content], active=False)


def window_theme(kind, panel_path, text_paths, close_path):
    """The tip's panel, body text and close icon follow the theme ([0] light, [1] dark)."""
    return {"type": "windowTheme", "windowType": kind,
            "backPanelofTip": [{"sprite": "ui/panel", "color": "#FFFFFF"}, {"sprite": "ui/panel", "color": PANEL}],
            "backPanelCurrent": {"ref": panel_path},
            "initColor": ["#4A4F6A", SOFT],
            "TextNormalofTip": [{"ref": p} for p in text_paths],
            "currentImgofClose": {"ref": close_path}}


def terms_panel():
    box = panel("Panel", (0, 0), (620, 760), [
        node("logo", (0, 280), (120, 60), children=blocks([(0, 0, 1), (0, 1, 5), (0, 2, 3)], 36, 40, square_sprite,
                                                          (-40, 0))),
        label("txt_title", "Welcome!", 44, (0, 200), (560, 60), WHITE, True),
        node("txt_body", (0, 72), (540, 170), [{"type": "Text", "fontSize": 27, "color": SOFT, "wrap": True,
                                               "text": "Before you play, please read our Privacy Policy and "
                                                       "Terms of Service. Tapping Accept means you agree "
                                                       "to them."}]),
        text_button("btn_privacy", (0, -64), (500, 88), "#FFFFFF12", "Privacy Policy", "#9CC2FF", 28),
        text_button("btn_terms", (0, -164), (500, 88), "#FFFFFF12", "Terms of Service", "#9CC2FF", 28),
        text_button("btn_accept", (0, -292), (500, 108), PRIMARY, "Accept", WHITE, 38),
    ])
    mask = stretch("BG_mask", [image("ui/white", "#000000B8", touch=True)])
    return stretch("protoPanel", [{"type": "FadeGroup"}], [mask, box], active=False)


def facebook_notice():
    return node("facebookPanel", (0, 0), (520, 112), [image("ui/panel", PANEL, sliced=True)], [
        avatar("facebookImg", (-196, 0), 80),
        label("txt_hello", "Signed in", 22, (44, 20), (360, 30), MUTED, False, "left"),
        label("facebookName", "Player", 32, (44, -16), (360, 44), WHITE, True, "left"),
    ], active=False, anchor="bottom", pivot=(0.5, 1))


def main_screen():
    # The daily card first, then the five modes, from just below "Choose a mode".
    top = 240
    cards = [daily_card(top)] + [mode_card(m, n, l, c, lock, top - (i + 1) * CARD_PITCH)
                                 for i, (m, n, l, c, lock) in enumerate(MODES)]
    refs = {"type": "MainScreen",
            "lockedBombTip": {"ref": "lockedBombTip"}, "lockedTimeTip": {"ref": "lockedTimeTip"},
            "protoPanel": {"ref": "protoPanel"}, "facebookPanel": {"ref": "facebookPanel"},
            "facebookName": {"ref": "facebookPanel/facebookName"},
            "facebookImg": {"ref": "facebookPanel/facebookImg"},
            "loadingSymbol": {"ref": "loadingSymbol"}, "img_title": {"ref": "img_title"}}
    for m, *_ in MODES:
        refs["BtnTop_" + m] = {"ref": "modes/" + MODE_OBJECT[m]}
    refs["BtnTop_daily"] = {"ref": "modes/btn_daily"}
    bomb_tip = locked_tip("lockedBombTip", "tip_toUnlockBomb", picture("icon", "ui/bomb", (0, 0), (84, 84)),
                          "Bomb mode is locked", "Finish 10 games to open it.", "txt_countTimes",
                          "btn_videoBomb", RED)
    time_tip = locked_tip("lockedTimeTip", "tip_toUnlockTime",
                          picture("icon", "ui/clock", (0, 0), (80, 80), ORANGE),
                          "Survival is locked", "Reach a best score of 8000 to open it.", "txt_countScore",
                          "btn_videoSur", ORANGE)
    return stretch("MainScreen", [refs, {"type": "WindowTransition", "style": "fade", "seconds": 0.25}], [
        stretch("bg", [image("ui/white", BACKGROUND, touch=True)]),
        coins(),
        login_pill(),
        home_promotion(),
        node("loadingSymbol", (276, -64), (56, 56), [image("ui/reset", SOFT)], active=False, anchor="top-left"),
        title(),
        label("txt_choose", "Choose a mode", 26, (0, 318), (600, 36), QUIET, True),
        node("modes", (0, 0), (640, 744), children=cards),
        bottom_row(),
        bomb_tip,
        time_tip,
        facebook_notice(),
        terms_panel(),
    ])


# --- The mode-unlocked tip --------------------------------------------------------------

def unlocked_tip():
    sparkles = [picture(f"sparkle{i}", "ui/sparkle", (x, y), (s, s), GOLD)
                for i, (x, y, s) in enumerate([(-120, 230, 44), (118, 250, 34), (150, 150, 28), (-150, 140, 30)])]
    card = panel("card", (0, 0), (580, 640), [
        picture("glow", "ui/particle", (0, 176), (360, 300), "#FFD23F38"),
        picture("star", "ui/star", (0, 178), (150, 150), GOLD),
    ] + sparkles + [
        label("txt_title", "New mode unlocked!", 42, (0, 52), (540, 56), WHITE, True),
        node("txt_tip", (0, -34), (500, 100), [{"type": "Text", "text": "Survival mode is now open!",
                                                "fontSize": 28, "color": SOFT, "wrap": True}]),
        text_button("btn_tryNow", (0, -196), (420, 108), PRIMARY, "Try now", WHITE, 40),
        close_button((232, 252)),
    ])
    mask = stretch("mask", [image("ui/white", "#000000B0", touch=True)])
    script = {"type": "TurnScript", "btn_tryNow": {"ref": "card/btn_tryNow"},
              "btn_close": {"ref": "card/btn_close"}, "card": {"ref": "card"}}
    theme = window_theme("unlockTurn", "card/bg", ["card/txt_tip"], "card/btn_close/icon")
    return stretch("Tip_turnTomode", [script, theme], [mask, card])


# --- Mode introductions -------------------------------------------------------------------

def intro(name, mode, board, heading, body, art):
    comp = {"type": "ModeIntro", "mode": mode, "board": board, "btn_play": {"ref": "btn_play"}}
    return stretch(name, [comp, {"type": "WindowTransition", "style": "fade", "seconds": 0.25}], [
        stretch("bg", [image("ui/white", BACKGROUND, touch=True)]),
        label("txt_kicker", "NEW MODE", 26, (0, 520), (600, 36), QUIET, True),
        label("txt_title", heading, 72, (0, 450), (640, 96), WHITE, True),
        node("art", (0, 140), (620, 440), [image("ui/panel", WELL, sliced=True)], art),
        node("txt_body", (0, -212), (600, 170), [{"type": "Text", "text": body, "fontSize": 30, "color": SOFT,
                                                "wrap": True}]),
        text_button("btn_play", (0, -430), (420, 116), PRIMARY, "Play", WHITE, 48),
    ])


def plus_art():
    plus = blocks([(0, 1, 3), (1, 0, 3), (1, 1, 3), (1, 2, 3), (2, 1, 3)], 46, 50, square_sprite, (-200, 50))
    corner = blocks([(0, 0, 4), (1, 0, 4), (2, 0, 4), (2, 1, 4), (2, 2, 4)], 46, 50, square_sprite, (0, 50))
    line = blocks([(r, 0, 2) for r in range(4)], 46, 50, square_sprite, (200, 75))
    return [node("plus", children=plus), node("corner", children=corner), node("line", children=line),
            label("txt_caption", "New shapes in the tray", 26, (0, -170), (560, 40), MUTED, True)]


def bomb_art():
    slots, cells = [], []
    pitch, size = 62, 58
    for r in range(5):
        for c in range(5):
            pos = ((c - 2) * pitch, (2 - r) * pitch + 20)
            slots.append(picture(f"slot_{r}_{c}", "ui/cell_empty", pos, (size, size), SOFT))
            filled = {(2, 0): 1, (2, 1): 1, (2, 4): 5, (0, 0): 6, (1, 0): 6, (4, 3): 3, (4, 4): 3}
            if (r, c) in filled:
                cells.append(picture(f"block_{r}_{c}", square_sprite(filled[(r, c)]), pos, (size, size)))
            if (r, c) == (2, 3):  # where the next piece goes: its hint at 40 %
                cells.append(picture("hint", square_sprite(4), pos, (size, size), "#FFFFFF66"))
    bomb = node("bomb", (0, 20), (size, size), children=[
        picture("body", "ui/bomb", (0, 0), (size, size)),
        label("counter", "3", 26, (-3, -6), (40, 34), WHITE, True)])
    hand = picture("hand", "ui/hand", (14, 20 - 34), (64, 64))
    return [node("board", children=slots + cells + [bomb]), node("pointer", (2 * pitch - pitch, 0), (64, 64),
                                                                  children=[hand]),
            label("txt_caption", "Fill the row to defuse it", 26, (0, -186), (560, 40), MUTED, True)]


def timer_art():
    rows = blocks([(0, c, n) for c, n in enumerate([1, 5, 3, 2, 4, 6, 1])], 52, 56, square_sprite, (-168, -36))
    return [
        picture("clock", "ui/clock", (-190, 110), (120, 120), ORANGE),
        node("bar", (60, 110), (340, 44), children=[
            picture("track", "ui/track", (0, 0), (340, 36), BUTTON, sliced=True),
            node("fill", (-162, 0), (230, 24), [image("ui/track", GREEN, sliced=True)], pivot=(0, 0.5))]),
        picture("flash", "ui/panel", (0, -36), (420, 84), "#FFFFFF1C", sliced=True),
        node("row", children=rows),
        label("txt_plus", "+5 s", 40, (150, 30), (160, 50), GREEN, True),
        label("txt_caption", "Clear lines to win time", 26, (0, -150), (560, 40), MUTED, True),
    ]


def hex_art():
    cells = []
    w = 60
    h = w * 2 / math.sqrt(3)
    colours = {}
    for q in range(-2, 3):  # the row through the middle, and the two diagonals through it
        colours[(0, q)] = 1
        colours[(q, 0)] = 2
        colours[(q, -q)] = 3
    colours[(0, 0)] = 5
    for r in range(-2, 3):
        for q in range(-2, 3):
            if abs(q + r) > 2:
                continue
            x = q * w + r * w / 2
            y = -r * h * 0.75 + 20
            cells.append(picture(f"slot_{r}_{q}", "ui/hex_empty", (round(x, 1), round(y, 1)), (56, 64), SOFT))
            if (r, q) in colours:
                cells.append(picture(f"hex_{r}_{q}", hex_sprite(colours[(r, q)]), (round(x, 1), round(y, 1)),
                                     (56, 64)))
    return [node("board", children=cells),
            label("txt_caption", "Three directions to clear", 26, (0, -186), (560, 40), MUTED, True)]


def hex_help(doc):
    """The hexagonal help picture colours its title and body for the stored theme; the
    first text (the play button's label) stays white on the button."""
    doc["components"].append({"type": "HexHelpTheme", "tex": [{"ref": "btn_play/label"}, {"ref": "txt_title"},
                                                              {"ref": "txt_body"}]})
    return doc


def save(name, doc):
    """Writes a finished layout (its themes already applied) as assets/UIScreens/<name>.json."""
    generated_files.screen(name, doc)


def write(name, doc):
    # The bomb's counter stays white on the bomb.
    save(name, themes.apply(doc, skip={"bomb"}))


if __name__ == "__main__":
    write("MainScreen", main_screen())
    write("Tip_turnTomode", unlocked_tip())
    write("DailyBoard", daily_board())
    write("PlusModeIntroScreen", intro(
        "PlusModeIntroScreen", "plus", "GamePlay", "Plus",
        "Plus mode deals bigger, trickier shapes. Keep room on the board and plan two moves ahead.", plus_art()))
    write("BombModeIntroScreen", intro(
        "BombModeIntroScreen", "bomb", "GamePlay", "Bomb",
        "Every move counts a bomb down. Clear a row or column through it before it reaches zero!", bomb_art()))
    write("timerModeIntroScreen", intro(
        "timerModeIntroScreen", "timer", "GamePlay", "Survival",
        "The clock is ticking! Each row or column you clear adds 5 seconds. The game ends when time runs out.",
        timer_art()))
    write("HexHelp", hex_help(intro(
        "HexHelp", "hexa", "GamePlay_hex", "Hexa",
        "On the hex board, lines run in three directions. Fill a line from edge to edge to clear it.", hex_art())))
