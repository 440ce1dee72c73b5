#!/usr/bin/env python3
"""Writes assets/UIScreens/ResUs.json, the rating prompt, in the menu's look and with the
light theme from themes.py. Run it after changing the prompt's look and commit the result.

The card is a column of rows (header, the question, the stars on their slider, three
promotion areas, the quit button). The prompt shows only some of them at a time and stacks
the rows that show from the top (ratePanel's `rows`), so the rows here carry their sizes
and the card's height is set by the component.

The five stars sit over the slider's track, each above the middle of its star band of the
slider value, so that a tap on a star rates with that star.
"""

import themes
from gen_menu_layouts import (GOLD, PANEL, PRIMARY, SOFT, WELL, WHITE, button, close_button, image,
                              label, node, picture, save, stretch, text_button, with_rect)

DIM = "#0B0C14B0"
CARD_WIDTH = 600
# The scrim over a promotion's banner: the banner tints the area, the text stays readable
# (at least 4.5 : 1 over any banner, a white one for the dark theme, a black one for the light).
PLATE = "#262A40CC"
PLATE_LIGHT = "#F3EFE7CC"
STAR_OFF = "#AEB6D9"
INSTALL = "#2EC27E"
INSTALL_TEXT = "#0F2A1C"

# The slider's value runs over TRACK units; star k sits over the middle of band k.
TRACK = 460
BANDS = [(0.068, 0.265), (0.265, 0.45), (0.45, 0.631), (0.631, 0.813), (0.813, 1.0)]
MIDS = [(lo + hi) / 2 for lo, hi in BANDS]
TRACK_LEFT = -MIDS[2] * TRACK          # the third star in the middle of the card
TRACK_X = TRACK_LEFT + TRACK / 2
TRACK_Y = -52


def one_line(name, value, size, pos, box, color, bold=False, align="left"):
    o = label(name, value, size, pos, box, color, bold, align)
    o["components"][0]["wrap"] = False
    return o


def header():
    return node("header", (0, 0), (CARD_WIDTH, 88), None, [
        label("txt_title", "Rate us", 40, (0, 10), (400, 52), WHITE, True),
        # "(classic mode)": the mode of the game in progress, empty when there is none.
        one_line("txt_mode", "", 22, (0, -28), (400, 28), SOFT, align="center"),
        close_button((244, 0)),
    ])


def res_theme(c):
    """The card, the close icon and the title take the stored theme when the prompt shows
    (pictures: the card [light, dark], the close icon [dark, light])."""
    return {"type": "ResTheme",
            "BG": {"ref": c + "bg"},
            "BGSpr": [{"sprite": "ui/panel", "color": "#FFFFFF"}, {"sprite": "ui/panel", "color": PANEL}],
            "Back": {"ref": c + "header/btn_close/icon"},
            "BackSpr": [{"sprite": "ui/close", "color": SOFT}, {"sprite": "ui/close", "color": "#4A4F6A"}],
            "TetalTex": {"ref": c + "header/txt_title"},
            "ModeTex": {"ref": c + "header/txt_mode"}}


def area(name, rolling):
    """A promotion: the icon (still picture and GIF in one well), title, scrolling
    description and install button over the game's banner."""
    still = stretch("Image", [{"type": "Image", "color": "#FFFFFF00"}, {"type": "FadeGroup", "alpha": 1}])
    still["rect"]["size"] = [-8, -8]
    gif = stretch("ShowGif", [{"type": "Image", "color": "#FFFFFF00"}, {"type": "FadeGroup", "alpha": 0}])
    gif["rect"]["size"] = [-8, -8]
    plate = stretch("plate", [image("ui/white", PLATE, touch=True)])
    info = with_rect("Info", {"anchor": "left", "pivot": [0, 0.5], "pos": [0, 0], "size": [240, 36]},
                [{"type": "Text", "text": "", "fontSize": 24, "color": SOFT, "align": "left", "valign": "middle",
                  "wrap": False}])
    box = node("InfoBox", (-4, -22), (240, 36), [
        {"type": "Mask"},
        {"type": "ScrollView", "content": {"ref": f"card/{name}/InfoBox/Info"}, "horizontal": True,
         "vertical": False, "movementType": "unrestricted", "inertia": False}], [info])
    install = button("InstallBtn", (196, 0), (132, 88), INSTALL, [
        label("label", "Install", 26, (0, 2), (120, 60), INSTALL_TEXT, True)])
    roll = node("TextRoll", (0, 0), (0, 0), [{"type": "mTextRoll", "MoveSpeed": 2}], active=rolling)
    return node(name, (0, 0), (552, 168), [{"type": "Image", "color": "#FFFFFF00"}], [
        plate,
        node("BoxBG", (-200, 0), (128, 128), [image("ui/panel", WELL, sliced=True)], [gif, still]),
        one_line("title", "", 28, (-4, 30), (240, 40), WHITE, True),
        box,
        install,
        roll,
    ], active=False)


