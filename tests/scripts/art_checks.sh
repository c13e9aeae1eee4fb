#!/usr/bin/env bash
# The generated pictures as a player sees them, measured: the menu title's two
# words do not cover each other; on the light theme the drop outline stands
# out from the board (contrast 3:1 or more) with a fill, as on the dark theme,
# the hammer hint's white text reads on its band (4.5:1 or more) and the band
# keeps clear of the dashed drop line; the pause screen's restart button has
# its neighbours' size and stays inside the panel; the 2048 counter looks like
# a 2048 brick; a long score shrinks clear of the pause button and the cup
# with its text unchanged (the dump's label bounds).
#
#   bash art_checks.sh <path-to-mergefall> <source-dir>
# Exit 0 = passed, 1 = failed, 77 = skipped (no Python 3).
set -u

BIN=${1:?usage: art_checks.sh <path-to-mergefall> <source-dir>}
PY=/usr/bin/python3
[ -x "$PY" ] || PY=$(command -v python3 || true)
[ -n "$PY" ] || { echo "SKIP: needs python3"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-art-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

exec "$PY" - "$BIN" "$(dirname "$BIN")/assets" "$WORK" <<'EOF'
import json, math, os, subprocess, sys

try:
    from PIL import Image
except ImportError:
    print("SKIP: needs PIL (python3-pil)")
    sys.exit(77)

BIN, ASSETS, WORK = sys.argv[1:4]
failures = []

def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)

