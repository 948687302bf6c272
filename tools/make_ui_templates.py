# Writes the coin and result panel templates under assets/Resources/UI (run from the repository root).
import json, os
OUT = "assets/Resources/UI"

def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}

def full():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))

def node(name, transform, components=(), children=()):
    n = {"name": name, "transform": transform}
    if components: n["components"] = list(components)
    if children: n["children"] = list(children)
    return n

def image(sprite=None, color=(1, 1, 1, 1), raycast=False):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite: c["sprite"] = "UI/Sprites/" + sprite
    return c

def text(t, size, color=(1, 1, 1, 1), align=4, bold=True):
    return {"type": "Text", "text": t, "fontSize": size, "color": list(color), "alignment": align,
            "bold": bold, "raycastTarget": False}

def panel(name, children):
    return node(name, full(), [{"type": name}], children)

def write(name, tree):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")

WHITE = (1, 1, 1, 1)
GOLD = (1, 0.86, 0.3, 1)
DARK = (0.1, 0.16, 0.25, 1)

# Coin counter, top left; the panel widens the background to the number's width plus the icon's.
# The icon sits on the background's left end, half outside, so the number keeps half an icon of
# room on the right.
ICON = 64
write("CoinPanel", panel("CoinPanel", [
    node("CoinNumberBg", rect((0, 1), (0, 1), (24 + ICON // 2, -60), (ICON + 80, 60), (0, 0.5)), [image("CounterPill")], [
        node("CoinNumber", rect((0, 0.5), (0, 0.5), (ICON // 2 + 4, 2), (400, 60), (0, 0.5)),
             [text("0", 40, WHITE, 3)], [
            node("CoinIcon", rect((0, 0.5), (0, 0.5), (-(ICON // 2 + 4), -2), (ICON, ICON)), [image("Coin")]),
        ]),
    ]),
    node("DiamondNumberBg", rect((1, 1), (1, 1), (-24, -60), (200, 72), (1, 0.5)), [image("CounterPill")], [
        node("DiamondIcon", rect((0, 0.5), (0, 0.5), (8, 0), (ICON, ICON), (0, 0.5)), [image("Star")]),
        node("DiamondNumber", rect((0, 0.5), (0, 0.5), (ICON + 16, 2), (110, 60), (0, 0.5)),
             [text("0", 40, WHITE, 3)]),
    ]),
]))

# Coin-fly layer: nothing drawn of its own, coins are made under "Coins" at run time.
write("CoinTweenPanel", panel("CoinTweenPanel", [
    node("Coins", full()),
    node("BezierControlPoint", rect((0.5, 0.5), (0.5, 0.5), (-220, 160), (10, 10))),
    node("TempRect", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10))),
]))

write("CoinTween", node("CoinTween", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (72, 72)),
                        [image("Coin"), {"type": "CoinTween"}]))

def money_row(label, sprite, amount):
    return [
        node(label[0], rect((0.5, 0.5), (0.5, 0.5), (-70, 6), (240, 70)), [text(label[1], 46, WHITE)]),
        node("MoneyIcon", rect((0.5, 0.5), (0.5, 0.5), (82, 6), (56, 56)), [image("Coin")]),
        node("MoneyNumber", rect((0.5, 0.5), (0.5, 0.5), (116, 6), (110, 60), (0, 0.5)),
             [text(amount, 40, GOLD, 3)]),
    ]

def button(name, sprite, children):
    return node(name, rect((0.5, 0), (0.5, 0), (0, 300), (440, 150)),
                [image(sprite, raycast=True), {"type": "Button", "targetGraphic": name + "#Image"}], children)

# ---- stars ---------------------------------------------------------------------------------------
# A won attempt's stars on the victory panel, on the banner's lower edge (the middle one larger and
# higher); the panel lights as many as were earned and pops them in one after the other. The star
# also marks the star total on the counter at the top right (the "diamond" counter).
def star_svg(fill, edge, shine):
    points = "50,6 62,36 94,38 69,58 78,90 50,72 22,90 31,58 6,38 38,36"
    inner = ('<polygon points="50,18 58,40 80,41 63,55 69,76 50,64 31,76 37,55 20,41 42,40" fill="#ffffff" opacity="0.25"/>'
             if shine else "")
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <polygon points="{points}" fill="#000000" opacity="0.25" transform="translate(0 4)"/>
  <polygon points="{points}" fill="{fill}" stroke="{edge}" stroke-width="5" stroke-linejoin="round"/>
  {inner}
</svg>
"""

def write_star_art():
    with open(os.path.join(OUT, "Sprites", "Star.svg"), "w") as f:
        f.write(star_svg("#ffd23f", "#b8741a", True))
    with open(os.path.join(OUT, "Sprites", "StarEmpty.svg"), "w") as f:
        f.write(star_svg("#6b5a48", "#f4e6c8", False))

def victory_stars():
    write_star_art()
    return node("Stars", rect((0.5, 1), (0.5, 1), (0, -400), (420, 150)), [], [
        node("Star1", rect((0.5, 0.5), (0.5, 0.5), (-125, -8), (110, 110)), [image("StarEmpty")]),
        node("Star2", rect((0.5, 0.5), (0.5, 0.5), (0, 14), (136, 136)), [image("StarEmpty")]),
        node("Star3", rect((0.5, 0.5), (0.5, 0.5), (125, -8), (110, 110)), [image("StarEmpty")]),
    ])

write("VictoryPanel", panel("VictoryPanel", [
    node("PanelBG", full(), [image(color=(0, 0, 0, 0.6), raycast=True)]),
    # Below the stars: the coin's rays reach up to their feet.
    node("Award", rect((0.5, 0.5), (0.5, 0.5), (0, -20), (420, 420)), [], [
        node("Coin", full(), [], [
            node("CoinBG", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (520, 520)), [image("CoinRays")]),
            node("CoinIcon", rect((0.5, 0.5), (0.5, 0.5), (0, 10), (190, 190)), [image("Coin")]),
            node("CoinNumber", rect((0.5, 0.5), (0.5, 0.5), (0, -140), (300, 80)),
                 [text("400", 64, GOLD)]),
            node("Title", rect((0.5, 0.5), (0.5, 0.5), (0, 170), (400, 60)), [text("Reward", 44, WHITE)]),
        ]),
    ]),
    node("VictoryBanner", rect((0.5, 1), (0.5, 1), (0, -260), (620, 200)), [image("VictoryBanner")], [
        node("VictoryText", rect((0.5, 0.5), (0.5, 0.5), (0, 4), (460, 90)), [text("Well done!", 58, WHITE)]),
    ]),
    victory_stars(),
    button("ContinueButton", "ButtonGreen", money_row(("ContinueText", "Continue"), "Coin", "400")),
]))

# ---- the fail panel's reason --------------------------------------------------------------------
# Why the drink was wrong, on a card between the sad face and the Restart button; the panel writes
# the text (one line per fault) and pops the card in and out with the rest.
REASON_CARD = """<svg xmlns="http://www.w3.org/2000/svg" width="640" height="180" viewBox="0 0 640 180">
  <rect x="4" y="10" width="632" height="166" rx="30" fill="#000000" opacity="0.25"/>
  <rect x="4" y="4" width="632" height="166" rx="30" fill="#fffaf2" stroke="#f0b35a" stroke-width="5"/>
</svg>
"""

def fail_reason_node():
    with open(os.path.join(OUT, "Sprites", "ReasonCard.svg"), "w") as f:
        f.write(REASON_CARD)
    return node("Reason", rect((0.5, 0.5), (0.5, 0.5), (0, -185), (660, 190)), [image("ReasonCard")], [
        node("ReasonText", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (620, 170)),
             [dict(text("", 27, (0.23, 0.16, 0.12, 1)), wrap=True)]),
    ])

write("FailPanel", panel("FailPanel", [
    node("PanelBG", full(), [image(color=(0, 0, 0, 0.6), raycast=True)]),
    node("EmojiSadStrokeVariant", rect((0.5, 0.5), (0.5, 0.5), (0, 60), (260, 260)), [image("EmojiSad")]),
    fail_reason_node(),
    button("RestartButton", "ButtonOrange", money_row(("RestartText", "Restart"), "Coin", "100")),
    node("FailBanner", rect((0.5, 1), (0.5, 1), (0, -260), (620, 200)), [image("FailBanner")], [
        node("FailText", rect((0.5, 0.5), (0.5, 0.5), (0, 4), (460, 90)), [text("Wrong drink!", 54, WHITE)]),
    ]),
]))

# ---- Settings and pause ------------------------------------------------------------------------
# The settings panel (three switches, each an AudioBtnUI on a button: sound, music, vibration)
# and the pause panel of the dispenser (Resume, Restart, Settings), with their art.

def write_sprite(name, svg):
    with open(os.path.join(OUT, "Sprites", name + ".svg"), "w") as f:
        f.write(svg)

INK = (0.23, 0.16, 0.12, 1)

WINDOW_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300" viewBox="0 0 300 300">
  <rect x="6" y="14" width="288" height="282" rx="36" fill="#5a3a20" opacity="0.3"/>
  <rect x="4" y="4" width="292" height="284" rx="36" fill="#fffaf2" stroke="#f0b35a" stroke-width="6"/>
  <rect x="24" y="18" width="252" height="46" rx="20" fill="#ffe2b0" opacity="0.7"/>
</svg>
"""

def switch_svg(on):
    # A sliding switch: green with the knob right when on, grey with the knob left when off.
    track, edge, knob_x = ("#3fc45a", "#1f7a33", 92) if on else ("#b9b2aa", "#7d766f", 38)
    mark = ('<path d="M28 40 L36 48 L52 30" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
            if on else
            '<path d="M84 30 L104 50 M104 30 L84 50" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>')
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="130" height="80" viewBox="0 0 130 80">
  <rect x="3" y="9" width="124" height="68" rx="34" fill="{edge}"/>
  <rect x="3" y="3" width="124" height="68" rx="34" fill="{track}" stroke="{edge}" stroke-width="4"/>
  {mark}
  <circle cx="{knob_x}" cy="38" r="27" fill="#ffffff" stroke="{edge}" stroke-width="3"/>
</svg>
"""

# Row icons, drawn in the cards' ink.
GLYPHS = {
    "IconSound": '<path d="M14 38 H26 L42 24 V76 L26 62 H14 Z" fill="#3b2a20"/>'
                 '<path d="M54 36 Q62 50 54 64 M62 28 Q76 50 62 72" fill="none" stroke="#3b2a20" stroke-width="6" stroke-linecap="round"/>',
    "IconMusic": '<path d="M36 70 V24 L74 16 V62" fill="none" stroke="#3b2a20" stroke-width="7" stroke-linejoin="round"/>'
                 '<ellipse cx="28" cy="72" rx="11" ry="9" fill="#3b2a20"/><ellipse cx="66" cy="64" rx="11" ry="9" fill="#3b2a20"/>',
    "IconVibration": '<rect x="34" y="18" width="32" height="64" rx="7" fill="#3b2a20"/>'
                     '<rect x="40" y="26" width="20" height="42" rx="3" fill="#fffaf2"/>'
                     '<path d="M22 34 L16 42 L22 50 L16 58 L22 66 M78 34 L84 42 L78 50 L84 58 L78 66" fill="none" stroke="#3b2a20" stroke-width="5" stroke-linecap="round"/>',
}

BLUE_BUTTON_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="380" height="130" viewBox="0 0 380 130">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#6cc0ff"/>
      <stop offset="1" stop-color="#2f7fd6"/>
    </linearGradient>
  </defs>
  <rect x="4" y="14" width="372" height="112" rx="44" fill="#1c4f8c"/>
  <rect x="4" y="4" width="372" height="112" rx="44" fill="url(#g)" stroke="#ffffff" stroke-width="5"/>
  <rect x="30" y="14" width="320" height="30" rx="15" fill="#ffffff" opacity="0.25"/>
</svg>
"""

def write_settings_art():
    write_sprite("Window", WINDOW_SVG)
    write_sprite("SwitchOn", switch_svg(True))
    write_sprite("SwitchOff", switch_svg(False))
    write_sprite("ButtonBlue", BLUE_BUTTON_SVG)
    for name, inner in GLYPHS.items():
        write_sprite(name, f'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">{inner}</svg>\n')

def window(height, title, children):
    return node("Window", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (580, height)), [image("Window", raycast=True)], [
        # On the window art's title band, which runs from 18 to 64 of its 300 units.
        node("Title", rect((0.5, 1), (0.5, 1), (0, -round(height * 41 / 300)), (500, 70)), [text(title, 50, INK)]),
    ] + children)

def wide_button(name, sprite, label, y):
    return node(name, rect((0.5, 1), (0.5, 1), (0, y), (400, 124)),
                [image(sprite, raycast=True), {"type": "Button"}], [
        node(name[:-3] + "Text", rect((0.5, 0.5), (0.5, 0.5), (0, 6), (360, 80)), [text(label, 46, WHITE)]),
    ])

# target: AudioBtnUI's Sound 0, Music 1, Vibration 2.
SWITCHES = [("SoundToggle", "Sound", "IconSound", 0), ("MusicToggle", "Music", "IconMusic", 1),
            ("VibrationToggle", "Vibration", "IconVibration", 2)]

def switch_row(name, label, icon, target, y):
    return [
        node(name[:-6] + "Icon", rect((0, 1), (0, 1), (90, y), (72, 72)), [image(icon)]),
        node(name[:-6] + "Label", rect((0, 1), (0, 1), (140, y), (240, 70), (0, 0.5)), [text(label, 42, INK, 3)]),
        node(name, rect((1, 1), (1, 1), (-110, y), (130, 80)),
             [image("SwitchOn", raycast=True), {"type": "Button"},
              {"type": "AudioBtnUI", "target": target, "audioOnSprite": "UI/Sprites/SwitchOn",
               "audioOffSprite": "UI/Sprites/SwitchOff"}]),
    ]

def write_settings_panels():
    write_settings_art()
    rows = []
    for i, (name, label, icon, target) in enumerate(SWITCHES):
        rows += switch_row(name, label, icon, target, -205 - 110 * i)
    write("SettingsPanel", panel("SettingsPanel", [
        node("PanelBG", full(), [image(color=(0, 0, 0, 0.6), raycast=True)]),
        window(700, "Settings", rows + [wide_button("CloseBtn", "ButtonGreen", "OK", -595)]),
    ]))
    write("PausePanel", panel("PausePanel", [
        node("PanelBG", full(), [image(color=(0, 0, 0, 0.6), raycast=True)]),
        window(680, "Paused", [
            wide_button("ResumeBtn", "ButtonGreen", "Resume", -225),
            wide_button("RestartBtn", "ButtonOrange", "Restart", -375),
            wide_button("SettingsBtn", "ButtonBlue", "Settings", -525),
        ]),
    ]))

write_settings_panels()

# ---- Level select ------------------------------------------------------------------------------
# Every level reached, as a grid of tiles, 16 a page: the level's number over its best stars. The
# current level's tile is green, an earlier level chosen to play again orange. The panel fills the
# tiles of a page (and hides the rest), turns the pages with the arrows and closes with Close.

def tile_svg(fill, edge):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="120" height="130" viewBox="0 0 120 130">
  <rect x="4" y="10" width="112" height="116" rx="22" fill="#5a3a20" opacity="0.3"/>
  <rect x="4" y="4" width="112" height="116" rx="22" fill="{fill}" stroke="{edge}" stroke-width="5"/>
  <rect x="16" y="12" width="88" height="22" rx="11" fill="#ffffff" opacity="0.35"/>
</svg>
"""

def arrow_svg(left):
    path = "M60 28 L36 50 L60 72" if left else "M40 28 L64 50 L40 72"
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <circle cx="50" cy="54" r="44" fill="#2c5d8a"/>
  <circle cx="50" cy="50" r="44" fill="#4aa3e8" stroke="#2c5d8a" stroke-width="4"/>
  <path d="{path}" fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""

LEVEL_COLUMNS, LEVEL_ROWS = 4, 4
TILE_STEP = (132, 140)

def level_tile(index):
    col, row = index % LEVEL_COLUMNS, index // LEVEL_COLUMNS
    x = (col - (LEVEL_COLUMNS - 1) / 2) * TILE_STEP[0]
    y = ((LEVEL_ROWS - 1) / 2 - row) * TILE_STEP[1]
    stars = [node(f"Star{k + 1}", rect((0.5, 0.5), (0.5, 0.5), ((k - 1) * 32, -34 + (6 if k == 1 else 0)), (32, 32)),
                  [image("StarEmpty")]) for k in range(3)]
    return node(f"Tile{index + 1}", rect((0.5, 0.5), (0.5, 0.5), (x, y), (116, 126)),
                [image("LevelTile", raycast=True), {"type": "Button", "pressedColor": [0.85, 0.85, 0.85, 1]}], [
        node("Number", rect((0.5, 0.5), (0.5, 0.5), (0, 14), (110, 60)), [text("1", 46, INK)]),
        node("Stars", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 126)), [], stars),
    ])

def write_level_select():
    write_sprite("LevelTile", tile_svg("#fffaf2", "#f0b35a"))
    write_sprite("LevelTileCurrent", tile_svg("#b8f0b0", "#2e9c45"))
    write_sprite("LevelTileChosen", tile_svg("#ffd79a", "#e07b12"))
    write_sprite("ArrowLeft", arrow_svg(True))
    write_sprite("ArrowRight", arrow_svg(False))
    grid = node("Grid", rect((0.5, 0.5), (0.5, 0.5), (0, -10), (LEVEL_COLUMNS * TILE_STEP[0], LEVEL_ROWS * TILE_STEP[1])), [],
                [level_tile(i) for i in range(LEVEL_COLUMNS * LEVEL_ROWS)])
    pages = [
        node("PrevBtn", rect((0, 0), (0, 0), (80, 200), (80, 80)), [image("ArrowLeft", raycast=True), {"type": "Button"}]),
        node("Page", rect((0.5, 0), (0.5, 0), (0, 200), (300, 60)), [text("1 / 1", 34, INK)]),
        node("NextBtn", rect((1, 0), (1, 0), (-80, 200), (80, 80)), [image("ArrowRight", raycast=True), {"type": "Button"}]),
    ]
    close = node("CloseBtn", rect((0.5, 0), (0.5, 0), (0, 92), (400, 124)),
                 [image("ButtonGreen", raycast=True), {"type": "Button"}], [
        node("CloseText", rect((0.5, 0.5), (0.5, 0.5), (0, 6), (360, 80)), [text("Close", 46, WHITE)]),
    ])
    write("LevelSelectPanel", panel("LevelSelectPanel", [
        node("PanelBG", full(), [image(color=(0, 0, 0, 0.6), raycast=True)]),
        window(1040, "Levels", [grid] + pages + [close]),
    ]))

write_level_select()
