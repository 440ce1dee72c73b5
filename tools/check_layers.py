#!/usr/bin/env python3
"""Checks every #include of src/ against the folder order of docs/architecture.md.

A game folder may include platform/ and the game folders before it in LAYERS, never one
after it; platform/ includes no game folder; board/model/ (the rules) includes nothing of
the board's view; only platform/sdl/ includes SDL. Headers and sources alike.

    tools/check_layers.py      prints each include that breaks the order and exits 1,
                               or prints "layers: ok"
"""
import os
import re
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SRC = os.path.join(REPO, "src")

# Lowest first. app/ wires everything together and may include any folder.
LAYERS = ["platform", "shell", "board", "persistence", "results", "economy", "online", "promotion", "settings",
          "app"]

# Includes that break the order on purpose: (including folder or file, included file) -> why.
# Keep this list short; every entry is a debt with its reason next to it.
ALLOWED = {
    # The preference key catalogue and its typed access are the game's shared vocabulary:
    # every folder names the stored keys through them instead of spelling them
    # (docs/architecture.md).
    **{(folder, header): "key catalogue" for folder in ("shell/", "board/")
       for header in ("persistence/pref_keys.h", "persistence/prefs_access.h", "persistence/amounts.h")},
    # The board stores and resumes its game through the saved-game manager and turns the
    # saved-game document into the model's state (saved_game_io). Turning this round means
    # persistence filling board hooks for storing every move, the undo's two texts, the
    # resume's document and its bombs, and the tutorial flag: a hook set as wide as the
    # manager itself, across six files of the board.
    ("board/", "persistence/game_data_manager.h"): "the board saves through the manager",
    ("board/saved_game_io.h", "persistence/saved_game.h"): "the board saves through the manager",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(rel):
    """The layer of a path under src/ ("board/game_play.cpp" -> "board")."""
    top = rel.split("/", 1)[0]
    return top if top in LAYERS else None


def problems_of(rel, included, quoted):
    if not quoted:
        if included.split("/", 1)[0].startswith("SDL") and not rel.startswith("platform/sdl/"):
            return "SDL is included only under platform/sdl/"
        return None
    mine, theirs = layer_of(rel), layer_of(included)
    if mine is None or theirs is None:
        return None
    if mine == "platform" and theirs != "platform":
        return "platform/ knows nothing of the game and includes no game folder"
    if LAYERS.index(theirs) > LAYERS.index(mine):
        return f"{mine}/ comes before {theirs}/ and may not include it"
    if rel.startswith("board/model/") and included.startswith("board/") and not included.startswith("board/model/"):
        return "the rules (board/model/) include nothing of the board's view"
    return None


def main():
    problems = []
    used = set()
    for folder, _, files in os.walk(SRC):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, SRC).replace(os.sep, "/")
            with open(full, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(2)
                    why = problems_of(rel, included, m.group(1) == '"')
                    if not why:
                        continue
                    allowed = [k for k in ALLOWED if k[1] == included and rel.startswith(k[0])]
                    if allowed:
                        used.update(allowed)
                        continue
                    problems.append(f"src/{rel}:{number}: includes {included}: {why}")
    for stale in sorted(set(ALLOWED) - used):
        problems.append(f"tools/check_layers.py: allowed exception {stale[0]} -> {stale[1]} is no longer needed")
    if problems:
        print("\n".join(problems))
        return 1
    print("layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
