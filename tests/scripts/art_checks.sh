#!/usr/bin/env bash
# The generated pictures as a player sees them, measured: the menu title's two
# words do not cover each other; on the light theme the drop outline stands
# out from the board (contrast 3:1 or more) with a fill, as on the dark theme,
# the hammer hint's white text reads on its band (4.5:1 or more) and the band
# keeps clear of the dashed drop line; the pause screen's restart button has
# its neighbours' size and stays inside the captions' column; the 2048 counter looks like
# a 2048 brick; a long score shrinks clear of the pause button and the cup
# with its text unchanged (the dump's label bounds); every title and popup
# text reads at 4.5:1 or more against the picture behind it and lies on the
# face of its ribbon or inset, in each theme; the theme popup shows no edge
# of the background round it; and neighbouring brick values stay apart in
# colour for every eye (Delta E 20 or more, normal vision and three
# simulated colour vision deficiencies).
#
#   bash art_checks.sh <path-to-mergefall> <source-dir>
# Exit 0 = passed, 1 = failed, 77 = skipped (no Python 3 or no PIL).
# SHOTS=DIR keeps the screenshots it measured in DIR, for a look by eye.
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

def run(lines, theme=1, seed=5):
    """Runs the lines on a record of a first launch in the theme (the theme is read at launch)."""
    def runner(script):
        out = subprocess.run([BIN, "--headless", "--script", "-", "--seed", str(seed), "--store", STORE],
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
    return os.path.join(os.environ.get("SHOTS") or WORK, name + ".png")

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
# inside the captions' column of the pause background (x 44 to 724).
radius = 0.45 * sizes["btn_2.png"][0]
check(654 + radius <= 724 - 8, f"the restart button ends at x {654 + radius:.0f}, inside the captions' column (x 724)")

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

# --- text on its picture -------------------------------------------------------------------------
# A label drawn over a picture is found in a screenshot as the pixels of its
# colour that the picture does not have there. What is behind it is the
# picture itself (placed as the game places it): each of its pixels under the
# text and within 2 pixels of it must have 4.5:1 or more against the text's
# colour. A text given a box (a ribbon, an inset) must also lie, with 4 pixels
# to spare, on the one face of the picture that holds the text's centre: the
# face is what a fill reaches from there without crossing an edge.
def placed(path, cx, cy, squeeze, shot_size):
    """Screenshot pixel -> pixel of the picture shown centred at design (cx, cy) at (1, squeeze)."""
    pw, ph, px = load(path)
    sw, sh = shot_size
    def at_shot(X, Y):
        x, y = (X + 0.5) * 768 / sw, 1024 - (Y + 0.5) * 1024 / sh
        u, v = int(x - (cx - pw / 2)), int(((cy + ph * squeeze / 2) - y) / squeeze)
        return (u, v) if 0 <= u < pw and 0 <= v < ph else None
    return px, at_shot

def near(a, b, tolerance):
    return sum(abs(x - y) for x, y in zip(a[:3], b[:3])) <= tolerance

def face_of(px, seed, window):
    """The picture's pixels a fill reaches from `seed` inside `window` (x0, y0, x1, y1), holes included."""
    x0, y0, x1, y1 = window
    inside = lambda p: x0 <= p[0] < x1 and y0 <= p[1] < y1
    reached, todo = {seed}, [seed]
    while todo:
        x, y = todo.pop()
        c = px(x, y)
        for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if q not in reached and inside(q) and px(*q)[3] > 250 and near(px(*q), c, 12):
                reached.add(q)
                todo.append(q)
    # Holes (a sparkle, a star on the face) belong to it: what the window's edge cannot reach.
    outside, todo = set(), [(x, y) for x in range(x0, x1) for y in (y0, y1 - 1)] + \
                            [(x, y) for y in range(y0, y1) for x in (x0, x1 - 1)]
    todo = [p for p in todo if p not in reached]
    outside.update(todo)
    while todo:
        x, y = todo.pop()
        for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if q not in outside and q not in reached and inside(q):
                outside.add(q)
                todo.append(q)
    return lambda p: inside(p) and p not in outside

def text_check(what, shot_path, picture, centre, squeeze, colour, y, half, boxed, left=0):
    sw, sh, shot = load(shot_path)
    px, to_pic = placed(os.path.join(ASSETS, picture), *centre, squeeze, (sw, sh))
    rows = range(max(0, int((1024 - y - half) * sh / 1024)), min(sh, int((1024 - y + half) * sh / 1024)))
    def picture_has(X, Y):
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = to_pic(X + dx, Y + dy)
                if p and near(px(*p), colour, 90):
                    return True
        return False
    ink = [(X, Y) for Y in rows for X in range(int(left * sw / 768), sw) if near(shot(X, Y), colour, 40) and to_pic(X, Y)
           and not picture_has(X, Y)]
    if len(ink) < 50:
        check(False, f"{what}: the text was not found on the screen ({len(ink)} pixels)")
        return
    X0, X1 = min(p[0] for p in ink), max(p[0] for p in ink)
    Y0, Y1 = min(p[1] for p in ink), max(p[1] for p in ink)
    behind = {(X + dx, Y + dy) for X, Y in ink for dx in range(-2, 3) for dy in range(-2, 3)}
    worst = min(contrast(colour, px(*to_pic(*q))) if to_pic(*q) and px(*to_pic(*q))[3] > 250 else 1.0
                for q in behind)
    check(worst >= 4.5, f"{what}: the text reads on its picture ({worst:.2f}:1 at the least, 4.5:1 or more)")
    if boxed:
        corners = [to_pic(X, Y) for X, Y in ((X0 - 24, Y0 - 24), (X1 + 24, Y1 + 24))]
        seed = to_pic((X0 + X1) // 2, (Y0 + Y1) // 2)
        if None in corners or seed is None:
            check(False, f"{what}: the text comes near the edge of its picture")
            return
        # The seed is moved off the ink, onto the face between the letters.
        while near(px(*seed), colour, 90) and seed[0] < corners[1][0]:
            seed = (seed[0] + 1, seed[1])
        on_face = face_of(px, seed, (corners[0][0], corners[0][1], corners[1][0], corners[1][1]))
        spare = [to_pic(X, Y) for X in range(X0 - 4, X1 + 5) for Y in range(Y0 - 4, Y1 + 5)]
        off = sum(1 for p in spare if p is None or not on_face(p))
        check(off == 0, f"{what}: the text fits on its face with 4 pixels to spare "
                        f"({off} pixels around it are off the face; text {X1 - X0 + 1} x {Y1 - Y0 + 1} pixels)")

YELLOW, GOLD, WHITE = (255, 255, 0), (244, 207, 4), (255, 255, 255)

# The theme selection's title on its ribbon.
d = run(["launch", "wait 3", "tap 704 210", "wait 1.5", f"screenshot {shot('themes')}", "dump"])
check(d[-1]["scene"] == "Theme", "the colour button opened the theme selection")
text_check("'THEMES'", shot("themes"), "select_theme_pop.png", (384, 560), 0.76, GOLD, 810, 40, True)
# Above and below the popup the background runs on without an edge (no
# panel of the pause screen's background showing round the popup): the mean
# colour of a row changes little from one row to the next but two.
sw, sh, px = load(shot("themes"))
for lo, hi in ((910, 1000), (120, 210)):
    rows = [[sum(px(X, Y)[i] for X in range(60, 708)) / 648 for i in range(3)]
            for Y in range(int((1024 - hi) * sh / 1024), int((1024 - lo) * sh / 1024))]
    step = max(sum(abs(a - b) for a, b in zip(rows[i], rows[i + 2])) for i in range(len(rows) - 2))
    check(step < 6, f"the theme selection's background has no edge at design y {lo} to {hi} (steps of {step:.1f} at most)")

# Both level-up popups in the two themes with their own popup pictures. The
# current brick is dropped on the column that holds its value, one merge
# short of the next stage.
def level_up(theme, level, seed):
    columns = [[1], [2], [3], [4]]
    def lines(extra=()):
        board = [f"store globleCard_{c}_{r} int {columns[c][r] if r < len(columns[c]) else 0}"
                 for c in range(4) for r in range(8)]
        return play_screen(board + ["store globleScore float 4999", f"store globleLvl int {level}"]) + list(extra)
    current = run(lines(["dump"]), theme, seed)[-1]["play"]["current"]
    if current not in (1, 2, 3, 4):
        columns[0] = [current]
    column = next(c for c in range(4) if columns[c] == [current])
    name = shot(f"level{level}-{theme}-{seed}")
    d = run(lines([f"down 384 860", "frames 1", f"move {SLOT_X[column]} {slot_y(1) - 100}", "frames 2",
                   f"up {SLOT_X[column]} {slot_y(1) - 100}", "wait 3", f"screenshot {name}", "dump"]), theme, seed)
    return d[-1]["play"]["popup"], name, d[-1]["texts"]

# The praise is drawn at random: on one popup each of the three is looked
# for (the widest, "Keep Going... ", tests the inset's width), by seed.
PRAISES = ("Keep Going... ", "Well done..", "You are great")
for theme in (1, 2):
    for level, popup, title_y, praise_y in ((1, "levelUp", 720, 620), (2, "levelUpNoReward", 700, 550)):
        every = theme == 1 and popup == "levelUp"
        seen = set()
        for seed in (5, 1, 4, 2, 3, 6, 7, 8, 9, 10, 11, 12) if every else (5,):
            shown, name, texts = level_up(theme, level, seed)
            if shown != popup:
                check(False, f"theme {theme}, seed {seed}: a merge past the stage opened the {popup} popup (got {shown})")
                break
            praise = next((t for t in PRAISES if t in texts), None)
            if praise in seen:
                continue
            picture = f"level_up_pop_{theme}.png"
            if not seen:
                text_check(f"theme {theme}, {popup}: 'LEVEL UP!'", name, picture, (384, 590), 0.76, YELLOW, title_y,
                           45, True)
                if popup == "levelUp":
                    text_check(f"theme {theme}, {popup}: the reward", name, picture, (384, 590), 0.76, WHITE, 480,
                               62, True)
            text_check(f"theme {theme}, {popup}: the praise {praise!r}", name, picture, (384, 590), 0.76, WHITE,
                       praise_y, 32, True)
            seen.add(praise)
            if not every or len(seen) == len(PRAISES):
                break
        if every:
            check(len(seen) == len(PRAISES), f"theme {theme}, {popup}: each praise was seen ({sorted(map(str, seen))})")

# The pause and game-over captions on each theme's background, with long
# scores. The best score starts right of the cup.
full = [[1, 2, 1, 2, 1, 2, 1, 8], [2, 1, 2, 1, 2, 1, 2, 9], [1, 2, 1, 2, 1, 2, 1, 10], [2, 1, 2, 1, 2, 1, 2, 7]]
for theme in (1, 2, 3):
    scores = ["store globleScore float 98765", "store globleHighScore float 123456"]
    d = run(play_screen(scores) + ["tap 40 990", "wait 1.5", f"screenshot {shot(f'pause{theme}')}", "dump"], theme)
    check(d[-1]["scene"] == "PauseGame", f"theme {theme}: the pause button opened the pause screen")
    bg = (f"g_bg_{theme}.png", (384, 512), 1.0)
    for what, colour, y, half, left in (("'PAUSE GAME'", WHITE, 790, 45, 0), ("the level", WHITE, 906, 20, 0),
                                        ("the score", WHITE, 660, 35, 0), ("the best score", GOLD, 540, 28, 350)):
        text_check(f"theme {theme}, pause: {what}", shot(f"pause{theme}"), *bg, colour, y, half, False, left)
    board = [f"store globleCard_{c}_{r} int {full[c][r]}" for c in range(4) for r in range(8)]
    d = run(["launch", *board, *scores, "wait 3", "tap 384 420", "wait 12",
             f"screenshot {shot(f'gameover{theme}')}", "dump"], theme)
    check(d[-1]["scene"] == "GameOver", f"theme {theme}: a stuck board ended the game")
    for what, colour, y, half, left in (("'GAME OVER'", GOLD, 745, 50, 0), ("the level", WHITE, 876, 25, 0),
                                        ("the score", WHITE, 570, 45, 0), ("the best score", GOLD, 430, 28, 350)):
        text_check(f"theme {theme}, game over: {what}", shot(f"gameover{theme}"), *bg, colour, y, half, False, left)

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
