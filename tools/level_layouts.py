#!/usr/bin/env python3
"""Writes the level layouts of the dispenser: a cup and the walls around it.

Each layout is a few numbers below (the cup's bottom centre, the walls as centre lines from one
end to the other); this script turns them into the level objects: walls made of tiles with a 3D
box for the droplets (default layer) and a 2D box on the layer "Wall" for line drawing, and the
cup with its glass, liquid, trigger area, percentage text and colliders on the layer "Cup".

    tools/level_layouts.py              # writes assets/Resources/Level/Level<n>.json
    tools/level_layouts.py --node 1 P   # prints layout 1 as a scene node whose paths start with P

Coordinates are world units in the dispenser camera's view (7.5 x 13.34, centre at 0, 0); the
nozzles pour from y = 3.55 at x = -3.2 + 0.8 i.
"""

import json
import re
import math
import os
import sys

WALL_THICKNESS = 0.3
TILE_LENGTH = 0.5       # tiles are about this long along a wall
WALL_FRICTION = 0.1
CUP_CAPACITY = 100

# Glass of the cup, local to its bottom centre.
GLASS_INNER = 2.0       # inner width
GLASS_WALL = 0.08       # side wall thickness
GLASS_BASE = 0.12       # bottom thickness
GLASS_HEIGHT = 2.1      # bottom to rim
ABSORB_DEPTH = 0.12     # how far the absorbing bottom reaches below the glass's bottom
LABEL_BADGE = [1.6, 0.56]  # the dark pill behind the percentage ("100%" fits)

# layout number -> cup bottom centre, walls as (x1, y1, x2, y2)
LAYOUTS = {
    # A funnel over the cup: every nozzle but the last pours in straight.
    1: {
        "cup": (0.0, -5.8),
        "walls": [
            (-3.9, 0.8, -0.85, -2.55),
            (2.85, 0.2, 0.85, -2.55),
        ],
    },
    # A roof over a cup on the left sheds to the right: a line under its edge leads back.
    2: {
        "cup": (-2.2, -5.8),
        "walls": [
            (-3.9, -1.4, -0.5, -2.6),
        ],
    },
    # The same, mirrored, with the roof higher.
    3: {
        "cup": (2.2, -5.8),
        "walls": [
            (3.9, -0.6, 0.6, -2.2),
        ],
    },
    # A tent over a centred cup sheds to both sides. Its ends stand high enough over the cup for
    # a line back under them with room for an ice cube, steep enough that cubes slide on it.
    4: {
        "cup": (0.0, -5.8),
        "walls": [
            (-2.3, -2.2, 0.0, -1.0),
            (0.0, -1.0, 2.3, -2.2),
        ],
    },
    # A long slope carries everything to the right; a post keeps the floor away from the cup.
    5: {
        "cup": (-2.4, -5.8),
        "walls": [
            (-3.9, 1.4, 1.0, -1.2),
            (-0.7, -5.9, -0.7, -3.1),
        ],
    },
    # The same, mirrored.
    6: {
        "cup": (2.4, -5.8),
        "walls": [
            (3.9, 1.4, -1.0, -1.2),
            (0.7, -5.9, 0.7, -3.1),
        ],
    },
    # Two shelves send the stream left and then right, past a post beside the cup.
    7: {
        "cup": (2.6, -5.8),
        "walls": [
            (3.9, 1.0, -1.0, -0.4),
            (-2.5, -2.0, 0.8, -3.0),
            (1.2, -5.9, 1.2, -3.5),
        ],
    },
    # A cup raised on a shelf, under a roof that sheds to the right.
    8: {
        "cup": (-0.2, -3.0),
        "walls": [
            (-1.5, -3.12, 1.1, -3.12),
            (-3.9, 1.6, 1.6, 0.2),
        ],
    },
    # The same, mirrored.
    9: {
        "cup": (0.2, -3.0),
        "walls": [
            (-1.1, -3.12, 1.5, -3.12),
            (3.9, 1.6, -1.6, 0.2),
        ],
    },
    # A flat roof over a cup between two posts: the spill falls outside the posts.
    10: {
        "cup": (0.0, -5.8),
        "walls": [
            (-1.8, -1.5, 1.8, -1.5),
            (-1.5, -5.9, -1.5, -2.6),
            (1.5, -5.9, 1.5, -2.6),
        ],
    },
    # One long roof from the far left, a cup in the far corner behind a post: a long line back.
    # Ice cubes stay on a line flatter than about 0.4, and pass under a wall only with room for
    # a cube: the roof's low end is high enough over the post for such a line back.
    11: {
        "cup": (-2.6, -5.8),
        "walls": [
            (-3.9, 1.0, 2.4, -0.6),
            (-1.0, -5.9, -1.0, -3.2),
        ],
    },
}


def r(v):
    return round(v, 4)


def wall_node(index, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    length = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, dx))
    # Tiles run along the wall's local x; the angle is kept in -90..90 so that they stand upright.
    if angle > 90:
        angle -= 180
    elif angle < -90:
        angle += 180
    count = max(1, round(length / TILE_LENGTH))
    tile = length / count
    tiles = []
    for i in range(count):
        tiles.append({
            "name": "Tile%d" % i,
            "transform": {"position": [r(-length / 2 + tile * (i + 0.5)), 0, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": "Level/WallTile",
                            "size": [r(tile), WALL_THICKNESS], "sortingOrder": 0}],
        })
    return {
        "name": "Wall%d" % index,
        "layer": "Wall",
        "transform": {"position": [r((x1 + x2) / 2), r((y1 + y2) / 2), 0], "rotation": [0, 0, r(angle)]},
        "components": [{"type": "BoxCollider2D", "size": [r(length), WALL_THICKNESS]}],
        "children": [
            {"name": "Solid",
             "components": [{"type": "BoxCollider", "size": [r(length), WALL_THICKNESS, 1],
                             "friction": WALL_FRICTION}]},
        ] + tiles,
    }


