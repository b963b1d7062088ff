#!/bin/sh
# Writes the visualisation scenes' sounds into content/sounds/ as 16 kHz mono 16-bit WAV
# files:
#   garden_narration.wav  the garden's narration, spoken by espeak-ng from
#                         garden_narration.txt (each narration's words are kept beside
#                         its sound, where the game's captions read them too)
#   garden_idle.wav       a quiet birdsong loop played after the narration
#   range_narration.wav   the orchard range's narration
#   range_idle.wav        a breeze with a few far birds, looped after it
#   sling.wav             the slingshot's twang
#   shot.wav              the soft pop of a fired pellet
#   market_narration.wav  the market's narration, spoken by espeak-ng
#   market_idle.wav       soft cart bells, looped after the market's narration
#   fruits_narration.wav  the fruit stall's narration, spoken by espeak-ng
#   fruits_idle.wav       soft wooden notes played after the narration
#   temple_narration.wav  the temple's narration, spoken by espeak-ng
#   temple_idle.wav       a soft drone with far-off bells, looped after it
#   temple_bell.wav       the temple bell, rung by a tap
#   win.wav               the short chime of a won level
#   click.wav             the button click
# Needs espeak-ng (apt-get install espeak-ng) and python3. Run from anywhere; the same
# text and settings give the same files.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/content/sounds"
mkdir -p "$out"

command -v espeak-ng >/dev/null 2>&1 || { echo "make_narration.sh: espeak-ng is not installed" >&2; exit 1; }
command -v python3 >/dev/null 2>&1 || { echo "make_narration.sh: python3 is not installed" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

narration=$(cat "$out/garden_narration.txt")

range=$(cat "$out/range_narration.txt")

espeak-ng -v en-us -s 150 -w "$tmp/narration.wav" "$narration"
espeak-ng -v en-us -s 150 -w "$tmp/range.wav" "$range"

market=$(cat "$out/market_narration.txt")

temple=$(cat "$out/temple_narration.txt")

espeak-ng -v en-us -s 150 -w "$tmp/market.wav" "$market"
espeak-ng -v en-us -s 145 -w "$tmp/temple.wav" "$temple"

fruits=$(cat "$out/fruits_narration.txt")

espeak-ng -v en-us -s 150 -w "$tmp/fruits.wav" "$fruits"

python3 - "$tmp/narration.wav" "$out" "$tmp/range.wav" "$tmp/market.wav" "$tmp/temple.wav" "$tmp/fruits.wav" <<'PY'
import array, math, random, sys, wave

RATE = 16000

def write(path, samples):
    data = array.array("h", (max(-32768, min(32767, int(round(s)))) for s in samples))
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())

def breeze(seconds, seed):
    # Filtered noise that swells and fades, with a few far calls; loops cleanly.
    rng = random.Random(seed)
    total = int(seconds * RATE)
    out = [0.0] * total
    level = 0.0
    for n in range(total):
        level += (rng.uniform(-1, 1) - level) * 0.02
        swell = 0.5 - 0.5 * math.cos(2 * math.pi * n / total)
        out[n] = 2500 * level * (0.3 + 0.7 * swell)
    for start in (1.1, 3.4, 4.9):
        s0 = int(start * RATE)
        length = int(0.12 * RATE)
        for k in range(length):
            p = k / length
            out[s0 + k] += 900 * math.sin(math.pi * p) ** 2 * math.sin(2 * math.pi * (2100 + 600 * p) * k / RATE)
    return out

def twang():
    total = int(0.35 * RATE)
    return [7000 * math.exp(-9 * n / RATE) * math.sin(2 * math.pi * (180 - 60 * n / total) * n / RATE) for n in range(total)]

def pop():
    total = int(0.12 * RATE)
    rng = random.Random(3)
    return [8000 * math.exp(-40 * n / RATE) * (0.6 * rng.uniform(-1, 1) + 0.4 * math.sin(2 * math.pi * 300 * n / RATE))
            for n in range(total)]

def resample(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise SystemExit("make_narration.sh: espeak-ng did not write 16-bit samples")
        channels, rate = w.getnchannels(), w.getframerate()
        raw = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        raw.byteswap()
    mono = [sum(raw[i:i + channels]) / channels for i in range(0, len(raw), channels)]
    count = int(len(mono) * RATE / rate)
    out = []
    for n in range(count):
        x = n * rate / RATE
        i = int(x)
        f = x - i
        a = mono[i]
        b = mono[i + 1] if i + 1 < len(mono) else a
        out.append(a + (b - a) * f)
    return out

def chirps(seconds, seed):
    # Soft bird calls over near silence; starts and ends at zero so it loops cleanly.
    rng = random.Random(seed)
    total = int(seconds * RATE)
    out = [0.0] * total
    t = 0.3
    while t < seconds - 0.6:
        start = int(t * RATE)
        length = int(rng.uniform(0.08, 0.18) * RATE)
        f0, f1 = rng.uniform(2500, 3200), rng.uniform(3300, 4200)
        phase = 0.0
        for k in range(length):
            p = k / length
            phase += 2 * math.pi * (f0 + (f1 - f0) * p) / RATE
            out[start + k] += 2200 * math.sin(math.pi * p) ** 2 * math.sin(phase)
        t += rng.uniform(0.35, 1.2)
    return out

def chime(freqs, seconds):
    total = int(seconds * RATE)
    out = []
    for n in range(total):
        t = n / RATE
        env = math.exp(-4 * t) * min(1.0, n / 80)
        out.append(6000 * env * sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs))
    return out

