#!/usr/bin/env python3
"""Writes the tutorial panel's template and art:

  UI/TutorialPanel.json        the panel: the hole mask (a dark cover with a round hole), the halo
                               that rings a control, the dots of a demonstrated line, the hand and
                               the tip card with its text and Skip button
  UI/Sprites/Tutorial*.svg     the hand, the halo, a trail dot and the tip card

The panel's code places every piece at run time (over the control it points at, along the line it
draws); the positions here are only where they start.

Run from the repository root after changing the layout:  python3 tools/make_tutorial_panel.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_game_panel import INK, STRETCH, node, rect, write  # noqa: E402  the panels' shared layout helpers

# Half the ring's width closes the hole: 2200 canvas units reach every corner of the tallest
# canvas (750 x 1750 at 9:21) from any point on it.
HOLE_MASK_SIZE = 4400
TRAIL_DOTS = 14


# A pointing hand, index finger up; the fingertip is at (39, 6) of 120 x 140.
HAND = """<svg xmlns="http://www.w3.org/2000/svg" width="120" height="140" viewBox="0 0 120 140">
  <g stroke="#3b2a20" stroke-width="4" stroke-linejoin="round" fill="#ffd9b8">
    <path d="M30 70 Q12 66 12 84 Q14 98 24 112 Q34 134 62 134 H80 Q104 134 104 106 V84 Q104 70 92 70 Z"/>
    <rect x="84" y="66" width="20" height="34" rx="10"/>
    <rect x="66" y="58" width="21" height="38" rx="10.5"/>
    <rect x="48" y="52" width="21" height="42" rx="10.5"/>
    <path d="M28 90 V18 Q28 4 39 4 Q50 4 50 18 V90 Z"/>
  </g>
  <path d="M33 14 Q39 9 45 14" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.7"/>
  <path d="M60 110 Q74 116 90 110" fill="none" stroke="#e0a880" stroke-width="3" stroke-linecap="round"/>
</svg>
"""

# A bright ring drawn around the control the hand points at; it pulses.
HALO = """<svg xmlns="http://www.w3.org/2000/svg" width="130" height="130" viewBox="0 0 130 130">
  <circle cx="65" cy="65" r="56" fill="none" stroke="#3b2a20" stroke-width="12" opacity="0.35"/>
  <circle cx="65" cy="65" r="56" fill="none" stroke="#ffd34d" stroke-width="7"/>
  <circle cx="65" cy="65" r="62" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.9"/>
</svg>
"""

DOT = """<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <circle cx="12" cy="12" r="8" fill="#ffffff" stroke="#f08a12" stroke-width="3.5"/>
</svg>
"""

CARD = """<svg xmlns="http://www.w3.org/2000/svg" width="440" height="160" viewBox="0 0 440 160">
  <rect x="6" y="10" width="430" height="146" rx="28" fill="#5a3a20" opacity="0.25"/>
  <rect x="4" y="4" width="430" height="146" rx="28" fill="#fffaf2" stroke="#f0b35a" stroke-width="5"/>
</svg>
"""

SKIP = """<svg xmlns="http://www.w3.org/2000/svg" width="120" height="56" viewBox="0 0 120 56">
  <rect x="3" y="7" width="114" height="46" rx="23" fill="#5a3a20" opacity="0.35"/>
  <rect x="3" y="3" width="114" height="46" rx="23" fill="#9c7a60" stroke="#6b4c36" stroke-width="3"/>
</svg>
"""


def write_art():
    write("UI/Sprites/TutorialHand.svg", HAND)
    write("UI/Sprites/TutorialHalo.svg", HALO)
    write("UI/Sprites/TutorialDot.svg", DOT)
    write("UI/Sprites/TutorialCard.svg", CARD)
    write("UI/Sprites/TutorialSkip.svg", SKIP)


def image(sprite=None, color=(1, 1, 1, 1), raycast=False):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = "UI/Sprites/" + sprite
    return c


def text(value, size, color=INK, alignment=4, wrap=False):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": alignment,
            "bold": True, "wrap": wrap, "raycastTarget": False}


def write_panel():
    # Nothing but the Skip button takes a touch: the cover, the halo and the hand let every tap
    # through to what lies beneath, so the control pointed at (and any other) still works.
    hole_mask = node("HoleMask", rect((0, 0), (HOLE_MASK_SIZE, HOLE_MASK_SIZE)), [
        {"type": "CircleImage", "color": [0.08, 0.05, 0.03, 0.55], "raycastTarget": False,
         "fill": False, "fillPercent": 1, "thickness": 0, "segments": 96}])
    halo = node("Halo", rect((0, 0), (130, 130)), [image("TutorialHalo")], active=False)
    dots = [node(f"Dot{i}", rect((0, 0), (24, 24)), [image("TutorialDot")], active=False)
            for i in range(TRAIL_DOTS)]
    trail = node("Trail", STRETCH, [], dots)
    hand = node("Hand", rect((0, 0), (120, 140), pivot=(39 / 120, 1 - 6 / 140)), [image("TutorialHand")],
                active=False)
    skip = node("SkipBtn", rect((146, -40), (112, 52)),
                [image("TutorialSkip", raycast=True), {"type": "Button", "pressedColor": [0.85, 0.85, 0.85, 1]}],
                [node("SkipText", rect((0, 3), (104, 44)), [text("SKIP", 22, (1, 1, 1, 1))])])
    tip = node("Tip", rect((0, 0), (440, 160)), [image("TutorialCard")], [
        node("Text", rect((-60, 8), (300, 130)), [text("", 23, alignment=3, wrap=True)]),
        skip,
    ], active=False)
    panel = node("TutorialPanel", STRETCH, [{"type": "TutorialPanel"}, {"type": "HoleMaskPanel"}],
                 [hole_mask, halo, trail, tip, hand])
    write("UI/TutorialPanel.json", json.dumps(panel, indent=1) + "\n")


if __name__ == "__main__":
    write_art()
    write_panel()
