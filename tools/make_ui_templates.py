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
        node("DiamondIcon", rect((0, 0.5), (0, 0.5), (8, 0), (ICON, ICON), (0, 0.5)), [image("Diamond")]),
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

write("VictoryPanel", panel("VictoryPanel", [
    node("PanelBG", full(), [image(color=(0, 0, 0, 0.6), raycast=True)]),
    node("Award", rect((0.5, 0.5), (0.5, 0.5), (0, 40), (420, 420)), [], [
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
