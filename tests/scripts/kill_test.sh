#!/usr/bin/env bash
# Killing the game at a random moment loses no acknowledged write and breaks
# nothing. The headless runner is driven through a pipe on one record file:
# started, taken to the play screen, made to play drops (with waits for the
# cascades), and killed with SIGKILL, over and over.
#
# What was acknowledged: every dump the harness has read back. The runner
# answers a dump only after the lines before it have run, and every write of
# the game is flushed at once, so a dump's record is the record the game had
# committed by then. Two kinds of kill:
#   - after an acknowledgement, with nothing sent since (the game is still:
#     its clock only moves on command), at a random moment of the store's
#     own background work: the sync of the WAL, or a checkpoint, which every
#     third such round provokes with a burst of writes that fills the WAL;
#     the next start must find that record exactly, key by key (score, best,
#     level, hammers, discards, the board, every other key);
#   - in the middle of play, with drops still being sent: the next start must
#     find at least what was acknowledged of the values that only grow (best
#     score, level), and a sound board.
# The next start is read before the game touches the file: its first dump
# comes before "launch". The file's integrity is checked on a copy of it,
# never on the file itself: opening the file would recover and checkpoint its
# WAL, and the game's own recovery is what is tested. After every start:
#   - the play screen shows the record's board, after the restore's one
#     documented change (a brick equal to the one directly below it, a pending
#     cascade step, is dropped), and the record then holds that board;
#   - play goes on: a drop onto a column that can take the brick deals the
#     next one (or, on a stuck board, the game over screen follows).
# Every fifth round instead kills a first launch on a new file: its record is
# there whole or not at all.
#
#   bash kill_test.sh <path-to-mergefall> <source-dir>
# First, every step of play is shown to reach the record whole or not at all
# (below, at step_atomicity).
#
#   env: KILLS (default 20; the long run uses 2000), STEP_KILLS (default 30),
#        KILL_SEED (the random
#        moments; printed, so a failing run can be repeated), KILL_VERBOSE=1
# Exit: 0 pass, 1 fail, 77 skip (no sqlite3 command or no python3).
set -u
BIN=${1:?usage: kill_test.sh <path-to-mergefall> <source-dir>}
command -v sqlite3 >/dev/null || { echo "SKIP: the sqlite3 command is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-kill-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# Not exec: the trap must still run to clean up.
python3 - "$BIN" "$WORK" "${KILLS:-20}" "${KILL_SEED:-$(( $(date +%s) % 32768 ))}" "${KILL_VERBOSE:-}" <<'EOF'
import json, os, random, select, shutil, signal, struct, subprocess, sys, time

binary, work, kills, seed, verbose = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
store = os.path.join(work, "record.sqlite")
rng = random.Random(seed)
print(f"kill test: {kills} kills, KILL_SEED={seed}")
failed = False
figures = dict(acked=0, mid_play=0, first_launch=0, lost=0, integrity=0, in_checkpoint=0, after_checkpoint=0,
               bursts=0)
round_no = 0


def fail(why):
    global failed
    failed = True
    print(f"FAIL (round {round_no}): {why}")


class Game:
    def __init__(self, path, game_seed):
        self.p = subprocess.Popen([binary, "--headless", "--script", "-", "--store", path, "--seed", str(game_seed)],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=open(os.path.join(work, "stderr"), "a"), bufsize=0)
        self.buffer = b""

    def send(self, *lines):
        try:
            self.p.stdin.write(("\n".join(lines) + "\n").encode())
        except (BrokenPipeError, OSError):
            pass

    def dump(self, timeout=60):
        self.send("dump")
        end = time.time() + timeout
        while b"\n" not in self.buffer:
            left = end - time.time()
            if left <= 0 or not select.select([self.p.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.p.stdout.fileno(), 1 << 20)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def kill(self):
        try:
            self.p.send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.p.wait()


def copy_check(path):
    """Integrity check and key count of a copy of the files as the kill left them."""
    folder = os.path.join(work, "copy")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    target = os.path.join(folder, "record.sqlite")
    for suffix in ("", "-wal"):
        if os.path.exists(path + suffix):
            shutil.copyfile(path + suffix, target + suffix)
    if not os.path.exists(target):
        return "ok", 0
    r = subprocess.run(["sqlite3", target, "PRAGMA integrity_check"], capture_output=True, text=True)
    verdict = (r.stdout + r.stderr).strip()
    r = subprocess.run(["sqlite3", target, "SELECT count(*) FROM kv"], capture_output=True, text=True)
    keys = int(r.stdout.strip() or 0) if r.returncode == 0 else 0
    return verdict, keys


def checkpoint_at_kill(path):
    """What the WAL index said at the kill: (in a checkpoint, checkpoint done but WAL not yet restarted)."""
    try:
        with open(path + "-shm", "rb") as f:
            head = f.read(136)
    except OSError:
        return False, False
    if len(head) < 136:
        return False, False
    mx_frame = struct.unpack_from("=I", head, 16)[0]
    backfill = struct.unpack_from("=I", head, 96)[0]
    attempted = struct.unpack_from("=I", head, 128)[0]
    # A checkpoint only falls due on a long WAL; a short one left half done
    # (the copy found the file busy) is no checkpoint of that kind.
    long_wal = 500
    return attempted > backfill and attempted >= long_wal, backfill == mx_frame and backfill >= long_wal


def board_of(record):
    return [[record.get(f"globleCard_{c}_{r}") for r in range(8)] for c in range(4)]


def sanitized(board):
    out = [list(col) for col in board]
    for col in out:
        for r in range(1, 8):
            if col[r] == col[r - 1]:
                col[r] = 0
    return out


def free_column(d, board=None):
    """A (column, row) the current brick can go to, the way the game finds landing rows."""
    play = d["play"]
    if play is None:
        return None
    tags = board if board is not None else play["tags"]
    shown = [[True] * 8 for _ in range(4)] if board is not None else play["shown"]
    current, choices = play["current"], []
    for c in range(play["openColumns"]):
        for r in range(8):
            if not shown[c][r] or tags[c][r] == 0:
                choices.append((c, r))
                break
        else:
            if tags[c][7] == current or current == 100:
                choices.append((c, 7))
    return rng.choice(choices) if choices else None


def drop(game, c, r):
    x, y = 114 + 180 * c, 215 + 66 * r - 100
    game.send("down 384 860", "frames 1", f"move {x} {y + 200}", "frames 1", f"move {x} {y}", "frames 2", f"up {x} {y}")


def to_play_screen(game):
    game.send("wait 1.6", "tap 384 420", "wait 2.2")


# ---- every step of play whole or not at all ------------------------------------------------------
# A kill right after any one record write of the play screen (the runner's
# "killafter N") must leave the record as it stood between two steps of play:
# before or after a whole drop, cascade step, hammer, discard, bomb or
# level-up, never partway. A reference game is played once with a dump after
# every frame; its drops are spaced so that no two steps share a frame, so
# the records between frames are exactly the records between steps. The same
# lines are then replayed from the same record and seed, killed after write
# N, and the record the next start reads must be one of them.
def step_atomicity(kills):
    global round_no
    round_no = "step"
    prep = os.path.join(work, "steps.sqlite")
    g = Game(prep, 1)
    g.send("launch", "wait 1", "store FirstTimeLaunchHand bool true")
    if g.dump() is None:
        fail("the record for the step test could not be made")
        g.kill()
        return
    g.kill()

    def fresh(name):
        path = os.path.join(work, name)
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(prep + suffix):
                shutil.copyfile(prep + suffix, path + suffix)
            elif os.path.exists(path + suffix):
                os.remove(path + suffix)
        return path

    key = lambda record: json.dumps(record, sort_keys=True)
    head = ["launch", "wait 1.6", "tap 384 420", "wait 2.2"]
    ref = Game(fresh("reference.sqlite"), 3)
    ref.send(*head)
    d = ref.dump()
    boundaries = {key(d["record"])}
    lines, writes, last = [], 0, d["record"]  # the lines sent, the keys changed, the record before
    for n in range(60):
        target = free_column(d)
        if target is None:
            break
        c, r = target
        # Where the brick would merge at once, if anywhere: merge steps write the most.
        play = d["play"]
        for mc in range(play["openColumns"]):
            rows = [t for t, shown in zip(play["tags"][mc], play["shown"][mc]) if shown and t]
            if rows and rows[-1] == play["current"] and len(rows) < 8:
                c, r = mc, len(rows)
                break
        x, y = 114 + 180 * c, 215 + 66 * r - 100
        step = ["down 384 860", "frames 1", f"move {x} {y + 200}", "frames 1", f"move {x} {y}", "frames 2",
                f"up {x} {y}"] + ["frames 1"] * 91 + ["tap 620 820"] + ["frames 1"] * 6
        for line in step:
            ref.send(line)
            lines.append(line)
            if line.startswith("frames") or line.startswith("tap"):
                d = ref.dump()
                if d is None:
                    fail("the reference game stopped answering")
                    ref.kill()
                    return
                writes += sum(1 for k, v in d["record"].items() if last.get(k) != v)
                last = d["record"]
                boundaries.add(key(d["record"]))
        if d["scene"] != "PlayArea":
            break
    ref.kill()
    print(f"kill test: the step game played {n + 1} drops through {len(boundaries)} records between steps, "
          f"some {writes} writes")

    torn = 0
    for k in range(kills):
        nth = rng.randint(1, max(1, writes + writes // 4))
        path = fresh("killed.sqlite")
        g = Game(path, 3)
        g.send(*head, f"killafter {nth}", *lines, "quit")
        try:
            g.p.wait(timeout=120)
        except subprocess.TimeoutExpired:
            g.kill()
        after = Game(path, 3)
        opened = after.dump()
        after.kill()
        if opened is None:
            fail(f"no start after the kill at write {nth}")
            continue
        if key(opened["record"]) not in boundaries:
            torn += 1
            found = opened["record"]
            nearest = min((json.loads(b) for b in boundaries),
                          key=lambda b: sum(1 for k in set(b) | set(found) if b.get(k) != found.get(k)))
            apart = {k: (nearest.get(k), found.get(k)) for k in sorted(set(nearest) | set(found))
                     if nearest.get(k) != found.get(k)}
            fail(f"a kill right after write {nth} left the record partway through a step: (between steps, found) "
                 f"{apart}")
    print(f"kill test: {kills} kills right after a write of play, {torn} left a step partway")


step_atomicity(int(os.environ.get('STEP_KILLS', '30')))

ack = None        # the last record the harness read back
ack_exact = False  # nothing was sent after it

for round_no in range(1, kills + 1):
    if round_no % 5 == 0:
        # A first launch killed partway.
        fresh = os.path.join(work, f"fresh-{round_no}.sqlite")
        g = Game(fresh, round_no)
        g.send("launch")
        time.sleep(rng.randrange(10) / 1000)
        g.kill()
        verdict, keys = copy_check(fresh)
        if verdict != "ok":
            figures["integrity"] += 1
            fail(f"a first launch killed partway left a file that fails its check: {verdict}")
        if keys not in (0, 95):
            fail(f"a first launch killed partway left {keys} of its 95 keys")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(fresh + suffix):
                os.remove(fresh + suffix)
        figures["first_launch"] += 1
        continue

    if os.path.exists(store):
        verdict, _ = copy_check(store)
        if verdict != "ok":
            figures["integrity"] += 1
            fail(f"the record fails its integrity check: {verdict}")
            break

    g = Game(store, round_no)
    opened = g.dump()
    if opened is None:
        fail("no answer before the launch")
        g.kill()
        break
    record = opened["record"]
    if ack is not None:
        if ack_exact:
            lost = {k: (record.get(k), v) for k, v in ack.items() if record.get(k) != v}
            extra = sorted(set(record) - set(ack))
            if lost or extra:
                figures["lost"] += len(lost) + len(extra)
                fail(f"the acknowledged record came back different: (found, acknowledged) {lost}, keys never "
                     f"acknowledged {extra[:5]}")
        else:
            for key in ("globleHighScore", "globleLvl"):
                if key in ack and (record.get(key) is None or record[key] < ack[key]):
                    figures["lost"] += 1
                    fail(f"{key} went back from the acknowledged {ack[key]} to {record.get(key)}")
    g.send("launch")
    before = g.dump()
    to_play_screen(g)
    now = g.dump()
    # A tall board comes in row by row: wait until every brick is home.
    for _ in range(20):
        if now is None or not any(any(col) for col in now["play"]["busy"] if now["play"]):
            break
        g.send("wait 0.5")
        now = g.dump()
    if now is None or now["scene"] != "PlayArea":
        fail(f"the play screen did not come up (scene {now and now['scene']})")
        g.kill()
        break

    saved = board_of(before["record"])
    expected = sanitized(saved)
    if now["play"]["tags"] != expected:
        fail(f"restored board differs from the record: record {saved}, expected {expected}, shown {now['play']['tags']}")
    if verbose:
        print(f"round {round_no}: record {saved} shown {now['play']['tags']}")
    if board_of(now["record"]) != expected:
        fail(f"the record after the restore is {board_of(now['record'])}, expected {expected}")

    # Play goes on: a drop where the brick fits deals the next brick.
    target = free_column(now, expected)
    if target:
        nxt = now["play"]["next"]
        drop(g, *target)
        g.send("frames 40")
        after = g.dump()
        if after is None or after["play"]["current"] != nxt:
            fail(f"a drop onto {target} after the restart did not deal the next brick")
    else:
        g.send("wait 6")
        after = g.dump()
        if after is None or after["scene"] != "GameOver":
            fail(f"a stuck board after the restart did not end the game (scene {after and after['scene']})")
        g.send("wait 1.5", "tap 460 250", "wait 1.5")
        d = g.dump()
        if d is None or d["scene"] != "PlayArea":
            fail("no new game after the game over screen")
    state = g.dump()
    if state is None or state["play"] is None:
        fail("the game stopped answering")
        g.kill()
        break

    # Random play, then the kill.
    def play_some(n, state):
        for d in range(n):
            target = free_column(state) or (rng.randrange(4), rng.randrange(8))
            drop(g, *target)
            g.send(f"frames {rng.randrange(50)}")
            if rng.randrange(3) == 0:
                g.send("wait 0.7")
            # The landing rows of the next drops are guessed from a dump now and then.
            if d % 4 == 3:
                state = g.dump() or state
        return state

    state = play_some(8, state)
    if rng.randrange(5) < 3:
        # Acknowledged, then killed while the store works in the background.
        if round_no % 3 == 0:
            # A burst that fills the WAL past its checkpoint size (the keys
            # written are ones the game never reads).
            n = rng.randrange(1000, 1400)
            g.send(*[f"store globleCardRoket_{i % 4}_{i // 4 % 10} int {rng.randrange(1000)}" for i in range(n)])
            figures["bursts"] += 1
        d = g.dump()
        if d is None:
            fail("no acknowledgement")
            g.kill()
            break
        ack, ack_exact = d["record"], True
        # The checkpoint a burst makes due starts 20 ms after its last write
        # and takes some milliseconds: aim the kill around it.
        time.sleep(rng.randrange(10, 60) / 1000 if round_no % 3 == 0 else rng.randrange(80) / 1000)
        g.kill()
        during, after_done = checkpoint_at_kill(store)
        figures["in_checkpoint"] += during
        figures["after_checkpoint"] += after_done
        figures["acked"] += 1
    else:
        d = g.dump()
        if d is not None:
            ack, ack_exact = d["record"], False
        play_some(6, state if d is None else d)
        time.sleep(rng.randrange(40) / 1000)
        g.kill()
        figures["mid_play"] += 1

print("kill test: {acked} kills after an acknowledgement ({bursts} after a burst of writes; {in_checkpoint} landed "
      "inside a background checkpoint, {after_checkpoint} just after one), {mid_play} in the middle of play, "
      "{first_launch} in a first launch; {lost} acknowledged values lost, {integrity} integrity failures"
      .format(**figures))
if not failed:
    print("kill test: passed")
sys.exit(1 if failed else 0)
EOF
exit $?
