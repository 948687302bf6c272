#!/usr/bin/env python3
"""Fails when a source file includes against the order of the layers and of their folders.

    tools/check_includes.py            # checks the tree this script belongs to
    tools/check_includes.py --root DIR # checks another checkout

The order is written once, in the tables below; platform/README.md and framework/README.md state
the same order line (the one `--print` shows), and the check fails when they do not.

Each offending include is printed as `file:line: folder A may not include folder B`; the exit
status is 1 when there is one (or a README disagrees), 0 when the tree holds the order.
"""

import argparse
import os
import re
import sys

# The layers, lowest first. Code in a layer may include its own layer and the layers on earlier
# rows; layers on one row may not include each other.
LAYERS = [
    ["platform"],
    ["framework"],
    ["services"],
    ["game"],
    ["app"],
]
# Folders that may include every layer and that no layer may include.
FREE = ["tests", "bench", "tools", "fuzz"]

# The folders inside a layer, lowest first, with the same rule: a folder may include itself and
# the folders on earlier rows. "" stands for the files at the top of the layer's own folder.
# A layer without a table here (game/) orders nothing inside itself.
FOLDERS = {
    "platform": [
        ["core"],
        ["math"],
        ["log"],
        ["input", "random", "res", "store", "time"],
        ["scene"],
        ["anim", "audio", "physics", "render", "services", "tween"],
        ["ui"],
        ["app"],
    ],
    "framework": [
        ["util"],
        ["core"],
        ["res"],
        ["audio", "pool"],
        ["ui"],
        [""],
    ],
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def rank_table(rows):
    return {name: i for i, row in enumerate(rows) for name in row}


LAYER_RANK = rank_table(LAYERS)
FOLDER_RANK = {layer: rank_table(rows) for layer, rows in FOLDERS.items()}


def order_line(layer):
    """The order of a layer's folders as its README states it."""
    rows = [[name + "/" if name else "(" + layer + "/ itself)" for name in row]
            for row in FOLDERS[layer]]
    return " < ".join(", ".join(row) for row in rows)


def unit_of(path):
    """(layer, folder) of a path relative to the root, e.g. ("platform", "scene"); the folder is
    "" for a file at the top of its layer and None for a layer without a folder table."""
    parts = path.split("/")
    layer = parts[0]
    if layer not in FOLDER_RANK:
        return layer, None
    return layer, parts[1] if len(parts) > 2 else ""


def unit_name(unit):
    layer, folder = unit
    return layer + "/" + folder if folder else layer


def allowed(source, target):
    """True when `source` may include `target` (both (layer, folder))."""
    (slayer, sfolder), (tlayer, tfolder) = source, target
    if slayer in FREE:
        return True
    if tlayer in FREE:
        return False
    if slayer != tlayer:
        return LAYER_RANK[tlayer] < LAYER_RANK[slayer]
    if sfolder is None or sfolder == tfolder:
        return True
    ranks = FOLDER_RANK[slayer]
    return sfolder in ranks and tfolder in ranks and ranks[tfolder] < ranks[sfolder]


def unlisted(source, target):
    """A note on the folders of an include that the order does not list yet ("" when none)."""
    layer = source[0]
    missing = [unit_name(u) for u in (source, target)
               if u[0] == layer and u[1] is not None and u[1] not in FOLDER_RANK[layer]]
    return " (%s not in the order of tools/check_includes.py)" % " and ".join(missing) if missing else ""


def resolve(root, including, name):
    """The path (relative to the root) that an include names inside the project, or None for a
    header from elsewhere (the standard library, SDL, ...)."""
    def in_project(path):
        first = path.split("/")[0]
        return first in LAYER_RANK or first in FREE

    if in_project(name):
        return name
    # A path relative to the including file, when such a file is there.
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name)).replace(os.sep, "/")
    return beside if in_project(beside) and os.path.isfile(os.path.join(root, beside)) else None


def source_files(root):
    for top in list(LAYER_RANK):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/")


def check_tree(root):
    """Lines naming each offending include, in file order."""
    problems = []
    for path in source_files(root):
        source = unit_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                target_path = m and resolve(root, path, m.group(1))
                if not target_path:
                    continue
                target = unit_of(target_path)
                if not allowed(source, target):
                    problems.append("%s:%d: %s may not include %s%s" % (
                        path, number, unit_name(source), unit_name(target), unlisted(source, target)))
    return problems


def check_readmes(root):
    problems = []
    for layer in FOLDERS:
        readme = os.path.join(layer, "README.md")
        try:
            with open(os.path.join(root, readme), encoding="utf-8") as f:
                text = f.read()
        except OSError:
            text = ""
        if order_line(layer) not in text:
            problems.append("%s: does not state the order of tools/check_includes.py: %s" %
                            (readme, order_line(layer)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here),
                        help="the checkout to check (default: the one holding this script)")
    parser.add_argument("--print", action="store_true",
                        help="print the order lines of the READMEs and stop")
    args = parser.parse_args()
    if args.print:
        for layer in FOLDERS:
            print("%s/: %s" % (layer, order_line(layer)))
        return 0
    problems = check_tree(args.root) + check_readmes(args.root)
    for p in problems:
        print(p)
    if problems:
        print("check_includes: %d problem(s); the order is in tools/check_includes.py" % len(problems),
              file=sys.stderr)
        return 1
    print("check_includes: every include follows the order of the layers and their folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
