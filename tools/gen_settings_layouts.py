#!/usr/bin/env python3
"""Writes the settings panel and the two quit confirmations under assets/UIScreens/:
Settings.json, Quit-Confirm-Play.json and Quit-Confirm-Game.json, in the menu's look and
with the light theme from themes.py. Run it after changing their look and commit the result.
"""
from gen_menu_layouts import (BUTTON, avatar, WELL, GOLD, MUTED, PANEL, PRIMARY, SOFT, WHITE, button, close_button, image,
                              label, node, panel, picture, stretch, text_button, with_rect, write)

DIM = "#0B0C14B0"
PANEL_SIZE = (480, 1000)
TRACK = 190  # the level sliders' track, in layout units
# The track of a sliding switch: green when on, slate when off, in both themes.
SWITCH_ON, SWITCH_OFF = "#2EC27E", "#5A5F73"


def dimmer(extra_height=0):
    # Taller than the screen when the window is moved up, so no strip is left uncovered.
    d = stretch("dim", [image("ui/white", DIM, touch=True)])
    d["rect"]["size"] = [0, extra_height]
    return d


def switch(name, y, on_sprite, off_sprite, words):
    # The round on/off button at the left of its row; the caption sits right of it.
    return node(name, (-180, y), (88, 88), [image("ui/circle", WELL, touch=True), {"type": "Button"}], [
        picture("on", on_sprite, (0, 0), (48, 48), SOFT),
        node("off", (0, 0), (48, 48), [image(off_sprite, SOFT)], active=False),
        label("caption", words, 26, (140, 22), (120, 34), MUTED, align="left"),
    ])


