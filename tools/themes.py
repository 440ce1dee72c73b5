"""The light theme of the generated screens.

The layouts are drawn in the dark theme. `apply(doc)` walks a screen and gives every
image or text whose dark colour has a light counterpart a ThemeSpriteHandler with both
colours ([0] dark, [1] light), so it follows the theme switch at once. Accent surfaces
(the blue, green and red buttons and badges) look the same in both themes, and so does
everything on them. Widgets that another theme component already colours (windowTheme,
HexHelpTheme, textcolor, ResTheme) are left to it. docs/themes.md lists the palette and its contrast.

The colours that C++ code draws with by name are kept here too, once: run
`python3 tools/themes.py` after changing them and it writes src/shell/art/palette.h.
"""
import generated_files

# (dark, light): the screen's background and the bars around the canvas.
BACKGROUND = ("#1B1D2A", "#F4F1EA")
LETTERBOX = ("#141620", "#E6E1D6")
# The six block colours (GAME-block1..6, GAME-hex1..6): blue, orange, green, purple, yellow, red.
BLOCKS = ["#3A86FF", "#FF8C1A", "#2EC27E", "#9B5DE5", "#FFD23F", "#F25F5C"]

# Dark tint of a picture -> its light tint. (sprite, colour) entries win over colour alone.
LIGHT_IMAGE = {
    BACKGROUND[0]: BACKGROUND[1],
    "#262A40": "#FFFFFF",  # cards
    "#20233A": "#E9E4D9",  # locked cards
    "#2E3250": "#FFFFFF",  # panels, tips
    "#222537": "#E9E4D9",  # the board well, picture wells
    "#1E2134": "#F1EDE5",  # small wells on cards (prices, best score)
    "#2A2E4A": "#FFFFFF",  # plain buttons
    "#363B5E": "#FFFFFF",  # shop packs
    "#3A3F5C": "#E9E4D9",  # secondary buttons on cards
    "#353A66": "#FFFFFF",  # popup
    "#6A73B8": "#D5CEBF",  # popup rim
    "#C9D1F2": "#4A4F6A",  # icons (gear, undo, close, lock)
    "#AEB6D9": "#555A74",  # quiet icons
    "#FFD23F": "#F5B400",  # gold icons (trophy, star, clock)
    ("ui/cell_empty", "#C9D1F2"): "#6E6350",  # empty board slots
    ("ui/hex_empty", "#C9D1F2"): "#6E6350",
    ("ui/track", "#2A2E4A"): "#E2DCCF",  # the empty part of a time bar
    "#FFFFFF0A": "#5A503C12",  # tray slots
    "#FFFFFF12": "#5A503C14",  # round close buttons, link buttons
    "#FFFFFF14": "#5A503C1A",  # dividers, info buttons, the board flash
    "#FFFFFF1C": "#5A503C1F",
    "#0000008C": "#5A503C40",  # panel shadows: soft and warm
    ("ui/panel_shadow", "#0000009E"): "#5A503C59",  # the shadow under a lifted piece
    "#0B0C14B0": "#2A2C3A80",  # dimmers behind windows
    "#0B0C14B8": "#2A2C3A80",
    "#0B0C14C7": "#2A2C3A80",
    "#0B0C14C8": "#2A2C3A80",
    "#0B0C14D9": "#2A2C3A8C",
    "#000000A0": "#2A2C3A73",
    "#000000B0": "#2A2C3A80",
    "#000000B8": "#2A2C3A80",
}

# Dark text colour -> light text colour (all at least 4.5 : 1 on the light surfaces).
LIGHT_TEXT = {
    "#FFFFFF": "#1F2233",
    "#C9D1F2": "#4A4F6A",
    "#A9B1D6": "#555A74",
    "#AEB6D9": "#555A74",
    "#8A93B8": "#5F647C",
    "#FFD23F": "#7F5400",
    "#9CC2FF": "#2457B8",
    "#FF9C99": "#B8322F",
    "#2EC27E": "#17693F",
}

# Score popups take the cleared block's colour (blue, orange, green, purple, yellow, red).
# On the dark board blue and purple are lifted a little to read at 4.5 : 1; on the light
# board deeper shades of all six keep them readable.
DARK_SCORE_FONTS = ["#6FA5FF", "#FF8C1A", "#2EC27E", "#B88CF0", "#FFD23F", "#F25F5C"]
LIGHT_SCORE_FONTS = ["#1F5BC4", "#9C4800", "#17693F", "#6B35B8", "#7F5400", "#B32F2C"]

