#!/usr/bin/env python3
"""Synthesises the game's sound effects and its background music into assets/sounds/.

Run from anywhere: python3 tools/sound/generate.py [--out DIR]. Mono, 22050 Hz: the effects as
IMA-ADPCM WAV (4 bits a sample, a quarter of 16-bit PCM), the music as Ogg Vorbis through `oggenc`
(Debian package vorbis-tools), which SDL_mixer streams. Without oggenc the music is written as
16-bit PCM WAV. Output is the same on every run (all noise comes from seeded generators).
"""

import argparse
import json
import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TAU = 2 * math.pi


def buf(seconds):
    return [0.0] * int(seconds * RATE)


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def add_tone(out, start, dur, freq, amp, attack=0.005, decay=None, shape="sine", freq_end=None,
             vibrato=0.0, harmonics=None, wrap=False):
    """Add one note. decay: exponential time constant in seconds (None = hold with a short release)."""
    n0 = int(start * RATE)
    n = int(dur * RATE)
    phase = 0.0
    total = len(out)
    release = min(0.03, dur * 0.3)
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq + (freq_end - freq) * (i / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            v = 2.0 / math.pi * math.asin(math.sin(phase))
        elif shape == "square":
            v = math.tanh(4.0 * math.sin(phase)) * 0.7
        else:
            v = 0.0
        if harmonics:
            v = sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics))
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        if t > dur - release:
            env *= max(0.0, (dur - t) / release)
        j = n0 + i
        if j >= total:
            if not wrap:
                break
            j %= total
        out[j] += v * amp * env


def add_noise(out, start, dur, amp, decay, seed, tone=0.0, colour=0.5):
    """Filtered noise burst; colour near 1 is dull, near 0 is bright. tone adds a resonance in Hz."""
    rng = random.Random(seed)
    n0 = int(start * RATE)
    lp = 0.0
    phase = 0.0
    for i in range(int(dur * RATE)):
        t = i / RATE
        lp = lp * colour + rng.uniform(-1, 1) * (1 - colour)
        v = lp * 2.5
        if tone:
            phase += TAU * tone / RATE
            v = v * 0.6 + math.sin(phase) * 0.5
        j = n0 + i
        if j >= len(out):
            break
        out[j] += v * amp * math.exp(-t / decay)


def normalise(out, peak):
    m = max(1e-9, max(abs(v) for v in out))
    k = peak / m
    return [v * k for v in out]


def fade_edges(out, fin=0.002, fout=0.01):
    a, b = int(fin * RATE), int(fout * RATE)
    for i in range(min(a, len(out))):
        out[i] *= i / a
    for i in range(min(b, len(out))):
        out[-1 - i] *= i / b
    return out


# ---------------------------------------------------------------- effects


def click():
    o = buf(0.06)
    add_tone(o, 0, 0.05, 1900, 0.6, attack=0.0008, decay=0.012, freq_end=1500)
    add_noise(o, 0, 0.02, 0.25, 0.004, 1, colour=0.2)
    return o


def token_move():
    o = buf(0.12)
    add_tone(o, 0, 0.11, 720, 0.7, attack=0.001, decay=0.03, freq_end=480, shape="triangle")
    add_noise(o, 0, 0.04, 0.3, 0.008, 2, tone=1400, colour=0.4)
    return o


def token_safe_area():
    o = buf(0.7)
    for n, d in ((84, 0.0), (88, 0.06), (91, 0.12)):
        add_tone(o, d, 0.55, midi(n), 0.35, attack=0.002, decay=0.18, harmonics=[1.0, 0.0, 0.25, 0.0, 0.08])
    return o


def token_pass():
    o = buf(1.0)
    for i, n in enumerate((72, 76, 79, 84)):
        add_tone(o, i * 0.09, 0.5, midi(n), 0.35, attack=0.004, decay=0.2, shape="triangle")
    add_tone(o, 0.36, 0.6, midi(88), 0.22, attack=0.004, decay=0.25, harmonics=[1.0, 0.0, 0.3])
    return o