def cup_node(x, y, prefix):
    outer = GLASS_INNER + 2 * GLASS_WALL
    side_x = GLASS_INNER / 2 + GLASS_WALL / 2
    liquid_h = GLASS_HEIGHT - GLASS_BASE - 0.05
    side = lambda name, sx: {
        "name": name,
        "layer": "Cup",
        # Down to the bottom of the absorbing box, so that droplets rolling on the floor outside
        # meet glass, not the box.
        "transform": {"position": [r(sx), r((GLASS_HEIGHT - ABSORB_DEPTH) / 2), 0]},
        "components": [
            {"type": "BoxCollider", "size": [GLASS_WALL, r(GLASS_HEIGHT + ABSORB_DEPTH), 1], "friction": WALL_FRICTION},
            {"type": "BoxCollider2D", "size": [GLASS_WALL, r(GLASS_HEIGHT + ABSORB_DEPTH)]},
        ],
    }
    return {
        "name": "Cup",
        "layer": "Cup",
        "transform": {"position": [x, y, 0]},
        "components": [
            {"type": "Cup", "maxNumber": CUP_CAPACITY, "text": prefix + "Cup/Percent",
             "liquidVolume": prefix + "Cup/Liquid", "triggerArea": prefix + "Cup/TriggerArea"},
            # The bottom absorbs: it reaches down below the glass so that a fast ghost cannot
            # pass it within one physics step, and it lies between the side walls so that only
            # what is inside the glass reaches it.
            {"type": "BoxCollider", "center": [0, 0, 0], "size": [GLASS_INNER, 2 * ABSORB_DEPTH, 1],
             "friction": WALL_FRICTION},
            {"type": "BoxCollider2D", "offset": [0, r(GLASS_BASE / 2)], "size": [r(outer), GLASS_BASE]},
        ],
        "children": [
            side("GlassLeft", -side_x),
            side("GlassRight", side_x),
            {"name": "Liquid", "transform": {"position": [0, r(GLASS_BASE + liquid_h / 2), 0]},
             "components": [{"type": "LiquidContainer", "size": [GLASS_INNER, r(liquid_h)],
                             "surfaceThickness": 0.05, "sortingOrder": 20}]},
            {"name": "TriggerArea", "transform": {"position": [0, GLASS_BASE, 0], "scale": [1, 0.1, 1]},
             "children": [{"name": "Bubbles", "transform": {"position": [0, r(liquid_h / 2), 0]},
                           "components": [{"type": "SpriteRenderer", "sprite": "Cup/Bubbles",
                                           "size": [r(GLASS_INNER - 0.2), r(liquid_h)], "sortingOrder": 21}]}]},
            # The pale inside, behind the falling stream (the liquid displays draw at 10) and the liquid.
            {"name": "GlassBack", "transform": {"position": [0, r(GLASS_HEIGHT / 2), 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "Cup/GlassBack",
                             "size": [r(outer + 0.08), r(GLASS_HEIGHT + 0.1)], "sortingOrder": 5}]},
            {"name": "Glass", "transform": {"position": [0, r(GLASS_HEIGHT / 2), 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "Cup/Glass",
                             "size": [r(outer + 0.08), r(GLASS_HEIGHT + 0.1)], "sortingOrder": 25}]},
            {"name": "Percent", "transform": {"position": [0, r(GLASS_HEIGHT * 0.45), 0]},
             "components": [{"type": "TextMesh", "text": "0%", "fontSize": 50, "characterSize": 0.1,
                             "anchor": 4, "alignment": 1, "bold": True, "color": [1, 1, 1, 0.95],
                             "sortingOrder": 30}],
             "children": [{"name": "Badge",
                           "components": [{"type": "SpriteRenderer", "sprite": "Cup/LabelBadge",
                                           "size": LABEL_BADGE, "sortingOrder": 29}]}]},
        ],
    }


def layout_children(n, prefix):
    layout = LAYOUTS[n]
    walls = [wall_node(i + 1, *w) for i, w in enumerate(layout["walls"])]
    return [cup_node(*layout["cup"], prefix), {"name": "Walls", "children": walls}]


def level_template(n):
    return {"name": "Level%d" % n, "components": [{"type": "LevelBehaviour", "cup": "Cup"}],
            "children": layout_children(n, "")}


def dumps(node):
    """JSON with one node or list of plain values per line, as the hand-written files read."""
    text = json.dumps(node, indent=1)
    # Lists of numbers on one line.
    return re.sub(r"\[\s*([-0-9.eE,\s]+?)\s*\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)


def main(argv):
    if len(argv) == 4 and argv[1] == "--node":
        n = int(argv[2])
        prefix = argv[3]
        node = {"name": "Level", "components": [{"type": "LevelBehaviour", "cup": prefix + "Cup"}],
                "children": layout_children(n, prefix)}
        print(dumps(node))
        return 0
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Level")
    os.makedirs(root, exist_ok=True)
    for n in sorted(LAYOUTS):
        with open(os.path.join(root, "Level%d.json" % n), "w") as f:
            f.write(dumps(level_template(n)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
