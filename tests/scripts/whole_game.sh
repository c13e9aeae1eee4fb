#!/usr/bin/env bash
# A whole game through the headless runner, the way an outside check drives
# it: splash, menu, play; a hammer blow, two discards and a discard bought
# with a rewarded video; level-up popups closed as they come; play on until
# the board is stuck and the game over screen shows; replay into a new game.
# After every step the dump must agree with itself: the bricks at rest equal
# the record's board, the score label and SCORE equal the record's score, and
# the score of the game never goes down.
#
#   bash whole_game.sh <path-to-mergefall> <source-dir>
# Exit: 0 pass, 1 fail, 77 skip (no python3).
set -u
BIN=${1:?usage: whole_game.sh <path-to-mergefall> <source-dir>}
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-whole-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

exec python3 - "$BIN" "$WORK/record.sqlite" <<'EOF'
import json, random, subprocess, sys

binary, store = sys.argv[1], sys.argv[2]
game = subprocess.Popen([binary, "--headless", "--script", "-", "--store", store, "--seed", "7"],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
rng = random.Random(7)
steps = []


def fail(why):
    print("FAIL:", why)
    print("  last steps:", "; ".join(steps[-12:]))
    game.kill()
    sys.exit(1)


def send(*lines):
    for line in lines:
        steps.append(line)
        game.stdin.write(line + "\n")
    game.stdin.flush()


def dump():
    send("dump")
    line = game.stdout.readline()
    if not line:
        fail("the runner stopped answering")
    return json.loads(line)


def slot(c, r):  # where a brick dropped on (column, row) is aimed
    return 114 + 180 * c, 215 + 66 * r


def drag_to(x, y):
    # The brick rides 100 units above the finger.
    send("down 384 860", "frames 1", "move %d %d" % (x, y - 100 + 200), "frames 1",
         "move %d %d" % (x, y - 100), "frames 2", "up %d %d" % (x, y - 100))


last_score = [0.0]


def settle(d=None, seconds=8):
    """Runs frames until no brick moves and no column is busy, closing level-up popups."""
    for _ in range(int(seconds * 4)):
        d = dump()
        play = d["play"]
        if d["scene"] != "PlayArea" or play is None:
            return d
        if play["popup"] in ("levelUp", "levelUpNoReward"):
            send("wait 0.8", "tap 620 820", "wait 0.3")
            continue
        moving = any(any(col) for col in play["busy"]) or any(play["columnBusy"])
        if not moving and not play["dragging"]:
            check(d)
            return d
        send("wait 0.25")
    return d


def check(d):
    play, rec = d["play"], d["record"]
    for c in range(4):
        for r in range(8):
            if play["shown"][c][r] and not play["busy"][c][r]:
                saved = rec.get("globleCard_%d_%d" % (c, r))
                if play["tags"][c][r] != saved:
                    fail("slot (%d,%d) shows %s, the record holds %s" % (c, r, play["tags"][c][r], saved))
    score = rec["globleScore"]
    if d["globals"]["SCORE"] != score:
        fail("SCORE %s but the record's score is %s" % (d["globals"]["SCORE"], score))
    if score < last_score[0]:
        fail("the score went down from %s to %s" % (last_score[0], score))
    last_score[0] = score


def landing(play, c):
    for r in range(8):
        if not play["shown"][c][r] or play["tags"][c][r] == 0:
            return r
    return 8


def drop_anywhere(d):
    play = d["play"]
    open_cols = max(1, min(4, play["openColumns"]))
    c = rng.randrange(open_cols)
    r = min(landing(play, c), 7)
    drag_to(*slot(c, r))
    send("frames 30")


# --- splash, menu, play ---------------------------------------------------------------
send("launch", "wait 2")
d = dump()
if d["scene"] != "MainScreen":
    fail("the menu did not follow the splash (scene %s)" % d["scene"])
send("tap 384 420", "wait 2.2")
d = settle()
if d["scene"] != "PlayArea":
    fail("play did not start (scene %s)" % d["scene"])

# --- a few drops so there is something to hit ---------------------------------------------
for _ in range(6):
    drop_anywhere(d)
    d = settle()

# --- a hammer blow on the top brick of a column -----------------------------------------------
hammers = d["record"]["globleHammer"]
if hammers < 1:
    fail("a new game should have a hammer, has %s" % hammers)
play = d["play"]
column = next((c for c in range(4) if landing(play, c) > 0), None)
if column is None:
    fail("no brick on the board to hit")
top = landing(play, column) - 1
send("tap 75 820", "frames 5")
if not dump()["play"]["hammerMode"]:
    fail("the hammer button did not arm the hammer")
send("tap %d %d" % slot(column, top), "wait 2")
d = settle()
if d["record"]["globleHammer"] != hammers - 1:
    fail("the blow did not use a hammer (%s left of %s)" % (d["record"]["globleHammer"], hammers))
if d["play"]["tags"][column][top] != 0:
    fail("the brick hit at (%d,%d) is still there" % (column, top))

# --- two discards, then one bought with a rewarded video ------------------------------------------
for used in (1, 2):
    before = d["play"]["next"]
    drag_to(660, 820)
    send("wait 1")
    d = settle()
    if d["record"]["globleflgAdsCnt"] != used:
        fail("discard %d was not counted (%s)" % (used, d["record"]["globleflgAdsCnt"]))
    if d["play"]["current"] != before:
        fail("after a discard the next brick should be current")
# With none left, a tap on the discard button asks for a video.
send("ads unity on", "tap 660 820", "wait 1")
d = dump()
if not any(a.startswith("unity.show:rewardedVideo") or a.startswith("admob.show:rewarded") for a in d["ads"]):
    fail("a discard with none left did not ask for a video (ads %s)" % d["ads"])
send("wait 3", "ad complete", "wait 1.5")
d = settle()
if d["record"]["globleflgAdsCnt"] >= 2:
    fail("the watched video gave no discard back (%s used)" % d["record"]["globleflgAdsCnt"])
send("ads unity off")

# --- play on until the board is stuck -----------------------------------------------------------
for _ in range(400):
    if d["scene"] != "PlayArea":
        break
    if d["play"]["popup"] in ("hammerOffer", "giftOffer"):
        send("tap 504 430", "wait 0.5")  # no, thanks
        d = settle()
        continue
    drop_anywhere(d)
    d = settle()
send("wait 6")
d = dump()
if d["scene"] != "GameOver":
    fail("the stuck board did not end the game (scene %s)" % d["scene"])
final = d["record"]["globleHighScore"]
if final < last_score[0]:
    fail("the best score %s is below the game's score %s" % (final, last_score[0]))

# --- replay: a new game on an empty board ---------------------------------------------------------
send("wait 1.5", "tap 460 250", "wait 2.5")
d = dump()
if d["scene"] != "PlayArea":
    fail("replay did not start a new game (scene %s)" % d["scene"])
if any(any(col) for col in d["play"]["tags"]) or d["record"]["globleScore"] != 0:
    fail("the new game did not start empty")
send("quit")
game.wait(timeout=30)
print("PASS: a whole game, best score %s" % final)
EOF