def token_kill():
    o = buf(0.6)
    add_tone(o, 0, 0.09, 240, 0.8, attack=0.001, decay=0.04, freq_end=90, shape="sine")
    add_noise(o, 0, 0.06, 0.5, 0.02, 3, colour=0.6)
    add_tone(o, 0.06, 0.45, 660, 0.35, attack=0.005, decay=0.2, freq_end=150, shape="square")
    return o


def dice():
    o = buf(0.6)
    rng = random.Random(4)
    t = 0.0
    k = 0
    while t < 0.48:
        amp = 0.55 * (1.0 - t / 0.6)
        add_noise(o, t, 0.035, amp, 0.006, 10 + k, tone=rng.uniform(1800, 3200), colour=0.3)
        add_tone(o, t, 0.03, rng.uniform(380, 520), amp * 0.5, attack=0.0005, decay=0.008)
        t += rng.uniform(0.035, 0.075)
        k += 1
    return o


def token_open():
    o = buf(0.45)
    add_tone(o, 0, 0.22, 320, 0.5, attack=0.004, decay=0.12, freq_end=980, shape="triangle")
    add_tone(o, 0.16, 0.28, midi(91), 0.25, attack=0.002, decay=0.08)
    add_tone(o, 0.2, 0.24, midi(96), 0.18, attack=0.002, decay=0.07)
    return o


def six():
    o = buf(0.7)
    add_tone(o, 0.0, 0.3, midi(79), 0.4, attack=0.003, decay=0.12, harmonics=[1.0, 0.3, 0.1])
    add_tone(o, 0.12, 0.55, midi(86), 0.4, attack=0.003, decay=0.2, harmonics=[1.0, 0.3, 0.1])
    return o


BRASS = [1.0, 0.55, 0.35, 0.22, 0.12, 0.06]


def win():
    o = buf(2.4)
    for i, n in enumerate((67, 72, 76)):
        add_tone(o, i * 0.14, 0.16, midi(n), 0.22, attack=0.01, harmonics=BRASS)
    add_tone(o, 0.42, 0.28, midi(79), 0.22, attack=0.01, harmonics=BRASS)
    add_tone(o, 0.72, 0.14, midi(76), 0.2, attack=0.01, harmonics=BRASS)
    for n in (72, 76, 79, 84):
        add_tone(o, 0.88, 1.4, midi(n), 0.14, attack=0.02, decay=0.9, harmonics=BRASS, vibrato=0.004)
    add_tone(o, 0.88, 1.4, midi(48), 0.25, attack=0.01, decay=0.7, shape="triangle")
    add_noise(o, 0.88, 0.5, 0.12, 0.15, 5, colour=0.05)
    return o


def lose():
    o = buf(1.9)
    for i, n in enumerate((67, 66, 65)):
        add_tone(o, i * 0.34, 0.32, midi(n), 0.3, attack=0.02, harmonics=[1.0, 0.4, 0.2], vibrato=0.006)
    add_tone(o, 1.02, 0.8, midi(64), 0.3, attack=0.02, decay=0.6, harmonics=[1.0, 0.4, 0.2],
             vibrato=0.012, freq_end=midi(63))
    return o


def timer_tick():
    o = buf(0.05)
    add_tone(o, 0, 0.04, 1250, 0.6, attack=0.0005, decay=0.008)
    add_noise(o, 0, 0.01, 0.2, 0.002, 6, colour=0.2)
    return o


def timer_warning():
    o = buf(0.32)
    for d in (0.0, 0.16):
        add_tone(o, d, 0.11, 880, 0.4, attack=0.003, harmonics=[1.0, 0.0, 0.2])
    return o


