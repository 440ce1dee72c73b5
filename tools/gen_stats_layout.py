#!/usr/bin/env python3
"""Writes the statistics screen, assets/UIScreens/Statistics.json, in the menu's look and
with the light theme from themes.py: a tab per row (the five modes and the daily puzzle),
six figures of the row picked and the plot of its last 30 scores (the bars are made by the
StatisticsScreen component). Run it after changing the screen's look and commit the result.
"""
from gen_menu_layouts import (BACKGROUND, BLUE, BUTTON, CARD, GOLD, GREEN, MUTED, ORANGE, PRIMARY, PURPLE, QUIET,
                              RED, SOFT, WELL, WHITE, button, image, label, node, picture, stretch, write)

# Row name, tab caption, colour of its bars.
ROWS = [("classic", "Classic", BLUE), ("plus", "Plus", GREEN), ("hexa", "Hexa", PURPLE), ("bomb", "Bomb", RED),
        ("timer", "Survival", ORANGE), ("daily", "Daily", GOLD)]

# Object name, caption: the six figures, two columns by three rows.
FIGURES = [("stat_games", "Games played"), ("stat_best", "Best"), ("stat_average", "Average of last 20"),
           ("stat_lines", "Lines cleared"), ("stat_combo", "Longest combo"), ("stat_time", "Time played")]

PLOT_SIZE = (600, 270)


def back_button():
    return node("btn_close", (-292, 560), (96, 96), [image("ui/circle", "#FFFFFF12", touch=True), {"type": "Button"}],
                [picture("icon", "ui/back", (0, 0), (44, 44), SOFT)])


def tab(name, words, x):
    # The tab of the row showing has its cover on and takes no taps.
    # The cover carries its own white caption, so the theme's caption colour stays off the blue.
    return button("tab_" + name, (x, 446), (104, 88), BUTTON, [
        one_line(label("label", words, 19, (0, 0), (96, 40), WHITE, True)),
        node("img_cover", (0, 0), (0, 0), [image("ui/button", PRIMARY, sliced=True)],
             [one_line(label("label", words, 19, (0, 0), (96, 40), WHITE, True))], active=False, anchor="stretch"),
    ])


def one_line(o):
    o["components"][0]["wrap"] = False
    return o


def figure(name, caption, x, y):
    return node(name, (x, y), (308, 124), [image("ui/panel", CARD, sliced=True)], [
        label("txt_caption", caption, 22, (0, 28), (280, 32), QUIET, True),
        label("txt_value", "0", 44, (0, -16), (280, 56), WHITE, True),
    ])


def plot():
    # Down to the same margin above the canvas's bottom as the title keeps below its top.
    return node("plotPanel", (0, -350), (640, 380), [image("ui/panel", CARD, sliced=True)], [
        label("txt_plotTitle", "Last 30 scores", 24, (0, 160), (600, 34), QUIET, True),
        label("txt_plotMax", "0", 20, (-250, 128), (120, 28), MUTED, False, "left"),
        node("plot", (0, -27), PLOT_SIZE, [image("ui/white", WELL)]),
        label("txt_empty", "No games yet", 26, (0, -27), (560, 40), MUTED),
    ])


def statistics():
    # Tabs 8 units apart across the screen.
    tabs = [tab(name, words, -280 + i * 112) for i, (name, words, _) in enumerate(ROWS)]
    figures = [figure(name, caption, -162 + (i % 2) * 324, 250 - (i // 2) * 140)
               for i, (name, caption) in enumerate(FIGURES)]
    comp = {"type": "StatisticsScreen", "plot": {"ref": "plotPanel/plot"},
            "barColors": [colour for _, _, colour in ROWS]}
    return stretch("Statistics", [comp, {"type": "WindowTransition", "style": "fade", "seconds": 0.25}], [
        stretch("bg", [image("ui/white", BACKGROUND, touch=True)]),
        back_button(),
        label("txt_title", "Statistics", 44, (0, 560), (440, 60), WHITE, True),
        node("tabs", (0, 0), (0, 0), children=tabs),
        label("txt_row", "Classic", 32, (0, 366), (600, 44), SOFT, True),
        node("figures", (0, 0), (0, 0), children=figures),
        plot(),
    ])


if __name__ == "__main__":
    write("Statistics", statistics())
