#!/usr/bin/env python3
"""Writes the nine customer templates (assets/Resources/Customer/Customer1..9.json) and their
shared animation set (Customer/CustomerAnimations.json).

Every customer is the same rig of sprite parts (legs, torso, neck, head, hair, three faces, two
arms with upper arm, forearm and hand); the looks differ by which part sprites are used and by the
tints of skin, hair, clothes and trousers (the part sprites are drawn in greys for tinting).
The customer faces its local +z; parts nearer the viewer of a customer facing the camera carry a
larger local z, which is what orders them when the renderers are sorted by distance.

Run from the repository root after changing the looks or the rig:  python3 tools/make_customers.py
"""

import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Customer")
LAYER = "FrontDesk"
PARTS = "Customer/Parts/"

# Rig numbers (world units, the customer's feet at the origin).
HIP_Y = 0.86
LEG = (0.14, 0.86)
SHOULDER = (0.2, 0.56)
UPPER_ARM = 0.29
FOREARM = 0.29
HEAD_PIVOT_Y = 0.66

# Poses of the right arm (the one that takes the drink): degrees about the local z axis.
IDLE_SHOULDER_R, IDLE_ELBOW_R = 15.0, -70.0
DRINK_SHOULDER_R, DRINK_ELBOW_R = 60.0, -200.0

# The drink is parented to the grip with this local rotation when it is handed over; the grip
# turns it back so that the drink stands upright in the hand's idle pose.
DRINK_LOCAL_EULER = (-71.126, 148.731, 9.083)


def quat_axis(deg, axis):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by + ay * bw + az * bx - ax * bz,
            aw * bz + az * bw + ax * by - ay * bx,
            aw * bw - ax * bx - ay * by - az * bz)


def quat_euler(x, y, z):
    # The engine's order: z, then x, then y.
    return quat_mul(quat_mul(quat_axis(y, (0, 1, 0)), quat_axis(x, (1, 0, 0))), quat_axis(z, (0, 0, 1)))


def quat_inverse(q):
    return (-q[0], -q[1], -q[2], q[3])


def grip_rotation():
    chain = quat_euler(0, 0, IDLE_SHOULDER_R + IDLE_ELBOW_R)
    q = quat_mul(quat_inverse(chain), quat_inverse(quat_euler(*DRINK_LOCAL_EULER)))
    return [round(c, 6) for c in q]


def node(name, position=(0, 0, 0), components=None, children=None, active=True, rotation=None, scale=None):
    n = {"name": name, "layer": LAYER}
    if not active:
        n["active"] = False
    t = {"position": [round(v, 4) for v in position]}
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    n["transform"] = t
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite(path, size, color=None):
    c = {"type": "SpriteRenderer", "sprite": PARTS + path, "size": [round(size[0], 4), round(size[1], 4)]}
    if color is not None:
        c["color"] = color
    return [c]


def hexcolor(h):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [1]


# Sprite sizes (SVG pixels / 200).
def px(w, h):
    return (w / 200, h / 200)


TORSOS = {
    "Tee": ("Torso_Tee", px(92, 124)),
    "Hoodie": ("Torso_Hoodie", px(92, 124)),
    "Dress": ("Torso_Dress", px(104, 170)),
}
HAIR_FRONT = {
    "Short": ("HairFront_Short", px(74, 46), 0.24),
    "Spiky": ("HairFront_Spiky", px(78, 52), 0.26),
    "Bangs": ("HairFront_Bangs", px(76, 52), 0.23),
    "Curly": ("HairFront_Curly", px(96, 60), 0.25),
    "Cap": ("HairFront_Cap", px(84, 50), 0.255),
}
HAIR_BACK = {
    "Short": ("HairBack_Short", px(72, 66), 0.185),
    "Long": ("HairBack_Long", px(88, 120), 0.05),
    "Bun": ("HairBack_Bun", px(80, 90), 0.205),
    "Bob": ("HairBack_Bob", px(90, 90), 0.125),
}

# The nine looks.
LOOKS = [
    dict(skin="#ffe0c8", hair="#6b3e22", cloth="#e8474f", pants="#3f5f9f", torso="Tee", front="Short", back="Short", face="A"),
    dict(skin="#ffe4d0", hair="#f2c94c", cloth="#3fb67a", pants="#3b3b4f", torso="Hoodie", front="Bangs", back="Long", face="B"),
    dict(skin="#e0a97e", hair="#2a1d18", cloth="#9b59d0", pants="#3a2f4a", torso="Dress", front="Bangs", back="Bun", face="B"),
    dict(skin="#ffe0c8", hair="#ff7f2a", cloth="#ffd23f", pants="#7a5236", torso="Tee", front="Spiky", back="Short", face="A", extra=["Glasses"]),
    dict(skin="#8d5a3b", hair="#1f1614", cloth="#23a6b8", pants="#6b6f7a", torso="Hoodie", front="Curly", back="Short", face="A"),
    dict(skin="#f6d2b6", hair="#ff8fb8", cloth="#fff4e0", pants="#2c3e6b", torso="Tee", front="Bangs", back="Bob", face="B"),
    dict(skin="#d39a70", hair="#3a2a20", cloth="#ff8c3a", pants="#2a2a30", torso="Hoodie", front="Cap", back="Short", face="A", extra=["Beard"], cap="#2f6fe0"),
    dict(skin="#ffdcc4", hair="#b8b8c0", cloth="#8a5a3a", pants="#c2ab7a", torso="Tee", front="Short", back="Short", face="A", extra=["Glasses", "Mustache"]),
    dict(skin="#7a4a30", hair="#3b2416", cloth="#d8304a", pants="#2a1f2a", torso="Dress", front="Bangs", back="Long", face="B"),
]


