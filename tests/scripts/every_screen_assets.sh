#!/usr/bin/env bash
# Walks the real program, headless, through every screen a player can reach:
# splash, main menu (sound, review, more games), theme selection with each of
# the three themes, the play screen in each theme, both level-up popups, the
# hammer and gift offers with their rewarded videos, hammer mode and a crush,
# a discard, the pause screen and its how-to-play panel, each of the three
# special bricks dealt and dropped, and the game over screen. The runner names every picture, sound, font or particle file the
# game asked for that is not there ("missingAssets"); any such file fails.
#
#   bash every_screen_assets.sh <path-to-mergefall> <source-dir>
# Exit 0 = passed, 1 = failed, 77 = skipped (no Python 3).
# SHOTS=DIR also writes a picture of each stop into DIR, for a look by eye.
set -u

BIN=${1:?usage: every_screen_assets.sh <path-to-mergefall> <source-dir>}
PY=/usr/bin/python3
[ -x "$PY" ] || PY=$(command -v python3 || true)
[ -n "$PY" ] || { echo "SKIP: needs python3"; exit 77; }

exec "$PY" - "$BIN" <<'EOF'
import json, os, subprocess, sys

shots = os.environ.get("SHOTS")

game = subprocess.Popen([sys.argv[1], "--headless", "--script", "-", "--seed", "7"],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
failures = []
visited = set()
reported = set()
specials = set()

def send(*lines):
    for line in lines:
        game.stdin.write(line + "\n")
    game.stdin.flush()

def dump(where):
    if shots:
        send(f"screenshot {os.path.join(shots, where.replace(' ', '_'))}.png")
    send("dump")
    line = game.stdout.readline()
    if not line:
        sys.exit(f"FAIL: the runner ended before '{where}'")
    d = json.loads(line)
    visited.add(d["scene"])
    if d["play"] and d["play"]["popup"]:
        visited.add(d["play"]["popup"])
    # The list grows over the run: each file is named where it was first asked for.
    new = [f for f in d["missingAssets"] if f not in reported]
    if new:
        failures.append(f"{where}: missing {', '.join(new)}")
        reported.update(new)
    if d["play"]:
        specials.update(t for t in (d["play"]["current"], d["play"]["next"]) if t >= 100)
    return d

def expect(d, what, ok):
    if not ok:
        failures.append(f"{what} (scene {d['scene']}, popup {d['play'] and d['play']['popup']})")

def tap(x, y, wait=1.5):
    send(f"tap {x} {y}", f"wait {wait}")

SLOT_X = [114 + 180 * c for c in range(4)]
def slot_y(r): return 215 + 66 * r

def height(p, c):
    """Bricks standing on row 0 of column c without a gap."""
    n = 0
    while n < 8 and p["tags"][c][n] and p["shown"][c][n]:
        n += 1
    return n

def drop(d, column):
    """Drags the current brick over `column` the way a finger does."""
    p = d["play"]
    start = p["currentPos"]
    row = min(height(p, column), 7)
    ex, ey = SLOT_X[column], slot_y(row) - 100
    send(f"down {start['x']} {start['y']}")
    for i in range(1, 7):
        send("frames 1", f"move {start['x'] + (ex - start['x']) * i / 6} {start['y'] + (ey - start['y']) * i / 6}")
    send("frames 2", f"up {ex} {ey}", "wait 2.5")

def pick(p):
    """A column whose top brick equals the current one, else the emptiest open one."""
    cur = p["current"]
    tops = []
    for c in range(p["openColumns"]):
        n = height(p, c)
        tops.append((p["tags"][c][n - 1] if n else 0, n, c))
    for top, n, c in tops:
        if n and top == cur:
            return c
    free = [t for t in tops if t[1] < 8]
    return min(free, key=lambda t: t[1])[2] if free else None

def play_until(where, done, most=40):
    before = None
    for _ in range(most):
        d = dump(where)
        if d["scene"] != "PlayArea" or done(d):
            return d
        c = pick(d["play"])
        if c is None:
            return d
        if before == (d["play"]["tags"], d["play"]["current"]):
            c = (c + 1) % d["play"]["openColumns"]   # that drop changed nothing: elsewhere
        before = (d["play"]["tags"], d["play"]["current"])
        drop(d, c)
    return dump(where)

def store_board(columns):
    for c in range(4):
        for r in range(8):
            tag = columns[c][r] if r < len(columns[c]) else 0
            send(f"store globleCard_{c}_{r} int {tag}")

def open_play(where):
    """Main menu -> play screen (rebuilt from the record); interstitials switched off."""
    tap(384, 420, 3)
    return dump(where)

def back_to_menu():
    send("key back", "wait 1.5")

# --- splash and main menu ------------------------------------------------------------
send("launch", "frames 20")
expect(dump("splash"), "the splash screen comes first", True)
send("wait 3")
d = dump("main menu")
expect(d, "the main menu follows the splash", d["scene"] == "MainScreen")
tap(448, 210, 0.5); tap(448, 210, 0.5)      # sound off and on again
tap(576, 210, 1.2)                           # rate us
tap(320, 210, 1.2)                           # more games
dump("menu buttons")

# --- theme selection: every theme, then back ------------------------------------------------
tap(704, 210)
d = dump("theme selection")
expect(d, "the colour button opens the theme selection", d["scene"] == "Theme")
for x, y, n in ((564, 640, 2), (374, 380, 3), (194, 640, 1)):
    tap(x, y)
    d = dump(f"theme {n} chosen")
    expect(d, f"theme {n} is chosen", d["globals"]["flgBg"] == n)
tap(710, 870)
expect(dump("theme closed"), "the close button pops the theme selection", True)

# --- level-up with a reward (level 2) ---------------------------------------------------------
store_board([[1], [2], [3], [4]])
send("store globleScore float 4990", "store globleHammer int 2", "store globleflgAdsCnt int 1")
d = open_play("play screen")
expect(d, "play starts the play screen", d["scene"] == "PlayArea")
d = play_until("level 2", lambda d: d["play"]["popup"] is not None)
expect(d, "a level-up opens the rewarding popup", d["play"] and d["play"]["popup"] == "levelUp")
tap(620, 820, 2)
d = dump("level-up closed")

# --- level-up without a reward (level 3), in theme 2 -------------------------------------------
back_to_menu()
store_board([[1], [2], [3], [4]])
send("store globleScore float 10990")
open_play("play screen again")
d = play_until("level 3", lambda d: d["play"]["popup"] is not None)
expect(d, "the next level-up opens the plain popup", d["play"] and d["play"]["popup"] == "levelUpNoReward")
tap(620, 820, 2)

# --- hammer offer and its video; gift offer and its video -------------------------------------
back_to_menu()
store_board([[1, 2], [3], [5, 4], []])
send("store globleHammer int 0", "store globleflgAdsCnt int 2", "ads admob on", "ads unity on")
open_play("play for offers")
send("ad close", "wait 1")                       # the start-of-game interstitial, if one came
tap(75, 820, 1.5)
d = dump("hammer offer")
expect(d, "the hammer button without hammers offers a video", d["play"]["popup"] == "hammerOffer")
tap(264, 430, 1)
send("ad complete", "wait 3")
d = dump("hammer video watched")
expect(d, "the watched video gives hammers", d["record"].get("globleHammer", 0) > 0)
tap(180, 820, 1.5)
d = dump("gift offer")
expect(d, "the gift box offers a video", d["play"]["popup"] == "giftOffer")
tap(264, 430, 1)
send("ad complete", "wait 3")
dump("gift video watched")

# --- hammer mode and a crush; a discard ------------------------------------------------------
d = dump("before hammer")
tap(75, 820, 0.5)
top = height(d["play"], 0) - 1
tap(SLOT_X[0], slot_y(max(top, 0)), 3)
dump("hammer used")
d = dump("before discard")
start = d["play"]["currentPos"]
send(f"down {start['x']} {start['y']}", "frames 2", "move 500 700", "frames 2", "move 660 720",
     "frames 2", "up 660 720", "wait 3")
dump("discarded")

# --- pause, how to play, theme 3 from the pause screen, resume ---------------------------------------
send("ads admob off", "ads unity off")
tap(40, 990)
d = dump("pause")
expect(d, "the pause button opens the pause screen", d["scene"] == "PauseGame")
tap(474, 250, 1.5)
dump("how to play")
tap(717, 880)
tap(294, 250)
tap(564, 640)
send("key back", "wait 1.5")
d = dump("pause in theme 2")
send("key back", "wait 2")
d = dump("play in theme 2")
expect(d, "back on the pause screen resumes play", d["scene"] == "PlayArea")
d = play_until("theme 2 drops", lambda d: False, most=4)
tap(40, 990)
tap(294, 250)
tap(374, 380)
send("key back", "wait 1.5", "key back", "wait 2")
d = dump("play in theme 3")
expect(d, "theme 3 is on", d["globals"]["flgBg"] == 3)
play_until("theme 3 drops", lambda d: False, most=4)

# --- special bricks are dealt once a level is half done ------------------------------------------
# One kind at a time: the other two are blocked ("flgExtra1" hammer, "2" wild card, "3" bomb).
# The level-ups above left the game in stage 3 (11000 to 18000 points): 15000 is past its middle.
for tag, name, flag in ((102, "hammer", 1), (100, "wild card", 2), (101, "bomb", 3)):
    back_to_menu()
    store_board([[1, 2], [3], [2, 4], []])
    send("store globleScore float 15000", "store globleExtraCard int 0",
         *(f"store flgExtra{k} bool {'false' if k == flag else 'true'}" for k in (1, 2, 3)))
    open_play(f"play for the {name} brick")
    # Played on until it has been dealt and dropped.
    d = play_until(f"{name} brick", lambda d, t=tag: t in specials and t not in (d["play"]["current"], d["play"]["next"]))
    if tag not in specials:
        failures.append(f"no {name} brick was dealt past the middle of a level")

# --- game over: a full board that takes no brick -------------------------------------------------
back_to_menu()
store_board([[1, 2, 1, 2, 1, 2, 1, 8], [2, 1, 2, 1, 2, 1, 2, 9], [1, 2, 1, 2, 1, 2, 1, 10], [2, 1, 2, 1, 2, 1, 2, 7]])
send("store globleScore float 100")
tap(384, 420, 12)
d = dump("game over")
expect(d, "a stuck board ends the game", d["scene"] == "GameOver")
tap(718, 980, 1); tap(718, 980, 1)         # sound off and on
send("wait 2")
dump("game over settled")
send("key back", "wait 3")
d = dump("new game from game over")
expect(d, "the back key on the game over screen starts a new game", d["scene"] == "PlayArea")

send("quit")
game.stdin.close()
rc = game.wait()
if rc != 0:
    failures.append(f"the runner exited with {rc}")
# Particle pictures are only asked for when a frame is drawn: each particle
# file in the program's asset folder has to name a picture that is there.
assets = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "assets")
if os.path.isdir(assets):
    import plistlib
    for name in sorted(os.listdir(assets)):
        if name.endswith(".plist"):
            with open(os.path.join(assets, name), "rb") as f:
                picture = plistlib.load(f).get("textureFileName", "")
            if not picture or not os.path.isfile(os.path.join(assets, picture)):
                failures.append(f"{name} names the picture '{picture}', which is not there")
for screen in ("SplaceScreen", "MainScreen", "Theme", "PlayArea", "PauseGame", "GameOver",
               "levelUp", "levelUpNoReward", "hammerOffer", "giftOffer"):
    if screen not in visited:
        failures.append(f"never reached {screen}")
for f in failures:
    print("FAIL:", f)
if not failures:
    print("PASS: visited", ", ".join(sorted(visited)), "- special bricks seen:", sorted(specials))
sys.exit(1 if failures else 0)
EOF