def message_pop():
    o = buf(0.16)
    add_tone(o, 0, 0.09, 420, 0.6, attack=0.001, decay=0.04, freq_end=1300)
    add_tone(o, 0.05, 0.1, midi(93), 0.18, attack=0.001, decay=0.03)
    return o


# ---------------------------------------------------------------- music

BPM = 80.0
BEAT = 60.0 / BPM
CHORDS = [  # C G Am F | C F G C, one chord per bar (root, third, fifth as MIDI notes)
    (48, 52, 55), (43, 47, 50), (45, 48, 52), (41, 45, 48),
    (48, 52, 55), (41, 45, 48), (43, 47, 50), (48, 52, 55),
]
# Melody: (beat offset in bar, length in beats, MIDI note) per bar, kept to the C major pentatonic.
MELODY = [
    [(0, 1, 76), (1, 1, 79), (2, 1.5, 81), (3.5, 0.5, 79)],
    [(0, 1.5, 79), (1.5, 0.5, 76), (2, 2, 74)],
    [(0, 1, 72), (1, 1, 76), (2, 1, 81), (3, 1, 79)],
    [(0, 2, 77), (2, 1, 76), (3, 1, 74)],
    [(0, 1, 76), (1, 1, 79), (2, 1, 84), (3, 1, 81)],
    [(0, 1.5, 81), (1.5, 0.5, 79), (2, 2, 77)],
    [(0, 1, 74), (1, 1, 76), (2, 1, 79), (3, 1, 74)],
    [(0, 3, 72), (3, 1, 67)],
]


def music():
    bars = len(CHORDS)
    o = buf(bars * 4 * BEAT)
    for b, chord in enumerate(CHORDS):
        t0 = b * 4 * BEAT
        for n in chord:  # soft pad
            add_tone(o, t0, 4 * BEAT, midi(n + 12), 0.05, attack=0.4, harmonics=[1.0, 0.2], wrap=True)
        for beat in (0, 2):  # bass
            add_tone(o, t0 + beat * BEAT, 1.8 * BEAT, midi(chord[0] - 12), 0.22, attack=0.01, decay=0.9,
                     shape="triangle", wrap=True)
        arp = [chord[0], chord[1], chord[2], chord[1], chord[2], chord[1], chord[0] + 12, chord[2]]
        for k, n in enumerate(arp):  # eighth-note plucks
            add_tone(o, t0 + k * BEAT / 2, 0.5, midi(n + 12), 0.07, attack=0.003, decay=0.15,
                     harmonics=[1.0, 0.35, 0.12], wrap=True)
        for off, ln, n in MELODY[b]:
            add_tone(o, t0 + off * BEAT, ln * BEAT * 0.95, midi(n), 0.12, attack=0.02, decay=ln * BEAT * 0.9,
                     harmonics=[1.0, 0.0, 0.12, 0.0, 0.04], vibrato=0.003, wrap=True)
        for beat in range(4):  # gentle shaker on the off-beats
            add_noise(o, t0 + (beat + 0.5) * BEAT, 0.06, 0.025, 0.015, 100 + b * 4 + beat, colour=0.05)
    return o


CLIPS = [
    # (file stem, sound name used by the game, role, builder, peak)
    ("click", "Click", "button taps", click, 0.6),
    ("token_move", "TokenMove", "one step of a token", token_move, 0.55),
    ("token_safe_area", "TokenSafeArea", "a token lands on a stop point", token_safe_area, 0.7),
    ("token_pass", "TokenPass", "a token reaches home", token_pass, 0.75),
    ("token_kill", "TokenKill", "a captured token starts its walk back", token_kill, 0.8),
    ("dice", "Dice", "a die starts rolling", dice, 0.75),
    ("token_open", "TokenOpen", "a token leaves its yard", token_open, 0.7),
    ("six", "Six", "a six: extra turn", six, 0.7),
    ("win", "Win", "the local player wins", win, 0.8),
    ("lose", "Lose", "the local player loses", lose, 0.75),
    ("timer_tick", "TimerTick", "turn timer tick", timer_tick, 0.5),
    ("timer_warning", "TimerWarning", "turn timer nearly out", timer_warning, 0.6),
    ("message_pop", "MessagePop", "chat line or gift arrives", message_pop, 0.6),
]