def arm(name, side, look):
    x = SHOULDER[0] * side
    sleeve = hexcolor(look["cloth"])
    skin = hexcolor(look["skin"])
    forearm_color = sleeve if look["torso"] == "Hoodie" else skin
    hand_children = [node("Grip", rotation=grip_rotation())] if side > 0 else None
    return node(name, (x, SHOULDER[1], 0), children=[
        node("UpperArm", (0, -UPPER_ARM / 2, 0.02), sprite("UpperArm", (0.11, UPPER_ARM + 0.02), sleeve)),
        node("Elbow", (0, -UPPER_ARM, 0), children=[
            node("Forearm", (0, -FOREARM / 2 + 0.01, 0.06), sprite("Forearm", (0.09, FOREARM), forearm_color)),
            node("Hand", (0, -FOREARM, 0.08), sprite("Hand", (0.11, 0.12), skin), children=hand_children),
        ]),
    ])


def head(look):
    skin = hexcolor(look["skin"])
    hair = hexcolor(look["hair"])
    back_sprite, back_size, back_y = HAIR_BACK[look["back"]]
    front_sprite, front_size, front_y = HAIR_FRONT[look["front"]]
    front_color = hexcolor(look["cap"]) if look.get("cap") else hair
    face = look["face"]
    children = [
        node("HairBack", (0, back_y, -0.06), sprite(back_sprite, back_size, hair)),
        node("Skin", (0, 0.16, -0.01), sprite("Head", px(70, 72), skin)),
        node("FaceNormal", (0, 0.12, 0.04), sprite("Face%s_Normal" % face, px(56, 44))),
        node("FaceHappy", (0, 0.12, 0.04), sprite("Face%s_Happy" % face, px(56, 44)), active=False),
        node("FaceAngry", (0, 0.12, 0.04), sprite("Face%s_Angry" % face, px(56, 44)), active=False),
    ]
    for extra in look.get("extra", []):
        if extra == "Glasses":
            children.append(node("Glasses", (0, 0.152, 0.065), sprite("Glasses", px(62, 20))))
        elif extra == "Beard":
            children.append(node("Beard", (0, 0.05, 0.045), sprite("Beard", px(60, 40), hair)))
        elif extra == "Mustache":
            children.append(node("Mustache", (0, 0.088, 0.05), sprite("Mustache", px(34, 12), hair)))
    children.append(node("HairFront", (0, front_y, 0.055), sprite(front_sprite, front_size, front_color)))
    return node("Head", (0, HEAD_PIVOT_Y, 0.01), children=children)


def customer(index, look):
    torso_sprite, torso_size = TORSOS[look["torso"]]
    torso_y = 0.62 - torso_size[1] / 2
    pants = hexcolor(look["pants"])
    legs = []
    for name, side in (("LegL", -1), ("LegR", 1)):
        legs.append(node(name, (0.075 * side, HIP_Y, 0), children=[
            node("Sprite", (0, -LEG[1] / 2, 0), sprite("Leg", LEG, pants))]))
    body = node("Body", (0, HIP_Y, 0), children=[
        node("Neck", (0, 0.6, -0.04), sprite("Neck", px(24, 26), hexcolor(look["skin"]))),
        node("Torso", (0, torso_y, 0), sprite(torso_sprite, torso_size, hexcolor(look["cloth"]))),
        head(look),
        arm("ArmL", -1, look),
        arm("ArmR", 1, look),
    ])
    root = {
        "name": "Customer%d" % index,
        "layer": LAYER,
        "components": [
            {"type": "Customer", "animator": "#Animator", "hand": "Body/ArmR/Elbow/Hand/Grip",
             "normalFace": "Body/Head/FaceNormal", "happyFace": "Body/Head/FaceHappy",
             "angerFace": "Body/Head/FaceAngry"},
            {"type": "Animator", "controller": "Customer/CustomerAnimations"},
        ],
        "children": legs + [body],
    }
    return root


def keys(*pairs):
    return [[t] + list(v) for t, v in pairs]