# --- PNG reading (any PNG that PIL decodes, as 8-bit RGBA) ---------------------------------
def load(path):
    with open(path, "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n", path
    try:
        with Image.open(path) as im:
            im = im.convert("RGBA")
    except (OSError, ValueError, SyntaxError):
        raise AssertionError(f"{path}: unsupported PNG")
    pixels = im.load()
    return im.width, im.height, lambda x, y: pixels[x, y]

def luminance(c):
    def lin(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in c[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b

def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)

# A screenshot's pixel at a design point (768 x 1024, y up). Screenshots are
# the game area, which shows the grid stretched upwards (768 x 1347).
def at(shot, x, y):
    w, h = shot[0], shot[1]
    return shot[2](min(w - 1, int(x * w / 768)), min(h - 1, int((1024 - y) * h / 1024)))

# --- the game, headless, in a chosen theme ----------------------------------------------
SLOT_X = [114 + 180 * c for c in range(4)]
def slot_y(r): return 215 + 66 * r

STORE = os.path.join(WORK, "record.sqlite")

def run(lines, theme=1):
    """Runs the lines on a record of a first launch in the theme (the theme is read at launch)."""
    def runner(script):
        out = subprocess.run([BIN, "--headless", "--script", "-", "--seed", "5", "--store", STORE],
                             input="\n".join(script) + "\nquit\n", capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            sys.exit(f"FAIL: the runner exited with {out.returncode}: {out.stderr[-400:]}")
        return [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")]
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(STORE + suffix):
            os.remove(STORE + suffix)
    runner(["launch", f"store globleBg int {theme}", "store FirstTimeLaunchHand bool true"])
    return runner(lines)

def play_screen(extra=()):
    return ["launch", *extra, "wait 3", "tap 384 420", "wait 3"]

def shot(name):
    return os.path.join(WORK, name + ".png")

# --- 9. the menu title --------------------------------------------------------------------------
w1, h1, merge = load(os.path.join(ASSETS, "title_ani_1.png"))
w2, h2, fall = load(os.path.join(ASSETS, "title_ani_2.png"))
check((w1, h1) == (w2, h2), "the title's two halves share one frame")
solid_merge = both = 0
for y in range(h1):
    for x in range(w1):
        m = merge(x, y)[3] > 128
        solid_merge += m
        both += m and fall(x, y)[3] > 128
check(both <= solid_merge * 0.01, f"'FALL' covers {100 * both / max(1, solid_merge):.1f} % of 'MERGE' (at most 1 %)")

# --- 10. the light theme's drop outline, hint and band --------------------------------------------------
for theme in (1, 2):
    d = run(play_screen() + [f"screenshot {shot(f'idle{theme}')}", "dump",
                 # The brick held a little above the slot, so that the lower part of the outline shows.
                 "down 384 860", "frames 1", f"move {SLOT_X[0]} {slot_y(0) + 55 - 100}", "frames 2",
                 f"screenshot {shot(f'outline{theme}')}", "dump"], theme)
    check(d[-1]["play"]["dragging"], f"theme {theme}: the brick is held over column 0")
    idle, lit = load(shot(f"idle{theme}")), load(shot(f"outline{theme}"))
    # The outline shows on the bottom slot of column 0: its edge is the pixels
    # that changed most along a row of its lower half, its fill that row's middle.
    y = slot_y(0) - 15
    edge = max(contrast(at(lit, x, y), at(idle, x, y)) for x in range(SLOT_X[0] - 95, SLOT_X[0] - 60))
    middle = contrast(at(lit, SLOT_X[0] - 30, y), at(idle, SLOT_X[0] - 30, y))
    print(f"     theme {theme}: outline edge {edge:.2f}:1, fill {middle:.2f}:1")
    if theme == 2:
        check(edge >= 3, f"light theme: the drop outline stands out from the board ({edge:.2f}:1, 3:1 or more)")
    check(middle >= 1.15, f"theme {theme}: the drop outline has a fill ({middle:.2f}:1 against the bare slot)")

    if theme == 2:
        # The hammer hint: white text on its band. Its text pixels are the
        # brightest that the hint changed; the band is the same place without it.
        d = run(play_screen(["store globleCard_1_0 int 3"]) +
                [f"screenshot {shot('nohint')}", "tap 75 820", "wait 0.5", f"screenshot {shot('hint')}", "dump"], 2)
        check(d[-1]["play"]["hammerMode"], "light theme: the hammer button opened hammer mode")
        off, on = load(shot("nohint")), load(shot("hint"))
        best = 0
        for yy in range(748, 775):
            for xx in range(200, 568):
                if at(on, xx, yy) != at(off, xx, yy):
                    best = max(best, contrast(at(on, xx, yy), at(off, xx, yy)))
        check(best >= 4.5, f"light theme: the hammer hint reads on its band ({best:.2f}:1, 4.5:1 or more)")
        # The band keeps clear of the dashed line at y 740: none of its colour
        # on the rows around the line.
        band = at(off, 384, 766)
        near = lambda c: sum(abs(a - b) for a, b in zip(c[:3], band[:3])) < 40
        covered = sum(near(at(off, xx, yy)) for yy in range(733, 744) for xx in range(60, 708))
        check(covered == 0, f"light theme: the hint band keeps clear of the dashed line ({covered} band pixels on it)")

# --- 11. the pause screen's button row ---------------------------------------------------------------------
sizes = {n: load(os.path.join(ASSETS, n))[:2] for n in ("btn_2.png", "color_button.png", "info_button.png")}
check(len(set(sizes.values())) == 1, f"restart, colour and info buttons are one size: {sizes}")
# The restart button (a round button 0.45 of its width in radius) at x 654,
# inside the panel card of the pause background (x 44 to 724).
radius = 0.45 * sizes["btn_2.png"][0]
check(654 + radius <= 724 - 8, f"the restart button ends at x {654 + radius:.0f}, inside the panel (x 724)")

# --- 13. the 2048 counter ----------------------------------------------------------------------------------
def mean_colour(path):
    w, h, px = load(path)
    acc, n = [0, 0, 0], 0
    for y in range(h):
        for x in range(w):
            c = px(x, y)
            if c[3] > 200:
                acc = [a + v for a, v in zip(acc, c)]
                n += 1
    return [a / max(1, n) for a in acc]
brick = mean_colour(os.path.join(ASSETS, "big_bricks_11.png"))
for n in range(1, 12):
    box = mean_colour(os.path.join(ASSETS, f"small_box_{n}.png"))
    dist = sum(abs(a - b) for a, b in zip(box, brick))
    if dist > 60:
        check(False, f"small_box_{n}.png does not look like the 2048 brick (colour distance {dist:.0f})")
        break
else:
    check(True, "every 2048 counter box looks like the 2048 brick")

# --- colour-blind safe bricks -------------------------------------------------------------------
# The face colour a player sees is taken from the picture's flat side strips
# (clear of the number and the gloss). Colour vision deficiencies are
# simulated with the matrices of Machado, Oliveira and Fernandes (2009) at
# full severity, on linear RGB; the difference is CIE76 (Delta E*ab, D65).
CVD = {
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}

def linear(c):
    return [v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4 for v in (x / 255 for x in c[:3])]

def lab(c, vision="normal"):
    r, g, b = linear(c)
    if vision != "normal":
        r, g, b = (min(1, max(0, m[0] * r + m[1] * g + m[2] * b)) for m in CVD[vision])
    X, Y, Z = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b, \
              (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    return 116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))

def face_colour(path):
    w, h, px = load(path)
    strips = [x for x in range(int(w * 0.03), int(w * 0.09))] + [x for x in range(int(w * 0.91), int(w * 0.97))]
    cs = [px(x, y) for y in range(int(h * 0.45), int(h * 0.70)) for x in strips]
    cs = [c for c in cs if c[3] > 250]
    return [sum(c[i] for c in cs) / max(1, len(cs)) for i in range(3)]

faces = {n: face_colour(os.path.join(ASSETS, f"big_bricks_{n}.png")) for n in range(1, 12)}
pairs = sorted({(a, b) for a in range(1, 12) for b in range(a + 1, min(12, a + 3))} | {(9, 10)})
for vision in ("normal", "deuteranopia", "protanopia", "tritanopia"):
    worst = min((math.dist(lab(faces[a], vision), lab(faces[b], vision)), a, b) for a, b in pairs)
    check(worst[0] >= 20, f"{vision}: bricks {1 << worst[1]} and {1 << worst[2]} differ the least, by Delta E "
                          f"{worst[0]:.1f} (20 or more for every pair within two steps, and 512 vs 1024)")

# --- 12. a long score shrinks clear of its neighbours -----------------------------------------------------
def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
for score, text in ((987650, "987.65K"), (250, "250")):
    d = run(play_screen([f"store globleScore float {score}", f"store globleHighScore float {score}"]) + ["dump"])
    p = d[-1]["play"]
    b = p["labelBounds"]
    check(p["labels"]["score"] == text and p["labels"]["best"] == text, f"score {score} shows as {text}")
    check(not overlap(b["score"], b["pause"]), f"score {text}: clear of the pause button {b['score']} {b['pause']}")
    check(not overlap(b["best"], b["cup"]), f"best score {text}: clear of the cup {b['best']} {b['cup']}")
    check(not overlap(b["score"], b["best"]), f"score {text}: clear of the best score")
    if score == 250:
        # A short score keeps its full size: 0.76 of its width in height, as every label.
        check(b["score"][3] >= 31.5, f"a short score keeps its size ({b['score'][3]:.1f} high)")

if failures:
    sys.exit(f"FAIL: {len(failures)} check(s) failed")
print("PASS")
EOF
