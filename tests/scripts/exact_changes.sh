#!/usr/bin/env bash
# Screen changes, timers and the board through the headless runner, frame by
# frame, the way an outside check sees them:
#  - a board restored stuck ends the game during the fade from the menu: the
#    play screen takes input from its first frame, the second look comes exactly
#    60 frames after the stuck test, and input stays off from the closing
#    sequence until the game over screen is up;
#  - the back key and a tap on pause in one frame: only the first one counts;
#  - a brick dropped on a slot a hammer is crushing does not stay in the record
#    as a brick the player cannot see (seed 11, tutorial done, column 2 = 5, 6).
#
#   bash exact_changes.sh <path-to-mergefall> <source-dir>
# Exit: 0 pass, 1 fail, 77 skip (no python3).
set -u
BIN=${1:?usage: exact_changes.sh <path-to-mergefall> <source-dir>}
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }

exec python3 - "$BIN" <<'EOF'
import json, subprocess, sys

binary = sys.argv[1]


class Runner:
    def __init__(self, seed):
        self.game = subprocess.Popen([binary, "--headless", "--script", "-", "--seed", str(seed)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.steps = []
        self.frame = 0

    def send(self, *lines):
        for line in lines:
            self.steps.append(line)
            self.game.stdin.write(line + "\n")
            if line.startswith("frames "):
                self.frame += int(line.split()[1])
            elif line.startswith("tap "):
                self.frame += 1
        self.game.stdin.flush()

    def dump(self):
        self.send("dump")
        line = self.game.stdout.readline()
        if not line:
            self.fail("the runner stopped answering")
        return json.loads(line)

    def fail(self, why):
        print("FAIL:", why)
        print("  last steps:", "; ".join(self.steps[-12:]))
        self.game.kill()
        sys.exit(1)

    def until(self, what, limit, test):
        for _ in range(limit):
            self.send("frames 1")
            d = self.dump()
            if test(d):
                return d
        self.fail("never saw " + what)

    def close(self):
        self.send("quit")
        self.game.wait(timeout=30)

    def menu(self, cards, seconds=0):
        """Launch, reach the menu, write the board into the record, past the first-play hint."""
        self.send("launch")
        self.until("the main menu", 200, lambda d: d["stack"] == ["MainScreen"])
        self.send("store FirstTimeLaunchHand bool true")
        for (c, r), v in cards.items():
            self.send("store globleCard_%d_%d int %d" % (c, r, v))

    def play(self):
        self.send("tap 384 420")
        return self.until("the play screen", 120, lambda d: d["stack"] == ["PlayArea"])


# --- a stuck board ends the game during the fade -------------------------------------
g = Runner(5)
g.menu({(c, r): ([4, 5] * 4)[r] if r < 7 else 7 + c for c in range(4) for r in range(8)})
d = g.play()
built = g.frame  # the play screen's first frame: it is built, runs its update, finds the board stuck
if not d["input"]["dispatcher"]:
    g.fail("the play screen does not take input at once during the fade")
ending = None
switch = []  # the input switch after each frame of the ending
while True:
    g.send("frames 1")
    d = g.dump()
    if ending is None and "finish.mp3" in d["sounds"]:
        ending = g.frame
        if ending - built != 60:
            g.fail("the second look came %d frames after the stuck test, not 60" % (ending - built))
    if d["stack"] == ["GameOver"]:
        break
    if ending is not None:
        switch.append(d["input"]["dispatcher"])
    if g.frame - built > 600:
        g.fail("the game over screen never came")
if ending is None:
    g.fail("the game never ended")
# The game over screen switches input on as it is built, in the frame before it takes over.
if True in switch[:-1]:
    g.fail("input came back %d frames into the ending" % (switch.index(True) + 1))
if not d["input"]["dispatcher"]:
    g.fail("the game over screen did not switch input on")
g.close()

# --- the back key and a pause tap in one frame ----------------------------------------------
g = Runner(5)
g.menu({})
g.play()
g.send("wait 1")
g.send("key back", "down 40 990", "up 40 990", "frames 2")
if g.dump()["stack"] != ["MainScreen"]:
    g.fail("back key, then pause in the same frame: %s" % g.dump()["stack"])
g.play()
g.send("wait 1")
g.send("down 40 990", "up 40 990", "key back", "frames 2")
d = g.dump()
if d["stack"] != ["PlayArea", "PauseGame"]:
    g.fail("pause, then back key in the same frame: %s" % d["stack"])
g.close()

# --- a brick dropped during the hammer's swing ---------------------------------------------------
g = Runner(11)
g.menu({(2, 0): 5, (2, 1): 6})
g.play()
g.send("wait 1")
g.send("tap 75 820", "tap 474 281")  # hammer, then the top brick of column 2
# Within the 0.76 s swing, the current brick (held 100 above the finger) onto slot (2, 1).
g.send("down 384 860", "frames 1", "move 474 181", "frames 2", "up 474 181", "wait 2")


def agrees(d):
    for c in range(4):
        for r in range(8):
            saved = d["record"]["globleCard_%d_%d" % (c, r)]
            if d["play"]["shown"][c][r] != (saved != 0):
                return "slot (%d,%d) %s but the record holds %d" % (
                    c, r, "shows a brick" if d["play"]["shown"][c][r] else "is empty", saved)
    return None


d = g.dump()
if agrees(d):
    g.fail("after the swing: " + agrees(d))
g.send("key back", "frames 2")
d = g.play()
g.send("wait 1")
d = g.dump()
if agrees(d):
    g.fail("after coming back: " + agrees(d))
if [d["play"]["shown"][2][r] for r in range(2)] != [True, False]:
    g.fail("column 2 should show the 32 alone, shows %s" % d["play"]["shown"][2])
g.close()
print("PASS")
EOF