def bells(seconds, seed):
    # A few soft bell strokes, far apart; silent at both ends so it loops cleanly.
    rng = random.Random(seed)
    total = int(seconds * RATE)
    out = [0.0] * total
    t = 0.4
    while t < seconds - 1.6:
        start = int(t * RATE)
        f = rng.choice([880.0, 987.77, 1174.66])
        for k in range(int(1.2 * RATE)):
            s = k / RATE
            out[start + k] += 1800 * math.exp(-3.5 * s) * (math.sin(2 * math.pi * f * s) + 0.4 * math.sin(2 * math.pi * 2.76 * f * s))
        t += rng.uniform(1.2, 2.4)
    return out

def plucks(seconds, seed):
    # Soft marimba-like notes of a pentatonic scale; silent at both ends to loop cleanly.
    rng = random.Random(seed)
    scale = [392.0, 440.0, 523.25, 587.33, 659.25]
    total = int(seconds * RATE)
    out = [0.0] * total
    t = 0.4
    while t < seconds - 1.0:
        start, f = int(t * RATE), rng.choice(scale)
        for k in range(int(0.6 * RATE)):
            x = k / RATE
            out[start + k] += 2600 * math.exp(-7 * x) * min(1.0, k / 40) * (
                math.sin(2 * math.pi * f * x) + 0.3 * math.sin(2 * math.pi * 4 * f * x))
        t += rng.choice([0.5, 0.75, 1.0])
    return out

def click():
    total = int(0.05 * RATE)
    return [9000 * math.exp(-60 * n / RATE) * math.sin(2 * math.pi * 1400 * n / RATE) for n in range(total)]

def bell(seconds):
    # A struck bell: a few inharmonic partials, each dying away at its own rate.
    partials = [(392.0, 1.0, 1.2), (784.0 * 1.01, 0.5, 2.0), (1176.0 * 1.03, 0.35, 3.0), (1655.0, 0.2, 4.5)]
    total = int(seconds * RATE)
    out = []
    for n in range(total):
        t = n / RATE
        attack = min(1.0, n / 40)
        out.append(7000 * attack * sum(a * math.exp(-d * t) * math.sin(2 * math.pi * f * t) for f, a, d in partials))
    return out

def drone(seconds):
    # A low hum with two slow tones and a far-off bell every few seconds; starts and ends
    # quietly so it loops cleanly.
    total = int(seconds * RATE)
    out = [0.0] * total
    for n in range(total):
        t = n / RATE
        fade = min(1.0, t / 0.5, (seconds - t) / 0.5)
        out[n] = fade * (900 * math.sin(2 * math.pi * 110 * t) + 500 * math.sin(2 * math.pi * 165 * t + 0.6 * math.sin(2 * math.pi * 0.2 * t)))
    far = bell(2.5)
    for start in (1.0, 4.5):
        s0 = int(start * RATE)
        for k, v in enumerate(far):
            if s0 + k < total: out[s0 + k] += 0.25 * v
    return out

src, out, range_src, market_src, temple_src = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
fruits_src = sys.argv[6]
write(out + "/garden_narration.wav", resample(src))
write(out + "/range_narration.wav", resample(range_src))
write(out + "/range_idle.wav", breeze(6.0, 11))
write(out + "/sling.wav", twang())
write(out + "/shot.wav", pop())
write(out + "/market_narration.wav", resample(market_src))
write(out + "/market_idle.wav", bells(8.0, 5))
write(out + "/fruits_narration.wav", resample(fruits_src))
write(out + "/fruits_idle.wav", plucks(8.0, 11))
write(out + "/temple_narration.wav", resample(temple_src))
write(out + "/temple_idle.wav", drone(8.0))
write(out + "/temple_bell.wav", bell(2.5))
write(out + "/garden_idle.wav", chirps(6.0, 7))
write(out + "/win.wav", chime([523.25, 659.25, 783.99], 1.2))
write(out + "/click.wav", click())
PY

for f in garden_narration garden_idle range_narration range_idle sling shot market_narration market_idle temple_narration temple_idle temple_bell fruits_narration fruits_idle win click; do
    echo "wrote content/sounds/$f.wav"
done
