#!/bin/sh
# Writes the garden scene's sounds into content/sounds/ as 16 kHz mono 16-bit WAV files:
#   garden_narration.wav  the narration, spoken by espeak-ng
#   garden_idle.wav       a quiet birdsong loop played after the narration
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

narration="Welcome to the garden. Plants need sunlight, water and good soil to grow. \
The tall tree gives shade, the flowers feed the bees, and the pond keeps the soil moist. \
Walk around and look closely. When you are ready, pick a game and collect the coins."

espeak-ng -v en-us -s 150 -w "$tmp/narration.wav" "$narration"

python3 - "$tmp/narration.wav" "$out" <<'PY'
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

def click():
    total = int(0.05 * RATE)
    return [9000 * math.exp(-60 * n / RATE) * math.sin(2 * math.pi * 1400 * n / RATE) for n in range(total)]

src, out = sys.argv[1], sys.argv[2]
write(out + "/garden_narration.wav", resample(src))
write(out + "/garden_idle.wav", chirps(6.0, 7))
write(out + "/win.wav", chime([523.25, 659.25, 783.99], 1.2))
write(out + "/click.wav", click())
PY

for f in garden_narration garden_idle win click; do
    echo "wrote content/sounds/$f.wav"
done
