#!/usr/bin/env python3
"""Writes the game panel's templates and art:

  UI/GamePanel.json                  the panel (front-desk area with the order and Start; dispenser
                                     area with the order, Done and Restart)
  UIPart/ShowNeedDrinkNumberItem.json one order row (icon and text)
  UIPart/Art/*.svg                   cards, buttons and small icons of the panel
  DrinkIcon/{kind}.svg               a can per drink kind: its colour AND its own white symbol, so
                                     that kinds of similar colour stay apart for colour-blind players
  DrinkIcon/True.svg, False.svg      the ice wish: a green tick or a red cross
  DrinkIcon/Symbol/{kind}.svg        the kind's symbol alone, for the outlets' knobs (Ice included)
  Emojis/Success.json, Fail.json     the world-space emojis over the desk (art in Emojis/Art)

The numbers the panel's code sets (row positions, background sizes, font sizes) are the code's;
this script only places what the code leaves alone, so that the rows land inside the cards.

Run from the repository root after changing the layout:  python3 tools/make_game_panel.py
"""

import json
import os

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources")

# Drink kinds in value order with the outlet colours of the dispenser and a symbol each.
KINDS = [
    ("CocaCola", "#52240f", "disc"),
    ("CocaColaLight", "#9e5c2e", "ring"),
    ("Fanta", "#ff8c10", "triangle"),
    ("Sprite", "#9ee680", "diamond"),
    ("Sinkist", "#ffc72e", "star"),
    ("Onanpai", "#ff947a", "heart"),
    ("RedBull", "#d11a33", "bolt"),
    ("UalleLight", "#ad85f2", "moon"),
]

INK = [0.23, 0.16, 0.12, 1]  # dark brown text on the cards


