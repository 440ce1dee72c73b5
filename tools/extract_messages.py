#!/usr/bin/env python3
"""Collects every player-facing English text into po/blockpuzzle.pot and brings each
translation (po/<language>.po) up to date with it.

The texts come from two places: the code's Tr("...") and N_("...") calls (read by xgettext)
and the "text" / "placeholder" values of the Text and TextField components in the layouts
under assets/ (texts without a letter, such as "+0" or "600", are left out). Run it after
adding or changing a text, then translate what msgmerge marks new or fuzzy in each .po.

    tools/extract_messages.py           writes the template and updates the translations
    tools/extract_messages.py --check   exits 1 when the template is out of date or a
                                        translation misses a text (CI runs it)
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
PO = os.path.join(REPO, "po")
TEMPLATE = os.path.join(PO, "blockpuzzle.pot")
HEADER = '''msgid ""
msgstr ""
"Project-Id-Version: blockpuzzle\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"

'''


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def layout_texts():
    found = {}  # text -> layout files

    def walk(node, where):
        if isinstance(node, dict):
            for c in node.get("components", []) or []:
                if isinstance(c, dict) and c.get("type") in ("Text", "TextField"):
                    for key in ("text", "placeholder"):
                        v = c.get(key)
                        if isinstance(v, str) and re.search(r"[A-Za-z]", v):
                            found.setdefault(v, set()).add(where)
            for v in node.values():
                walk(v, where)
        elif isinstance(node, list):
            for v in node:
                walk(v, where)

    for path in sorted(glob.glob(os.path.join(REPO, "assets", "**", "*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f), os.path.relpath(path, REPO))
    return found


def code_template(folder):
    sources = sorted(os.path.relpath(p, REPO) for p in glob.glob(os.path.join(REPO, "src", "**", "*.*"), recursive=True)
                     if p.endswith((".cpp", ".h")))
    out = os.path.join(folder, "code.pot")
    subprocess.run(["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword=Tr", "--keyword=N_",
                    "--omit-header", "--sort-by-file", "--no-wrap", "-o", out] + sources, cwd=REPO, check=True)
    return out if os.path.exists(out) else None


def write_template(path):
    with tempfile.TemporaryDirectory() as tmp:
        layouts = os.path.join(tmp, "layouts.pot")
        with open(layouts, "w", encoding="utf-8") as f:
            f.write(HEADER)
            for text, wheres in sorted(layout_texts().items()):
                f.write("#: " + " ".join(sorted(wheres)) + "\n")
                f.write("msgid " + quote(text) + '\nmsgstr ""\n\n')
        parts = [layouts]
        code = code_template(tmp)
        if code:
            parts.append(code)
        merged = os.path.join(tmp, "all.pot")
        subprocess.run(["msgcat", "--use-first", "--sort-output", "--no-wrap", "--no-location", "-o", merged] + parts,
                       check=True)
        with open(merged, encoding="utf-8") as f:
            body = f.read()
    # One header of our own, without dates, so that the file changes only with its texts.
    body = body.split("\n\n", 1)[1] if body.startswith('msgid ""') else body
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEADER + body.lstrip("\n"))


def translations():
    return sorted(glob.glob(os.path.join(PO, "*.po")))


def check():
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "blockpuzzle.pot")
        write_template(fresh)
        with open(fresh, encoding="utf-8") as a, open(TEMPLATE, encoding="utf-8") as b:
            if a.read() != b.read():
                print("extract_messages: po/blockpuzzle.pot is out of date: run tools/extract_messages.py")
                ok = False
    for po in translations():
        stats = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, po], capture_output=True,
                               text=True)
        line = (stats.stderr or stats.stdout).strip()
        if stats.returncode != 0 or "untranslated" in line or "fuzzy" in line:
            print(f"extract_messages: {os.path.relpath(po, REPO)}: {line}")
            ok = False
        with tempfile.TemporaryDirectory() as tmp:
            merged = os.path.join(tmp, "merged.po")
            subprocess.run(["msgmerge", "--quiet", "--no-fuzzy-matching", "-o", merged, po, TEMPLATE], check=True)
            stats = subprocess.run(["msgfmt", "--statistics", "-o", os.devnull, merged], capture_output=True, text=True)
            line = (stats.stderr or stats.stdout).strip()
            if "untranslated" in line:
                print(f"extract_messages: {os.path.relpath(po, REPO)} lacks texts of the template: {line}")
                ok = False
    print("message catalogues: ok" if ok else "message catalogues: out of date")
    return 0 if ok else 1


def main():
    if "--check" in sys.argv[1:]:
        return check()
    os.makedirs(PO, exist_ok=True)
    write_template(TEMPLATE)
    for po in translations():
        subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", "--sort-output", po, TEMPLATE],
                       check=True)
    print(f"extract_messages: {os.path.relpath(TEMPLATE, REPO)} and {len(translations())} translation(s) written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