def level_slider(name, y, channel):
    """A 0-100 % level beside its switch: track, fill, knob and the level's label. The
    slider's rectangle is its track, so a tap a fraction along it sets that fraction."""
    s = f"SettingPanel/{name}/"
    track = {"type": "Image", "sprite": "ui/track", "imageType": "sliced", "color": WELL, "borderScale": 0.4,
             "raycastTarget": False}
    fill = with_rect("Fill", {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "pos": [-10, 0],
                              "size": [20, 0]},
                     [{"type": "Image", "sprite": "ui/track", "imageType": "sliced", "color": PRIMARY,
                       "borderScale": 0.4, "raycastTarget": False}])
    handle = with_rect("Handle", {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pos": [0, 0], "size": [52, 52]},
                       [{"type": "Image", "sprite": "ui/knob", "raycastTarget": False}])
    return node(name, (-5, y - 14), (TRACK, 60), [
        # Clear, to take the touches over the whole row height around the track.
        {"type": "Image", "color": "#00000000", "raycastTarget": True},
        {"type": "Slider", "fillRect": {"ref": s + "Fill Area/Fill"}, "handleRect": {"ref": s + "Handle Area/Handle"},
         "minValue": 0, "maxValue": 100, "wholeNumbers": True, "value": 100},
        {"type": "VolumeSlider", "channel": channel, "valueText": {"ref": s + "txt_level"}},
    ], [
        node("Background", (0, 0), (TRACK + 20, 20), [track]),
        node("Fill Area", (0, 0), (TRACK, 20), None, [fill]),
        node("Handle Area", (0, 0), (TRACK, 60), None, [handle]),
        label("txt_level", "100\u00a0%", 26, (TRACK / 2 + 80, 0), (104, 34), WHITE, True, "right"),
    ])


def wide_button(name, y, sprite, words, color=BUTTON, active=True, icon_color=SOFT):
    b = button(name, (0, y), (380, 96), color, [
        picture("icon", sprite, (-140, 0), (48, 48), icon_color),
        label("caption", words, 32, (30, 2), (260, 48), WHITE, True, "left"),  # one line
    ])
    if not active:
        b["active"] = False
    return b


def switch_row(row, y, words, button, component):
    """A caption and a sliding switch; `component` is the switch's component, given its knob."""
    component = dict(component, knob={"ref": f"SettingPanel/{row}/{button}/knob"}, knobOffX=-28, knobOnX=28)
    return node(row, (0, y), (420, 88), None, [
        label("caption", words, 28, (-65, 2), (290, 40), WHITE, True, "left"),
        node(button, (150, 0), (120, 64), [
            {"type": "Image", "sprite": "ui/track", "imageType": "sliced", "raycastTarget": True}, component],
            [node("knob", (28, 0), (56, 56), [{"type": "Image", "sprite": "ui/knob"}])]),
    ])


def theme_switch():
    # On (dark) looks on, as every other switch does.
    return switch_row("theme_row", 110, "Dark theme", "btn_theme",
                      {"type": "ThemeButton", "onColor": SWITCH_ON, "offColor": SWITCH_OFF})


def option_switch(row, y, words, button, option):
    return switch_row(row, y, words, button, {"type": "OptionSwitch", "option": option, "onColor": SWITCH_ON,
                                              "offColor": SWITCH_OFF})


def badge():
    # The logged-in badge takes the login button's place.
    return node("facebookPanel", (0, -280), (380, 96), [image("ui/button", BUTTON, sliced=True)], [
        avatar("picture", (-140, 0), 64),
        # One line: a long name shrinks, then ends in "…".
        label("name", "", 30, (30, 2), (260, 48), GOLD, True, "left"),
    ], active=False)


def stats_button(pos):
    """The statistics, opposite the close button (the menu's face only)."""
    return node("btn_stats", pos, (88, 88), [image("ui/circle", "#FFFFFF12", touch=True), {"type": "Button"}],
                [picture("icon", "ui/chart", (0, 0), (40, 40), SOFT)])


def settings():
    p = "SettingPanel/"
    card = panel("SettingPanel", (0, 0), PANEL_SIZE, [
        label("title", "Settings", 44, (0, 440), (260, 60), WHITE, True),
        close_button((184, 440)),
        stats_button((-184, 440)),
        switch("btn_music", 330, "ui/music_on", "ui/music_off", "Music"),
        level_slider("slider_music", 330, "music"),
        switch("btn_sound", 220, "ui/sound_on", "ui/sound_off", "Sound"),
        level_slider("slider_sound", 220, "sound"),
        theme_switch(),
        option_switch("patterns_row", 20, "Shapes on blocks", "btn_patterns", "blockSymbols"),
        option_switch("motion_row", -70, "Reduced motion", "btn_motion", "reducedMotion"),
        wide_button("btn_rateOrHome", -170, "ui/star", "Rate us"),
        wide_button("btn_restoreOrLogin", -280, "ui/person", "Log in"),
        badge(),
        wide_button("btn_shop", -390, "ui/coin", "Shop", icon_color=WHITE),
    ])
    return {
        "name": "Settings", "rect": {"anchor": "stretch", "pos": [0, 0], "size": [0, 0]},
        "components": [{
            "type": "UISetting",
            "SettingPanel": {"ref": p + "bg"},
            "bg_Panel": ["ui/panel", "ui/panel"],
            "RateUsImage": {"ref": p + "btn_rateOrHome/icon"},
            "rateOrHomeCaption": {"ref": p + "btn_rateOrHome/caption"},
            "HomeOrRestoreSprite": ["ui/reset", "ui/home", "ui/star"],
            "ResBut": [{"ref": p + "btn_rateOrHome"}, {"ref": p + "btn_restoreOrLogin"}],
            "restartOrStoreSprite": {"ref": p + "btn_restoreOrLogin/icon"},
            "restoreOrLoginCaption": {"ref": p + "btn_restoreOrLogin/caption"},
            "restartOrStore": ["ui/person", "ui/reset"],
            "shopButton": {"ref": p + "btn_shop"},
            "statsButton": {"ref": p + "btn_stats"},
            "onOff_music": [{"ref": p + "btn_music/on"}, {"ref": p + "btn_music/off"}],
            "onOff_sound": [{"ref": p + "btn_sound/on"}, {"ref": p + "btn_sound/off"}],
            "facebookName": {"ref": p + "facebookPanel/name"},
            "facebookImg": {"ref": p + "facebookPanel/picture"},
            "facebookPanel": {"ref": p + "facebookPanel"},
        }, {"type": "FadeGroup"}],
        "children": [dimmer(), card],
    }


def quit_confirm(name, component, heading, body, ok_words, close_words):
    card = panel("card", (0, 0), (500, 360), [
        label("title", heading, 40, (0, 110), (440, 56), WHITE, True),
        label("body", body, 28, (0, 30), (440, 80), SOFT),
        text_button("btn_close", (-118, -100), (212, 96), BUTTON, close_words, font=30),
        text_button("btn_ok", (118, -100), (212, 96), PRIMARY, ok_words, font=30),
    ])
    return {
        "name": name, "rect": {"anchor": "stretch", "pos": [0, 0], "size": [0, 0]},
        "components": [{"type": component}, {"type": "WarningTheme", "UIObj": {"ref": ""}}],
        "children": [dimmer(600), card],
    }


if __name__ == "__main__":
    write("Settings", settings())
    write("Quit-Confirm-Play", quit_confirm("Quit-Confirm-Play", "QuitconfirmPlay", "Leave this game?",
                                            "This game will not be kept.", "Leave", "Stay"))
    write("Quit-Confirm-Game", quit_confirm("Quit-Confirm-Game", "QuitconfirmGame", "Quit the game?",
                                            "Your games are saved.", "Quit", "Cancel"))
