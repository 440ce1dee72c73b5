"""Writing the files the generators make, and finding where they go.

Every generated layout carries a "generatedBy" key naming the script that wrote it, so a
reader can tell a generated screen from a hand-written one (GameOver.json has no such key)
and knows which script to change. tools/check_generated.py runs the generators with
`--out DIR` and compares what they write with the files in the tree.
"""
import json
import os
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def out_root():
    """The folder the generated files go below: the repository, or the folder given as
    `--out DIR` on the generator's command line."""
    args = sys.argv[1:]
    if "--out" in args:
        i = args.index("--out")
        if i + 1 >= len(args):
            sys.exit("--out needs a folder")
        return os.path.abspath(args[i + 1])
    return REPO


def path(*parts):
    """Where a generated file goes, e.g. path("assets", "UIScreens", "Shop.json")."""
    return os.path.join(out_root(), *parts)


def generator():
    """The running generator, as it is named in "generatedBy": tools/<script>.py."""
    return "tools/" + os.path.basename(sys.modules["__main__"].__file__)


def write_text(target, text):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


def write_layout(target, doc):
    """Writes a layout document with "generatedBy" as its first key."""
    stamped = {"generatedBy": generator(), **{k: v for k, v in doc.items() if k != "generatedBy"}}
    write_text(target, json.dumps(stamped, indent=1, ensure_ascii=False) + "\n")


def screen(name, doc):
    """Writes a finished screen layout as assets/UIScreens/<name>.json."""
    write_layout(path("assets", "UIScreens", name + ".json"), doc)