def pcm16(samples):
    return [max(-32767, min(32767, int(round(v * 32767)))) for v in samples]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *pcm16(samples)))


IMA_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871,
    5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623,
    27086, 29794, 32767]
IMA_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]
IMA_BLOCK = 512  # bytes per block: a 4-byte header (first sample, step index) and 1016 samples


def write_ima_wav(path, samples):
    """Mono IMA-ADPCM WAV (format 0x11), which SDL's WAV loader decodes."""
    pcm = pcm16(samples)
    per_block = (IMA_BLOCK - 4) * 2 + 1
    data = bytearray()
    index = 0
    for start in range(0, len(pcm), per_block):
        chunk = pcm[start:start + per_block]
        chunk += [chunk[-1]] * (per_block - len(chunk))
        predicted = chunk[0]
        data += struct.pack("<hBB", predicted, index, 0)
        codes = []
        for sample in chunk[1:]:
            step = IMA_STEPS[index]
            diff = sample - predicted
            code = 8 if diff < 0 else 0
            diff = abs(diff)
            delta = step >> 3
            for bit in (4, 2, 1):
                if diff >= step:
                    code |= bit
                    diff -= step
                    delta += step
                step >>= 1
            predicted = max(-32768, min(32767, predicted - delta if code & 8 else predicted + delta))
            index = max(0, min(88, index + IMA_INDEX[code & 7]))
            codes.append(code)
        for i in range(0, len(codes), 2):
            data.append(codes[i] | (codes[i + 1] << 4))
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, RATE, RATE * IMA_BLOCK // per_block, IMA_BLOCK, 4, 2, per_block)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<II", 4, len(pcm)) +
            b"data" + struct.pack("<I", len(data)) + bytes(data))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def write_music(folder, samples):
    """music.ogg through oggenc (fixed serial number, so runs agree), else music.wav. Returns the name."""
    oggenc = shutil.which("oggenc")
    if not oggenc:
        write_wav(os.path.join(folder, "music.wav"), samples)
        return "music.wav"
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "music.wav")
        write_wav(source, samples)
        subprocess.run([oggenc, "--quiet", "--quality", "2", "--serial", "1", "--discard-comments",
                        "-o", os.path.join(folder, "music.ogg"), source], check=True)
    stale = os.path.join(folder, "music.wav")
    if os.path.exists(stale):
        os.remove(stale)
    return "music.ogg"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "sounds"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    effects = []
    for index, (stem, name, role, fn, peak) in enumerate(CLIPS):
        samples = fade_edges(normalise(fn(), peak))
        write_ima_wav(os.path.join(args.out, stem + ".wav"), samples)
        entry = {"name": name, "file": stem + ".wav", "seconds": round(len(samples) / RATE, 3), "use": role}
        if index < 6:
            entry["soundsIndex"] = index
        effects.append(entry)
    track = normalise(music(), 0.6)
    music_file = write_music(args.out, track)
    manifest = {
        "version": 1,
        "format": {"rate": RATE, "channels": 1, "effects": "IMA-ADPCM WAV",
                   "music": "Ogg Vorbis" if music_file.endswith(".ogg") else "16-bit PCM WAV"},
        "about": "soundsIndex is the effect's place in the game's Sounds list; the other effects are extras.",
        "effects": effects,
        "music": {"file": music_file, "seconds": round(len(track) / RATE, 3), "loop": True,
                  "use": "background music; loops seamlessly"},
    }
    with open(os.path.join(args.out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")
    print("wrote %d effects and the music to %s" % (len(effects), args.out))


if __name__ == "__main__":
    main()
