#!/usr/bin/env python3
"""Writes the music and sound-effect clips under assets/Resources.

The clips are synthesised here so that the repository holds no recorded audio: mono 8-bit PCM
WAV files (music loops at 11025 Hz, effects at 22050 Hz). The framework's samples are a few KB
each; the game's own clips (BGM/Game, SE/Game) are its two music loops (about 90 KB each) and
one short effect per moment of play. The output is the same on every run (the noise is seeded);
run it again after changing a clip and commit the .wav files.

    tools/synth_clips.py [--assets DIR]
"""

import argparse
import math
import random
import struct
import wave
from pathlib import Path


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def envelope(t, length, attack=0.01, release=0.05):
    """Linear attack and release inside a segment of `length` seconds."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def square(phase):
    return 1.0 if math.sin(phase) >= 0 else -1.0


def render(rate, seconds, voice):
    """Samples in [-1, 1] of `voice(t)` for `seconds` at `rate`."""
    return [voice(i / rate) for i in range(int(seconds * rate))]


def sequence(notes, step, wave_fn, attack=0.005, release=0.03, level=0.5):
    """A monophonic line: `notes` (semitones from A4, None = rest), each lasting `step` s."""
    def voice(t):
        index = int(t / step)
        if index >= len(notes) or notes[index] is None:
            return 0.0
        local = t - index * step
        return level * envelope(local, step, attack, release) * wave_fn(2 * math.pi * note(notes[index]) * t)
    return voice


def battle27():
    # A driving minor arpeggio in square waves over a low pulse, 1.6 s loop.
    lead = sequence([0, 3, 7, 12, 7, 3, 0, 3, 5, 8, 12, 8, 5, 3, 2, 7], 0.1, square, level=0.25)
    bass = sequence([-24, None, -24, None, -24, None, -24, -22] * 2, 0.1, math.sin, level=0.45)
    return 11025, render(11025, 1.6, lambda t: lead(t) + bass(t))


def heartbeat01():
    # Lub-dub: two damped low thumps per beat, 1.2 s loop.
    def thump(t, start, freq, level):
        local = t - start
        if local < 0 or local > 0.25:
            return 0.0
        return level * math.exp(-local * 18) * math.sin(2 * math.pi * freq * local)
    return 11025, render(11025, 1.2, lambda t: thump(t, 0.0, 55, 0.9) + thump(t, 0.22, 48, 0.6))


def fantasy14():
    # A soft major-seventh arpeggio of sines with a slow swell, 1.6 s loop.
    line = sequence([3, 7, 10, 14, 15, 14, 10, 7], 0.2, math.sin, attack=0.04, release=0.12, level=0.35)
    pad = lambda t: 0.12 * math.sin(2 * math.pi * note(-21) * t) * (0.6 + 0.4 * math.sin(math.pi * t / 1.6))
    return 11025, render(11025, 1.6, lambda t: line(t) + pad(t))


def jingle10():
    # Three rising notes and a held top note.
    return 22050, render(22050, 0.36, sequence([7, 11, 14, 19], 0.09, math.sin, level=0.6))


def system20():
    # A short bright blip.
    return 22050, render(22050, 0.06, sequence([24], 0.06, math.sin, attack=0.002, release=0.04, level=0.6))


def system23():
    # A two-tone confirmation beep.
    return 22050, render(22050, 0.14, sequence([19, 26], 0.07, math.sin, attack=0.002, level=0.55))


CLIPS = {
    "BGM/Battle/battle27": battle27,
    "BGM/heartbeat01": heartbeat01,
    "BGM/fantasy14": fantasy14,
    "SE/Jingle/jingle10": jingle10,
    "SE/system20": system20,
    "SE/system23": system23,
}


# ---- the game's clips ------------------------------------------------------------------------
#
# Music loops are a whole number of bars and every note fades in and out inside the loop, so
# the end meets the start without a click. Each note is rendered into its own slice of the
# buffer, which keeps the script quick.


def triangle(phase):
    x = (phase / (2 * math.pi)) % 1.0
    return 4 * x - 1 if x < 0.5 else 3 - 4 * x


def soft_square(phase):
    # A square with its edges rounded off: a few odd harmonics only.
    return (math.sin(phase) + math.sin(3 * phase) / 3 + math.sin(5 * phase) / 5) * 0.8


class Track:
    def __init__(self, rate, seconds):
        self.rate = rate
        self.buffer = [0.0] * int(round(seconds * rate))

    def add(self, start, length, semitones, wave_fn, level, attack=0.01, release=0.08, decay=0.0):
        """One note from `start` for `length` s; `decay` > 0 makes it die away like a pluck."""
        freq = note(semitones)
        first = int(start * self.rate)
        count = int(length * self.rate)
        for i in range(count):
            index = first + i
            if index >= len(self.buffer):
                break
            t = i / self.rate
            amp = level * envelope(t, length, attack, release)
            if decay > 0:
                amp *= math.exp(-t * decay)
            self.buffer[index] += amp * wave_fn(2 * math.pi * freq * t)

    def samples(self):
        return self.buffer


# Chords as semitones from A4; C4 = -9.
C, Am, F, G = [-9, -5, -2], [-12, -9, -5], [-16, -12, -9], [-14, -10, -7]
Dm, Bb = [-7, -4, 0], [-11, -7, -4]


def frontdesk():
    # The counter: an easy 100 bpm in C, I - vi - IV - V, a warm pad, a plucked bass and a
    # little vibraphone-like tune. Four bars, 9.6 s.
    rate, beat = 11025, 0.6
    track = Track(rate, 16 * beat)
    tune = [7, None, 3, 5, 7, 10, 7, None, 3, None, 0, 3, 5, None, 2, None,
            0, None, 3, 5, 3, 0, -2, None, 2, None, 5, 3, 2, None, -2, None]
    for bar, chord in enumerate([C, Am, F, G]):
        t0 = bar * 4 * beat
        for semitones in chord:
            track.add(t0, 4 * beat, semitones, math.sin, 0.07, attack=0.3, release=0.5)
        root = chord[0] - 12
        for b in range(4):
            track.add(t0 + b * beat, beat * 0.9, root + (7 if b % 2 else 0), triangle, 0.22, 0.005, 0.1, decay=3)
    for step, semitones in enumerate(tune):
        if semitones is not None:
            track.add(step * beat / 2, beat * 0.9, semitones + 12, math.sin, 0.16, 0.005, 0.2, decay=4)
    return rate, track.samples()


def dispenser():
    # At the machine: a bouncier 128 bpm in F, F - Dm - Bb - C, arpeggios in eighths, a
    # walking bass and a soft square lead. Four bars, 7.5 s.
    rate, beat = 11025, 60 / 128
    track = Track(rate, 16 * beat)
    chords = [[-16, -12, -9], [-19, -16, -12], [-23, -19, -16], [-21, -17, -14]]
    lead = [8, None, 12, 8, 10, None, 5, None, 5, 8, 9, None, 12, None, 8, None,
            3, None, 8, 6, 5, None, 3, 1, 3, None, 5, 7, 8, None, None, None]
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        for e in range(8):
            semitones = chord[[0, 1, 2, 1][e % 4]] + 12
            track.add(t0 + e * beat / 2, beat / 2 * 0.95, semitones, triangle, 0.08, 0.004, 0.05, decay=5)
        root = chord[0] - 12
        for b, step in enumerate([0, 7, 12, 7]):
            track.add(t0 + b * beat, beat * 0.85, root + step, math.sin, 0.3, 0.005, 0.08, decay=2)
    for step, semitones in enumerate(lead):
        if semitones is not None:
            track.add(step * beat / 2, beat * 0.45, semitones, soft_square, 0.09, 0.01, 0.06)
    return rate, track.samples()


def effect(seconds, voice, rate=22050):
    return rate, render(rate, seconds, voice)


def sweep(f0, f1, seconds, level, decay=0.0, wave_fn=math.sin):
    """A tone gliding from f0 to f1 Hz, with a short attack and release."""
    def voice(t):
        freq = f0 + (f1 - f0) * t / seconds
        phase = 2 * math.pi * (f0 * t + (f1 - f0) * t * t / (2 * seconds))
        amp = level * envelope(t, seconds, 0.004, 0.03) * (math.exp(-t * decay) if decay else 1)
        return amp * wave_fn(phase) if freq > 0 else 0.0
    return voice


def notes_voice(notes, step, level, decay, wave_fn=math.sin, tail=0.0):
    """Plucked notes (semitones from A4), each starting `step` s after the last and ringing on."""
    def voice(t):
        total = 0.0
        for i, semitones in enumerate(notes):
            local = t - i * step
            if local < 0:
                continue
            ring = step + tail if i < len(notes) - 1 else step + tail + 0.3
            if local > ring:
                continue
            amp = level * envelope(local, ring, 0.004, 0.06) * math.exp(-local * decay)
            total += amp * wave_fn(2 * math.pi * note(semitones) * local)
        return total
    return voice


def tap():
    # A soft wooden tick.
    return effect(0.05, sweep(1400, 900, 0.05, 0.5, decay=60))


def outlet_open():
    # A valve's clunk and the pop of a tap opening: a low knock, then a rising blip.
    knock = sweep(180, 120, 0.06, 0.6, decay=40)
    pop = sweep(420, 820, 0.1, 0.35)
    return effect(0.16, lambda t: knock(t) + (pop(t - 0.05) if t >= 0.05 and t < 0.15 else 0.0))


def outlet_close():
    # The same valve closing: a falling blip and a knock.
    pop = sweep(760, 380, 0.09, 0.35)
    knock = sweep(150, 100, 0.06, 0.6, decay=40)
    return effect(0.16, lambda t: pop(t) + (knock(t - 0.09) if t >= 0.09 and t < 0.15 else 0.0))


def pour():
    # A stream of liquid, looping: low-passed noise whose loudness bubbles a little. The last
    # 0.1 s are blended into the first so that the loop has no seam.
    rate, seconds, blend = 22050, 1.2, 0.1
    rng = random.Random(12)
    n, f = int(seconds * rate), int(blend * rate)
    raw, low, band = [], 0.0, 0.0
    for i in range(n + f):
        white = rng.uniform(-1, 1)
        low += 0.08 * (white - low)     # one-pole low pass
        band += 0.3 * (low - band)
        t = i / rate
        bubble = 0.75 + 0.25 * math.sin(2 * math.pi * 5 * t) * math.sin(2 * math.pi * 1.7 * t)
        raw.append((low - band * 0.5) * 2.2 * bubble)
    out = raw[:n]
    for i in range(f):
        w = i / f
        out[i] = raw[n + i] * (1 - w) + raw[i] * w
    return rate, out


def drop():
    # A drop landing in the drink: a short falling plip.
    return effect(0.07, sweep(1100, 520, 0.07, 0.45, decay=35))


def line_drawn():
    # The guide line is laid: a light upward swish with a tone.
    return effect(0.2, sweep(520, 1040, 0.2, 0.35, decay=8, wave_fn=triangle))


def line_refused():
    # The line cannot go there: two low buzzes.
    buzz = sweep(140, 130, 0.08, 0.3, wave_fn=soft_square)
    return effect(0.22, lambda t: buzz(t) if t < 0.08 else (buzz(t - 0.12) if 0.12 <= t < 0.2 else 0.0))


def done():
    # The drink is served: two bright bell notes.
    return effect(0.45, notes_voice([15, 22], 0.1, 0.45, decay=7))


def right():
    # The customer is happy: a rising major arpeggio.
    return effect(0.8, notes_voice([3, 7, 10, 15], 0.09, 0.4, decay=5))


def wrong():
    # The customer is not: a falling, slightly sour pair.
    low = sweep(330, 300, 0.22, 0.4, wave_fn=triangle)
    lower = sweep(262, 220, 0.35, 0.4, wave_fn=triangle)
    return effect(0.6, lambda t: low(t) if t < 0.22 else (lower(t - 0.24) if 0.24 <= t < 0.59 else 0.0))


def coin():
    # A coin lands in the wallet: the classic two-note ding.
    return effect(0.22, notes_voice([26, 31], 0.06, 0.35, decay=14, wave_fn=soft_square))


def win():
    # A level is won: a short fanfare in C ending on a held chord.
    line = notes_voice([3, 7, 10, 15, 10, 15], 0.12, 0.32, decay=2.5, wave_fn=soft_square)
    chord = lambda t: sum(0.12 * envelope(t - 0.72, 0.8, 0.02, 0.3) * math.sin(2 * math.pi * note(s) * t)
                          for s in (3, 7, 10)) if 0.72 <= t < 1.52 else 0.0
    return effect(1.55, lambda t: line(t) + chord(t))


GAME_CLIPS = {
    "BGM/Game/frontdesk": frontdesk,
    "BGM/Game/dispenser": dispenser,
    "SE/Game/tap": tap,
    "SE/Game/outlet_open": outlet_open,
    "SE/Game/outlet_close": outlet_close,
    "SE/Game/pour": pour,
    "SE/Game/drop": drop,
    "SE/Game/line_drawn": line_drawn,
    "SE/Game/line_refused": line_refused,
    "SE/Game/done": done,
    "SE/Game/right": right,
    "SE/Game/wrong": wrong,
    "SE/Game/coin": coin,
    "SE/Game/win": win,
}


def write_wav(path, rate, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    frames = bytes(max(0, min(255, round(128 + 127 * max(-1.0, min(1.0, s))))) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)  # unsigned 8-bit
        out.setframerate(rate)
        out.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=str(Path(__file__).resolve().parent.parent / "assets"))
    args = parser.parse_args()
    root = Path(args.assets) / "Resources"
    for resource, make in {**CLIPS, **GAME_CLIPS}.items():
        rate, samples = make()
        path = root / (resource + ".wav")
        write_wav(path, rate, samples)
        print(f"{path.relative_to(root.parent)}: {len(samples) / rate:.2f} s, {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()
