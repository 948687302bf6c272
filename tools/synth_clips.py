#!/usr/bin/env python3
"""Writes the framework's sample music and sound-effect clips under assets/Resources.

The clips are synthesised here so that the repository holds no recorded audio: short, mono,
8-bit PCM WAV files (music loops at 11025 Hz, effects at 22050 Hz), a few KB each. The output
is the same on every run; run it again after changing a clip and commit the .wav files.

    tools/synth_clips.py [--assets DIR]
"""

import argparse
import math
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
    for resource, make in CLIPS.items():
        rate, samples = make()
        path = root / (resource + ".wav")
        write_wav(path, rate, samples)
        print(f"{path.relative_to(root.parent)}: {len(samples) / rate:.2f} s, {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()
