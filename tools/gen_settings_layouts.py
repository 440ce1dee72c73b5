#!/usr/bin/env python3
"""Writes the settings panel and the two quit confirmations under assets/UIScreens/:
Settings.json, Quit-Confirm-Play.json and Quit-Confirm-Game.json, in the menu's look and
with the light theme from themes.py. Run it after changing their look and commit the result.
"""
from gen_menu_layouts import (BUTTON, WELL, GOLD, MUTED, PANEL, PRIMARY, SOFT, WHITE, button, close_button, image,
                              label, node, panel, picture, stretch, text_button, write)

DIM = "#0B0C14B0"
PANEL_SIZE = (480, 800)


def dimmer(extra_height=0):
    # Taller than the screen when the window is moved up, so no strip is left uncovered.
    d = stretch("dim", [image("ui/white", DIM, touch=True)])
    d["rect"]["size"] = [0, extra_height]
    return d


def switch(name, x, on_sprite, off_sprite, words):
    return node(name, (x, 210), (132, 132), [image("ui/circle", WELL, touch=True), {"type": "Button"}], [
        picture("on", on_sprite, (0, 0), (64, 64), SOFT),
        node("off", (0, 0), (64, 64), [image(off_sprite, SOFT)], active=False),
        label("caption", words, 26, (0, -96), (180, 34), MUTED),
    ])


def wide_button(name, y, sprite, words, color=BUTTON, active=True, icon_color=SOFT):
    b = button(name, (0, y), (380, 96), color, [
        picture("icon", sprite, (-140, 0), (48, 48), icon_color),
        label("caption", words, 32, (30, 2), (260, 96), WHITE, True, "left"),
    ])
    if not active:
        b["active"] = False
    return b


def theme_switch():
    return node("theme_row", (0, 20), (380, 88), None, [
        label("caption", "Dark theme", 30, (-60, 2), (260, 88), WHITE, True, "left"),
        node("btn_theme", (126, 0), (120, 64), [
            {"type": "Image", "sprite": "ui/track", "imageType": "sliced", "raycastTarget": True},
            {"type": "ThemeButton", "knob": {"ref": "SettingPanel/theme_row/btn_theme/knob"}, "knobOffX": -28,
             "knobOnX": 28, "onColor": "#3A3F66", "offColor": "#F5B400"}],
            [node("knob", (28, 0), (56, 56), [{"type": "Image", "sprite": "ui/knob"}])]),
    ])


def badge():
    # The logged-in badge takes the login button's place.
    return node("facebookPanel", (0, -180), (380, 96), [image("ui/button", BUTTON, sliced=True)], [
        picture("picture", "ui/circle", (-140, 0), (64, 64), SOFT),
        label("name", "", 30, (30, 2), (260, 96), GOLD, True, "left"),
    ], active=False)


def settings():
    p = "SettingPanel/"
    card = panel("SettingPanel", (0, 0), PANEL_SIZE, [
        label("title", "Settings", 44, (0, 340), (300, 60), WHITE, True),
        close_button((184, 340)),
        switch("btn_music", -110, "ui/music_on", "ui/music_off", "Music"),
        switch("btn_sound", 110, "ui/sound_on", "ui/sound_off", "Sound"),
        theme_switch(),
        wide_button("btn_rateOrHome", -70, "ui/star", "Rate us"),
        wide_button("btn_restoreOrLogin", -180, "ui/play", "Log in"),
        badge(),
        wide_button("btn_shop", -290, "ui/coin", "Shop", icon_color=WHITE),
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
            "restartOrStore": ["ui/play", "ui/reset"],
            "shopButton": {"ref": p + "btn_shop"},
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