def stars():
    out = []
    for i, mid in enumerate(MIDS):
        x = round(TRACK_LEFT + mid * TRACK, 1)
        out.append(node(f"star_{i}", (x, 0), (80, 80), children=[
            picture("outline", "ui/star_outline", (0, 0), (80, 80), STAR_OFF),
            node("lit", (0, 0), (80, 80), [image("ui/star", GOLD)], active=False),
        ]))
    return node("Star", (0, 40), (TRACK, 96), children=out)


def slider():
    s = "card/Slider/"
    track = {"type": "Image", "sprite": "ui/track", "imageType": "sliced", "color": WELL, "borderScale": 0.5,
             "raycastTarget": False}
    fill = with_rect("Fill", {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "pos": [-12, 0],
                         "size": [24, 0]},
                [{"type": "Image", "sprite": "ui/track", "imageType": "sliced", "color": GOLD, "borderScale": 0.48,
                  "raycastTarget": False}])
    handle = with_rect("Handle", {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pos": [0, 0], "size": [56, 56]},
                  [{"type": "Image", "sprite": "ui/knob", "raycastTarget": False}])
    # The slider's own clear picture takes the touches over the stars and the track.
    return node("Slider", (0, 0), (540, 176), [
        {"type": "Image", "color": "#00000000", "raycastTarget": True},
        {"type": "Slider", "fillRect": {"ref": s + "Fill Area/Fill"}, "handleRect": {"ref": s + "Handle Area/Handle"},
         "minValue": 0, "maxValue": 1, "value": 0},
        {"type": "rateControl"},
    ], [
        stars(),
        node("Background", (round(TRACK_X, 1), TRACK_Y), (TRACK + 24, 24), [track]),
        node("Fill Area", (round(TRACK_X, 1), TRACK_Y), (TRACK, 24), None, [fill]),
        node("Handle Area", (round(TRACK_X, 1), TRACK_Y), (TRACK, 64), None, [handle]),
    ])


def card():
    shadow = stretch("shadow", [image("ui/panel_shadow", "#0000008C", sliced=True)])
    shadow["rect"].update({"pos": [0, -8], "size": [32, 32]})
    bg = stretch("bg", [image("ui/panel", PANEL, sliced=True)])
    quit_button = text_button("btn_quit", (0, 0), (380, 96), PRIMARY, "Quit", font=32)
    return node("card", (0, 0), (CARD_WIDTH, 680), None, [
        shadow,
        bg,
        header(),
        area("PopularizeArea", True),
        area("PopularizeArea_second", False),
        area("PopularizeArea_third", False),
        label("txt_tip", "Do you like the game? Rate it!", 30, (0, 0), (540, 44), SOFT),
        slider(),
        quit_button,
    ])


def rate_us():
    c = "card/"
    dim = stretch("dim", [image("ui/white", DIM, touch=True)])
    dim["rect"]["size"] = [0, 600]
    return {
        "name": "ResUs", "rect": {"anchor": "stretch", "pos": [0, 0], "size": [0, 0]},
        "components": [{
            "type": "ratePanel",
            "ShowStar": [{"ref": f"{c}Slider/Star/star_{i}/lit"} for i in range(5)],
            "slider": {"ref": c + "Slider"},
            "OKButton": {"ref": c + "btn_quit"},
            "panelBg": {"ref": c + "bg"},
            "panelBgSprites": [{"sprite": "ui/panel"}, {"sprite": "ui/panel"}],
            "mPopularizerArea": [{"ref": c + n} for n in ("PopularizeArea", "PopularizeArea_second",
                                                          "PopularizeArea_third")],
            "card": {"ref": "card"},
            "rows": [{"ref": c + n} for n in ("header", "txt_tip", "Slider", "PopularizeArea",
                                               "PopularizeArea_second", "PopularizeArea_third", "btn_quit")],
            "mCountTime": 3.5,
        }, res_theme(c), {"type": "FadeGroup"}],
        "children": [dim, card()],
    }


def write(name, doc):
    save(name, themes.apply(doc, images={PLATE: PLATE_LIGHT}))


if __name__ == "__main__":
    write("ResUs", rate_us())