def rz(deg):
    return (0, 0, deg)


def animations():
    idle = {"name": "Idle", "length": 2.4, "loop": True, "tracks": [
        {"part": "Body", "position": keys((0, (0, HIP_Y, 0)), (1.2, (0, HIP_Y + 0.012, 0)), (2.4, (0, HIP_Y, 0))),
         "rotation": keys((0, rz(0)), (2.4, rz(0)))},
        {"part": "Body/Head", "rotation": keys((0, rz(0)), (0.6, rz(3)), (1.8, rz(-3)), (2.4, rz(0)))},
        {"part": "Body/ArmL", "rotation": keys((0, rz(-4)), (1.2, rz(-7)), (2.4, rz(-4)))},
        {"part": "Body/ArmL/Elbow", "rotation": keys((0, rz(4)), (2.4, rz(4)))},
        {"part": "Body/ArmR", "rotation": keys((0, rz(IDLE_SHOULDER_R)), (1.2, rz(IDLE_SHOULDER_R + 3)), (2.4, rz(IDLE_SHOULDER_R)))},
        {"part": "Body/ArmR/Elbow", "rotation": keys((0, rz(IDLE_ELBOW_R)), (2.4, rz(IDLE_ELBOW_R)))},
        {"part": "LegL", "rotation": keys((0, rz(0)), (2.4, rz(0)))},
        {"part": "LegR", "rotation": keys((0, rz(0)), (2.4, rz(0)))},
    ]}
    step = 0.32
    walk = {"name": "Walk", "length": 2 * step, "loop": True, "tracks": [
        {"part": "Body", "position": keys((0, (0, HIP_Y, 0)), (step / 2, (0, HIP_Y + 0.035, 0)), (step, (0, HIP_Y, 0)),
                                          (1.5 * step, (0, HIP_Y + 0.035, 0)), (2 * step, (0, HIP_Y, 0))),
         "rotation": keys((0, rz(3)), (step, rz(-3)), (2 * step, rz(3)))},
        {"part": "Body/Head", "rotation": keys((0, rz(-2)), (step, rz(2)), (2 * step, rz(-2)))},
        {"part": "LegL", "rotation": keys((0, rz(14)), (step, rz(-14)), (2 * step, rz(14)))},
        {"part": "LegR", "rotation": keys((0, rz(-14)), (step, rz(14)), (2 * step, rz(-14)))},
        {"part": "Body/ArmL", "rotation": keys((0, rz(-18)), (step, rz(10)), (2 * step, rz(-18)))},
        {"part": "Body/ArmL/Elbow", "rotation": keys((0, rz(8)), (2 * step, rz(8)))},
        {"part": "Body/ArmR", "rotation": keys((0, rz(-10)), (step, rz(18)), (2 * step, rz(-10)))},
        {"part": "Body/ArmR/Elbow", "rotation": keys((0, rz(-8)), (2 * step, rz(-8)))},
    ]}
    drink = {"name": "Drink", "length": 2.0, "loop": False, "tracks": [
        {"part": "Body/ArmR", "rotation": keys((0, rz(IDLE_SHOULDER_R)), (0.45, rz(DRINK_SHOULDER_R)),
                                              (1.5, rz(DRINK_SHOULDER_R)), (2.0, rz(IDLE_SHOULDER_R)))},
        {"part": "Body/ArmR/Elbow", "rotation": keys((0, rz(IDLE_ELBOW_R)), (0.45, rz(DRINK_ELBOW_R)),
                                                    (1.5, rz(DRINK_ELBOW_R)), (2.0, rz(IDLE_ELBOW_R)))},
        {"part": "Body/Head", "rotation": keys((0, rz(0)), (0.45, rz(-10)), (1.5, rz(-10)), (2.0, rz(0)))},
        {"part": "Body", "position": keys((0, (0, HIP_Y, 0)), (0.45, (0, HIP_Y + 0.01, 0)), (2.0, (0, HIP_Y, 0))),
         "rotation": keys((0, rz(0)), (0.45, rz(-3)), (1.5, rz(-3)), (2.0, rz(0)))},
        {"part": "Body/ArmL", "rotation": keys((0, rz(-4)), (2.0, rz(-4)))},
        {"part": "Body/ArmL/Elbow", "rotation": keys((0, rz(4)), (2.0, rz(4)))},
        {"part": "LegL", "rotation": keys((0, rz(0)), (2.0, rz(0)))},
        {"part": "LegR", "rotation": keys((0, rz(0)), (2.0, rz(0)))},
    ]}
    return {"default": "Idle", "states": [idle, walk, drink]}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for i, look in enumerate(LOOKS, start=1):
        write(os.path.join(ROOT, "Customer%d.json" % i), customer(i, look))
    write(os.path.join(ROOT, "CustomerAnimations.json"), animations())


if __name__ == "__main__":
    main()