def write(relative, text):
    path = os.path.join(RES, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_json(relative, data):
    write(relative, json.dumps(data, indent=1) + "\n")


# ---- SVG art -----------------------------------------------------------------------------------

SYMBOLS = {
    "disc": '<circle cx="32" cy="44" r="9" fill="#ffffff"/>',
    "ring": '<circle cx="32" cy="44" r="8" fill="none" stroke="#ffffff" stroke-width="4"/>',
    "triangle": '<path d="M32 34 L42 52 H22 Z" fill="#ffffff"/>',
    "diamond": '<path d="M32 33 L42 44 L32 55 L22 44 Z" fill="#ffffff"/>',
    "star": '<path d="M32 33 L35 40.5 L43 41 L37 46 L39 54 L32 49.5 L25 54 L27 46 L21 41 L29 40.5 Z" fill="#ffffff"/>',
    "heart": '<path d="M32 54 L23 45 C19 40 24 33 29 36 L32 39 L35 36 C40 33 45 40 41 45 Z" fill="#ffffff"/>',
    "bolt": '<path d="M35 32 L24 46 H31 L28 56 L40 41 H33 Z" fill="#ffffff"/>',
    "moon": '<path d="M36 34 A10 10 0 1 0 40 50 A8 8 0 1 1 36 34 Z" fill="#ffffff"/>',
}


def can_svg(color, symbol):
    """A drink can, 64 x 64: rim, a body in the kind's own colour (the outlet's) with a shine, and
    the kind's white symbol on a darker disc."""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <ellipse cx="32" cy="60" rx="17" ry="3" fill="#000000" opacity="0.18"/>
  <path d="M17 12 Q17 8 21 8 H43 Q47 8 47 12 V56 Q47 60 43 60 H21 Q17 60 17 56 Z" fill="{color}" stroke="#3b2a20" stroke-width="2"/>
  <rect x="20" y="11" width="5" height="46" rx="2.5" fill="#ffffff" opacity="0.35"/>
  <path d="M19 6 Q19 3 23 3 H41 Q45 3 45 6 V9 H19 Z" fill="#d8dde3" stroke="#3b2a20" stroke-width="1.5"/>
  <circle cx="32" cy="44" r="13" fill="#000000" opacity="0.22"/>
  {SYMBOLS[symbol]}
</svg>
"""


TICK = """<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <circle cx="24" cy="25" r="21" fill="#1d7a3a" opacity="0.35"/>
  <circle cx="24" cy="23" r="21" fill="#35c15c" stroke="#ffffff" stroke-width="3"/>
  <path d="M13 24 L21 32 L36 15" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""

CROSS = """<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <circle cx="24" cy="25" r="21" fill="#8a1a1a" opacity="0.35"/>
  <circle cx="24" cy="23" r="21" fill="#ef4a4a" stroke="#ffffff" stroke-width="3"/>
  <path d="M15 14 L33 32 M33 14 L15 32" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>
</svg>
"""

# A white card with a soft shadow and a thin warm border; it is stretched to the order's height.
CARD = """<svg xmlns="http://www.w3.org/2000/svg" width="220" height="280" viewBox="0 0 220 280">
  <rect x="6" y="10" width="208" height="266" rx="26" fill="#5a3a20" opacity="0.25"/>
  <rect x="4" y="4" width="212" height="266" rx="26" fill="#fffaf2" stroke="#f0b35a" stroke-width="5"/>
  <rect x="16" y="14" width="188" height="40" rx="16" fill="#ffe2b0" opacity="0.6"/>
</svg>
"""

# The front-desk card is a speech bubble whose tail points left at the customer.
BUBBLE = """<svg xmlns="http://www.w3.org/2000/svg" width="240" height="280" viewBox="0 0 240 280">
  <path d="M24 60 L2 86 L30 82 Z" fill="#5a3a20" opacity="0.25" transform="translate(2 6)"/>
  <rect x="24" y="10" width="212" height="266" rx="28" fill="#5a3a20" opacity="0.25"/>
  <path d="M30 56 L4 80 L34 78 Z" fill="#fffaf2" stroke="#f0b35a" stroke-width="5" stroke-linejoin="round"/>
  <rect x="22" y="4" width="212" height="266" rx="28" fill="#fffaf2" stroke="#f0b35a" stroke-width="5"/>
  <path d="M26 58 L30 80 L40 72 Z" fill="#fffaf2"/>
</svg>
"""


def button_svg(top, bottom, edge):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="300" height="110" viewBox="0 0 300 110">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{top}"/>
      <stop offset="1" stop-color="{bottom}"/>
    </linearGradient>
  </defs>
  <rect x="4" y="12" width="292" height="94" rx="47" fill="{edge}"/>
  <rect x="4" y="4" width="292" height="92" rx="46" fill="url(#g)" stroke="{edge}" stroke-width="4"/>
  <rect x="30" y="14" width="240" height="26" rx="13" fill="#ffffff" opacity="0.35"/>
</svg>
"""


ROUND = """<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <circle cx="50" cy="54" r="44" fill="#2c5d8a"/>
  <circle cx="50" cy="50" r="44" fill="#4aa3e8" stroke="#2c5d8a" stroke-width="4"/>
  <ellipse cx="50" cy="28" rx="28" ry="10" fill="#ffffff" opacity="0.3"/>
  {inner}
</svg>
"""

RESTART_ARROW = ('<path d="M68 40 A22 22 0 1 0 70 62" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
                 '<path d="M58 30 L78 26 L74 48 Z" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>')
SOUND = ('<path d="M28 42 H38 L52 30 V70 L38 58 H28 Z" fill="#ffffff"/>'
         '<path d="M60 40 Q68 50 60 60 M66 34 Q78 50 66 66" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
VIBRATE = ('<rect x="38" y="26" width="24" height="48" rx="5" fill="#ffffff"/>'
           '<path d="M28 38 L24 44 L28 50 L24 56 L28 62 M72 38 L76 44 L72 50 L76 56 L72 62" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')
GEAR = ('<circle cx="50" cy="50" r="16" fill="none" stroke="#ffffff" stroke-width="9"/>'
        + "".join(f'<rect x="46" y="22" width="8" height="12" rx="2" fill="#ffffff" transform="rotate({a} 50 50)"/>'
                  for a in range(0, 360, 45)))

# The order card's header: a cup with a straw, and an ice cube.
CUP_ICON = """<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <path d="M38 2 L44 4 L36 20 H32 Z" fill="#ff6b9a" stroke="#3b2a20" stroke-width="1.5"/>
  <path d="M12 16 H52 V22 H12 Z" fill="#f4f4f4" stroke="#3b2a20" stroke-width="2"/>
  <path d="M14 22 H50 L45 60 H19 Z" fill="#ff4b57" stroke="#3b2a20" stroke-width="2"/>
  <path d="M16 34 H48 L47 44 H17 Z" fill="#ffffff" opacity="0.9"/>
  <path d="M20 26 L22 56" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>
</svg>
"""

ICE_ICON = """<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <path d="M10 22 L32 12 L54 22 L54 46 L32 56 L10 46 Z" fill="#cfeaff" stroke="#3d7fb0" stroke-width="2.5" stroke-linejoin="round"/>
  <path d="M10 22 L32 32 L54 22 M32 32 V56" fill="none" stroke="#3d7fb0" stroke-width="2" stroke-linejoin="round"/>
  <path d="M14 25 L30 33 V50 L14 43 Z" fill="#ffffff" opacity="0.55"/>
  <path d="M20 19 L32 14 L44 19" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>
</svg>
"""

HAND = """<svg xmlns="http://www.w3.org/2000/svg" width="100" height="120" viewBox="0 0 100 120">
  <path d="M40 10 Q48 4 54 12 V52 L78 56 Q92 60 88 76 L80 108 H42 L20 72 Q16 62 26 62 L40 74 Z" fill="#ffe0c4" stroke="#3b2a20" stroke-width="4" stroke-linejoin="round"/>
</svg>
"""


# ---- drink symbols on the outlets' knobs ---------------------------------------------------------
# The knob of each outlet carries the same white symbol as its kind's can in the order card (the
# can's mark, cut out at the same size): the shape links outlet and order without colour. The
# ice outlet's mark is a cube, as on the order card's ice indicator.

ICE_SYMBOL = ('<path d="M32 33 L42 38.5 V49.5 L32 55 L22 49.5 V38.5 Z" fill="#ffffff"/>'
              '<path d="M22 38.5 L32 44 L42 38.5 M32 44 V55" fill="none" stroke="#7aa7c7" stroke-width="2" '
              'stroke-linejoin="round"/>')


def knob_symbol_svg(mark):
    """A 32 x 32 sprite around the can's symbol centre (32, 44): a darker disc and the mark."""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="16 28 32 32">
  <circle cx="32" cy="44" r="13.5" fill="#000000" opacity="0.3"/>
  {mark}
</svg>
"""


def write_knob_symbols():
    for name, _color, symbol in KINDS:
        write(f"DrinkIcon/Symbol/{name}.svg", knob_symbol_svg(SYMBOLS[symbol]))
    write("DrinkIcon/Symbol/Ice.svg", knob_symbol_svg(ICE_SYMBOL))


def write_art():
    for name, color, symbol in KINDS:
        write(f"DrinkIcon/{name}.svg", can_svg(color, symbol))
    write("DrinkIcon/True.svg", TICK)
    write("DrinkIcon/False.svg", CROSS)
    write("UIPart/Art/OrderCard.svg", CARD)
    write("UIPart/Art/OrderBubble.svg", BUBBLE)
    write("UIPart/Art/ButtonStart.svg", button_svg("#6fe07a", "#26a644", "#17772e"))
    write("UIPart/Art/ButtonDone.svg", button_svg("#ffc24a", "#f08a12", "#b35a08"))
    write("UIPart/Art/RestartButton.svg", ROUND.format(inner=RESTART_ARROW))
    write("UIPart/Art/SoundButton.svg", ROUND.format(inner=SOUND))
    write("UIPart/Art/VibrateButton.svg", ROUND.format(inner=VIBRATE))
    write("UIPart/Art/SettingButton.svg", ROUND.format(inner=GEAR))
    write("UIPart/Art/CupIcon.svg", CUP_ICON)
    write("UIPart/Art/IceIcon.svg", ICE_ICON)
    write("UIPart/Art/Hand.svg", HAND)


# ---- templates ---------------------------------------------------------------------------------


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


STRETCH = rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1))


def node(name, transform, components=(), children=(), active=True):
    n = {"name": name, "layer": "UI", "transform": transform}
    if not active:
        n["active"] = False
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def image(sprite=None, color=(1, 1, 1, 1)):
    c = {"type": "Image", "color": list(color), "raycastTarget": False}
    if sprite:
        c["sprite"] = sprite
    return c


def text(value, size, color=INK, bold=True, alignment=4):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": alignment,
            "bold": bold, "raycastTarget": False}


def button(sprite):
    return [{"type": "Image", "color": [1, 1, 1, 1], "raycastTarget": True, "sprite": sprite},
            {"type": "Button", "pressedColor": [0.85, 0.85, 0.85, 1]}]


def ice_indicator(base, pos, size):
    """The order area's ice row: an ice cube with the tick or cross of the wish. Its row component
    is not pooled; its text only exists because every row has one (it is never shown)."""
    return node("IceIcon", rect(pos, (size, size)),
                [image("UIPart/Art/IceIcon"),
                 {"type": "ShowNeedDrinkNumberItem", "isNeedIceImage": f"{base}/IceIcon/IsNeedIce",
                  "needNumberText": f"{base}/IceIcon/Unused", "drinkName": 8}],
                [node("IsNeedIce", rect((size * 0.42, -size * 0.3), (size * 0.6, size * 0.6)), [image("DrinkIcon/False")]),
                 node("Unused", rect((0, 0), (10, 10)), [text("", 10)], active=False)])


def write_row():
    # The row's origin is its icon's centre; the code places the text and sizes the icon. The
    # text is drawn at nine tenths so that the dispenser's two lines fit the 50 units between rows.
    text_node = node("Text", rect((110, -2.9), (130, 64)), [text("0%", 30)])
    text_node["transform"]["scale"] = [0.9, 0.9, 1]
    write_json("UIPart/ShowNeedDrinkNumberItem.json", node(
        "ShowNeedDrinkNumberItem", rect((0, 0), (60, 56)),
        [{"type": "ShowNeedDrinkNumberItem", "drinkIconImage": "Icon", "needNumberText": "Text",
          "nameText": "Name", "standingImage": "Icon/Standing"}],
        [node("Icon", rect((0, 0), (40, 40)), [image("DrinkIcon/CocaCola")], [row_standing_node()]),
         text_node] + row_feedback_nodes()))


# ---- the row's name and standing ------------------------------------------------------------------
# The code places the name per order area and switches the standing mark (a tick within the
# tolerance, a warning over it) at the dispenser; the mark sits on the can's upper right corner,
# clear of the kind's symbol in the can's lower half.

WARNING = """<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <path d="M24 5 L45 42 H3 Z" fill="#8a4a00" opacity="0.35" transform="translate(0 2)"/>
  <path d="M24 5 L45 42 H3 Z" fill="#ffb020" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>
  <path d="M24 17 V30" stroke="#3b2a20" stroke-width="6" stroke-linecap="round"/>
  <circle cx="24" cy="37" r="3.4" fill="#3b2a20"/>
</svg>
"""


def row_feedback_nodes():
    name = node("Name", rect((110, 25), (160, 22)), [dict(text("", 16), wrap=True)])
    return [name]


def row_standing_node():
    return node("Standing", rect((17, 12), (26, 26)), [image(ROW_TICK)], active=False)


ROW_TICK = "DrinkIcon/True"


# ---- pace: undo and speed buttons at the dispenser -----------------------------------------------
# Beside Restart in the bottom corners, over the drip tray: Undo takes back the last line drawn,
# Speed runs the game three times as fast while it is on (the code swaps its picture).

UNDO_ARROW = ('<path d="M36 40 H60 A16 16 0 0 1 60 72 H40" fill="none" stroke="#ffffff" stroke-width="9" '
              'stroke-linecap="round" stroke-linejoin="round"/>'
              '<path d="M22 40 L40 26 V54 Z" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>')
FAST = ('<path d="M26 30 L50 50 L26 70 Z M50 30 L74 50 L50 70 Z" fill="#ffffff" stroke="#ffffff" '
        'stroke-width="3" stroke-linejoin="round"/>')
# The "on" picture: the same arrows on a warm button, so that the state reads at once.
ROUND_ON = ROUND.replace("#2c5d8a", "#b35a08").replace("#4aa3e8", "#ffb020")


def write_pace_art():
    write("UIPart/Art/UndoButton.svg", ROUND.format(inner=UNDO_ARROW))
    write("UIPart/Art/SpeedButton.svg", ROUND.format(inner=FAST))
    write("UIPart/Art/SpeedButtonOn.svg", ROUND_ON.format(inner=FAST))


def pace_buttons():
    undo = node("UndoBtn", rect((150, 44), (80, 80), anchor=(0, 0)), button("UIPart/Art/UndoButton"))
    speed = node("SpeedBtn", rect((-58, 44), (80, 80), anchor=(1, 0)), button("UIPart/Art/SpeedButton"))
    return [undo, speed]


# ---- the hint button at the dispenser -------------------------------------------------------------
# In the middle of the bottom bar, between Undo and Pause, below every cup: a light bulb and the
# price (a coin and 200), or a tick once the hint is bought (the code switches the two). The
# message above it says why nothing happened; the code shows it for a moment and fades it.

BULB_BUTTON = """<svg xmlns="http://www.w3.org/2000/svg" width="170" height="80" viewBox="0 0 170 80">
  <rect x="3" y="7" width="164" height="70" rx="35" fill="#b35a08"/>
  <rect x="3" y="3" width="164" height="70" rx="35" fill="#ffc24a" stroke="#b35a08" stroke-width="4"/>
  <rect x="22" y="10" width="126" height="18" rx="9" fill="#ffffff" opacity="0.35"/>
  <circle cx="38" cy="33" r="16" fill="#fff6c8" stroke="#7a4a10" stroke-width="3"/>
  <path d="M32 33 L36 38 L40 33 L44 38" fill="none" stroke="#e08a10" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M30 47 H46 V55 Q46 60 41 60 H35 Q30 60 30 55 Z" fill="#8a96a3" stroke="#4a4f57" stroke-width="2"/>
  <path d="M31 52 H45" stroke="#4a4f57" stroke-width="2"/>
</svg>
"""

# The message's card: dark and translucent, so that it reads over the field and the cup.
HINT_NOTE = """<svg xmlns="http://www.w3.org/2000/svg" width="300" height="60" viewBox="0 0 300 60">
  <rect x="2" y="2" width="296" height="56" rx="22" fill="#2b1d14" opacity="0.85"/>
</svg>
"""


def write_hint_art():
    write("UIPart/Art/HintButton.svg", BULB_BUTTON)
    write("UIPart/Art/HintNote.svg", HINT_NOTE)


def hint_nodes():
    # The bulb takes the left 56 of the 170 units; the price the rest.
    price = node("Price", rect((22, 0), (100, 60)), [], [
        node("Coin", rect((-28, 0), (32, 32)), [image("UI/Sprites/Coin")]),
        node("Cost", rect((16, 2), (60, 40)), [text("200", 28, INK)]),
    ])
    bought = node("Bought", rect((22, 2), (44, 44)), [image("DrinkIcon/True")], active=False)
    hint = node("HintBtn", rect((0, 44), (170, 80), anchor=(0.5, 0)), button("UIPart/Art/HintButton"),
                [price, bought])
    message = node("HintMessage", rect((0, 140), (560, 64), anchor=(0.5, 0)),
                   [image("UIPart/Art/HintNote"), {"type": "CanvasGroup", "alpha": 1}],
                   [node("HintMessageText", rect((0, 1), (540, 56)), [text("", 26, (1, 1, 1, 1))])],
                   active=False)
    return [hint, message]


def write_panel():
    f = "FrontDeskScene/CustomerDemandF"
    d = "DeverageDispenserScene/CustomerDemandD"
    # Front-desk order: rows at x -129.6 from y 78.6 down by 60 (the code's numbers); the bubble's
    # top edge stays put and it grows downwards by 70 per kind. The header sits above the rows.
    front_demand = node("CustomerDemandF", rect((272, 120), (300, 400)), [], [
        node("Bg", rect((-70, 215), (219.12, 200), pivot=(0.5, 1)), [image("UIPart/Art/OrderBubble")]),
        node("DrinkIcon", rect((-110, 160), (54, 54)), [image("UIPart/Art/CupIcon")]),
        node("SugarIcon", rect((-60, 150), (50, 50)), [image()],
             [node("IsNeedSugar", rect((20, -15), (26, 26)), [image("DrinkIcon/False")])], active=False),
        ice_indicator(f, (-20, 160), 54),
    ])
    start = node("StartBtn", rect((0, 190), (320, 118), anchor=(0.5, 0)), button("UIPart/Art/ButtonStart"),
                 [node("StartText", rect((0, 4), (300, 90)), [text("START", 50, (1, 1, 1, 1))])])
    front = node("FrontDeskScene", STRETCH, [], [front_demand, start] + settings_button() + levels_button())

    # Dispenser order: anchored on the right edge so that the card's top clears the outlets (the
    # code slides the area to (-127.6, -223.9) from this anchor); rows at x -119.2 from y 55 down
    # by 50.
    dispenser_demand = node("CustomerDemandD", rect((-127.6, -223.9), (260, 360), anchor=(1, 0.819)), [], [
        node("CustomerDemandDBg", rect((-52, 150), (187, 170), pivot=(0.5, 1)), [image("UIPart/Art/OrderCard")]),
        node("DrinkIcon", rect((-112, 114), (44, 44)), [image("UIPart/Art/CupIcon")]),
        ice_indicator(d, (-40, 114), 44),
    ])
    # Done appears over the middle of the field once the cup is full; Restart sits in the corner
    # over the drip tray, below every cup and clear of the outlets' labels.
    done = node("DoneBtn", rect((0, 0), (300, 110), anchor=(0.5, 0.5)), button("UIPart/Art/ButtonDone"),
                [node("DoneText", rect((0, 4), (280, 90)), [text("DONE", 48, (1, 1, 1, 1))])], active=False)
    restart = node("RestartBtn", rect((58, 44), (80, 80), anchor=(0, 0)), button("UIPart/Art/RestartButton"))
    dispenser = node("DeverageDispenserScene", STRETCH, [], [dispenser_demand, done, restart] + pause_button() + pace_buttons() + hint_nodes(),
                     active=False)

    # Settings, sound and vibration toggles and the tutorial hand belong to other screens of the
    # game; the layout keeps their places, hidden.
    extras = [
        node("Hand", rect((0, 0), (100, 120)), [image("UIPart/Art/Hand")], active=False),
        node("AudioBtnBG", rect((-64, -170), (80, 80), anchor=(1, 1)), [image("UIPart/Art/SoundButton")], active=False),
        node("VibratorBtnBG", rect((-64, -260), (80, 80), anchor=(1, 1)), [image("UIPart/Art/VibrateButton")], active=False),
        node("SettingBtn", rect((-64, -350), (80, 80), anchor=(1, 1)), [image("UIPart/Art/SettingButton")], active=False),
        node("LevelNumber", rect((0, -60), (300, 60), anchor=(0.5, 1)), [text("", 40, (1, 1, 1, 1))], active=False),
    ]
    panel = node("GamePanel", STRETCH, [{"type": "GamePanel"}], [front, dispenser] + extras)
    fit_every_screen(panel)
    write_json("UI/GamePanel.json", panel)


# ---- every screen ------------------------------------------------------------------------------
# The stations' cameras keep the reference view (750 x 1334) in full on every screen shape, the
# way the canvas expands its reference resolution: on a tall phone both grow vertically, on a
# tablet sideways. So the station areas are the reference rectangle, centred: what is anchored in
# them keeps its place over the world (the bubble by the customer, the card under the outlets,
# Restart over the drip tray) and lies inside the window at every shape. The level number is
# anchored to the window's top, where both stations leave room.

REFERENCE_AREA = rect((0, 0), (750, 1334))


def child(parent, name):
    return next(c for c in parent["children"] if c["name"] == name)


def fit_every_screen(panel):
    for name in ("FrontDeskScene", "DeverageDispenserScene"):
        child(panel, name)["transform"] = dict(REFERENCE_AREA)
    # The dispenser's card fades while liquid, ice or a line is behind it (its group's alpha).
    card = child(child(panel, "DeverageDispenserScene"), "CustomerDemandD")
    card["components"] = card.get("components", []) + [
        {"type": "CanvasGroup", "alpha": 1},
        {"type": "SeeThroughCard", "card": "DeverageDispenserScene/CustomerDemandD/CustomerDemandDBg",
         "seeThroughAlpha": 0.25, "fadeSeconds": 0.15}]
    label = child(panel, "LevelNumber")
    label["transform"] = rect((0, -24), (300, 40), anchor=(0.5, 1))
    label["components"] = [text("Level 1", 28, INK), {"type": "LevelNumberLabel"}]
    label.pop("active", None)


# ---- settings and pause buttons ----------------------------------------------------------------
# The desk's settings button (under the coin and diamond counters, top right) and the
# dispenser's pause button (bottom right, over the drip tray, across from Restart). They open SettingsPanel and
# PausePanel (tools/make_ui_templates.py).

PAUSE_BARS = ('<rect x="34" y="30" width="11" height="40" rx="3" fill="#ffffff"/>'
              '<rect x="55" y="30" width="11" height="40" rx="3" fill="#ffffff"/>')


def settings_button():
    write("UIPart/Art/PauseButton.svg", ROUND.format(inner=PAUSE_BARS))
    return [node("SettingsBtn", rect((-64, -150), (88, 88), anchor=(1, 1)), button("UIPart/Art/SettingButton"))]


def pause_button():
    # Beside the speed button in the bottom right corner, as Undo sits beside Restart on the left.
    return [node("PauseBtn", rect((-150, 44), (80, 80), anchor=(1, 0)), button("UIPart/Art/PauseButton"))]


# ---- level select button -------------------------------------------------------------------------
# At the desk, under the coin counter (top left), across from the settings button: it opens the
# level select (LevelSelectPanel, tools/make_ui_templates.py). The code shows it with Start.

LEVELS_GLYPH = ('<path d="M50 22 L57.5 40 L77 41.5 L62 54 L67 73 L50 62.5 L33 73 L38 54 L23 41.5 L42.5 40 Z" '
                'fill="#ffd23f" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>')


def levels_button():
    write("UIPart/Art/LevelsButton.svg", ROUND.format(inner=LEVELS_GLYPH))
    return [node("LevelsBtn", rect((64, -150), (88, 88), anchor=(0, 1)), button("UIPart/Art/LevelsButton"))]


def write_emojis():
    # Shown at a scale of 0.0004596856: 650 units make about 0.3 world units over the desk.
    for name in ("Success", "Fail"):
        write_json(f"Emojis/{name}.json", {
            "name": name, "layer": "FrontDesk",
            "components": [{"type": "SpriteRenderer", "sprite": f"Emojis/Art/{name}", "size": [650, 650]}]})


if __name__ == "__main__":
    write_art()
    write_knob_symbols()
    write("UIPart/Art/Warning.svg", WARNING)
    write_pace_art()
    write_hint_art()
    write_row()
    write_panel()
    write_emojis()