# Surfaces that keep their colour in both themes, with what is drawn on them.
ACCENTS = {"#2F6FE0", "#2F6FE4", "#1A7F4B", "#2EC27E", "#C93B38", "#F25F5C", "#0E4A2B"}

# Components that colour the widgets they name themselves.
MANAGERS = {"windowTheme", "HexHelpTheme", "textcolor", "ResTheme"}
THEMED = {"ThemeSpriteHandler", "textcolor"}


def _refs(value, out):
    if isinstance(value, dict):
        if isinstance(value.get("ref"), str):
            out.add(value["ref"])
        for v in value.values():
            _refs(v, out)
    elif isinstance(value, list):
        for v in value:
            _refs(v, out)


def _managed(doc):
    """Paths (from the layout's root) of widgets that a theme component colours."""
    out = set()

    def walk(o, path):
        for c in o.get("components", []):
            if c.get("type") in MANAGERS:
                # The rating prompt's theme only writes the mode line's text, not its colour.
                _refs({k: v for k, v in c.items() if k != "ModeTex"} if c["type"] == "ResTheme" else c, out)
                if c.get("type") == "textcolor":
                    out.add(path)
        for ch in o.get("children", []):
            walk(ch, ch["name"] if not path else path + "/" + ch["name"])

    walk(doc, "")
    return out


def _light(c, images):
    colour = c.get("color", "#FFFFFF").upper()
    if c["type"] == "Image":
        return images.get((c.get("sprite"), colour), images.get(colour))
    if c["type"] == "Text":
        return LIGHT_TEXT.get(colour)
    return None


def apply(doc, accents=(), skip=(), images=None):
    """Adds the theme components to `doc` in place and returns it. `accents` are more
    surface colours that stay as they are; objects named in `skip` (by name or by path
    from the root) keep their look, with everything below them; `images` replaces entries
    of LIGHT_IMAGE for this screen."""
    managed = _managed(doc)
    images = {**LIGHT_IMAGE, **{k.upper(): v for k, v in (images or {}).items()}}
    keep = ACCENTS | {a.upper() for a in accents}

    def walk(o, path, on_accent):
        if o.get("name") in skip or path in skip:
            return
        comps = o.get("components", [])
        image = next((c for c in comps if c.get("type") == "Image"), None)
        accent = on_accent or (image is not None and image.get("color", "#FFFFFF").upper() in keep)
        already = any(c.get("type") in THEMED for c in comps)
        if not accent and not already and path not in managed:
            # The handler tints the object's picture, or its label when it has none.
            target = image or next((c for c in comps if c.get("type") == "Text"), None)
            light = _light(target, images) if target else None
            if light:
                comps.append({"type": "ThemeSpriteHandler", "ThemeColors": [target.get("color", "#FFFFFF"), light]})
                o["components"] = comps
        for ch in o.get("children", []):
            walk(ch, ch["name"] if not path else path + "/" + ch["name"], accent)

    walk(doc, "", False)
    return doc


def _rgb(colour):
    return "0x" + colour.lstrip("#").upper()


PALETTE_HEADER = """#pragma once
// Written by tools/themes.py from its palette; change the colours there and run it again.

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace shell::art::palette {{

// The screen's background and the bars around the canvas, in the dark and the light theme.
constexpr platform::Color kBackgroundDark = platform::Color::FromRgb({bg_dark});
constexpr platform::Color kBackgroundLight = platform::Color::FromRgb({bg_light});
constexpr platform::Color kLetterboxDark = platform::Color::FromRgb({lb_dark});
constexpr platform::Color kLetterboxLight = platform::Color::FromRgb({lb_light});

// The six block colours, GAME-block1..6 and GAME-hex1..6: blue, orange, green, purple,
// yellow, red.
constexpr std::array<uint32_t, 6> kBlocks = {{{blocks}}};

}}  // namespace shell::art::palette
"""


if __name__ == "__main__":
    generated_files.write_text(generated_files.path("src", "shell", "art", "palette.h"), PALETTE_HEADER.format(
        bg_dark=_rgb(BACKGROUND[0]), bg_light=_rgb(BACKGROUND[1]), lb_dark=_rgb(LETTERBOX[0]),
        lb_light=_rgb(LETTERBOX[1]), blocks=", ".join(_rgb(c) for c in BLOCKS)))
