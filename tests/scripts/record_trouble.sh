#!/usr/bin/env bash
# The player's record on a disk in trouble, with the real program and real
# file systems:
#   - read-only: a record of mode 0444, the game run as an ordinary user (as
#     root chmod would change nothing, so root runs it as "nobody", on a copy
#     of the program and its assets that "nobody" can reach wherever the
#     checkout is);
#   - no free inode: a small tmpfs whose last inode is taken, so the "-wal"
#     cannot be made;
#   - full disk: a small tmpfs filled to the last byte.
# Each time the game starts, plays from the record as it is, says so in one
# line, and never moves the file aside or writes a new one in its place; a
# store line the file refuses fails (exit 2) and the dump's record stays what
# the file holds. When the trouble ends during the run (space comes back) the
# file gets the whole record, which the next start finds.
#
#   bash record_trouble.sh <path-to-mergefall> <source-dir>
# The tmpfs cases need root and a working mount; the read-only case needs an
# ordinary user or the user "nobody". A case that cannot run says why and is
# skipped; when none can, exit 77.
set -u
BIN=${1:?usage: record_trouble.sh <path-to-mergefall> <source-dir>}
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-trouble-XXXXXX")
chmod 755 "$WORK"
cleanup() {
    for m in "$WORK"/mnt-*; do mountpoint -q "$m" 2>/dev/null && umount "$m"; done
    rm -rf "$WORK"
}
trap cleanup EXIT

# Not exec: the trap must still run to clean up.
python3 - "$BIN" "$WORK" <<'EOF'
import atexit, glob, hashlib, json, os, pwd, shutil, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
failures, ran = [], []


def fail(case, why):
    failures.append(f"{case}: {why}")
    print(f"FAIL ({case}): {why}")


def reachable_copy():
    """The program and its assets copied into the work folder, which every user
    can read: the checkout may sit in a folder only its owner can enter (a
    home folder, a private temporary one). The copy finds its assets beside
    itself, as the build tree's program does."""
    copy = os.path.join(work, "program")
    if not os.path.isdir(copy):
        os.makedirs(copy)
        os.chmod(copy, 0o755)
        shutil.copy2(binary, os.path.join(copy, "mergefall"))
        shutil.copytree(os.path.join(os.path.dirname(os.path.realpath(binary)), "assets"),
                        os.path.join(copy, "assets"), symlinks=False)
        for folder, dirs, files in os.walk(copy):
            os.chmod(folder, 0o755)
            for f in files:
                os.chmod(os.path.join(folder, f), 0o755 if f == "mergefall" else 0o644)
    return os.path.join(copy, "mergefall")


def run(store, script, user=None):
    """Runs the game on a script: exit code, dumps, stderr lines."""
    cmd = [reachable_copy() if user else binary, "--headless", "--script", "-", "--store", store, "--seed", "3"]
    cwd = None
    if user:
        entry = pwd.getpwnam(user)
        cmd = ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--clear-groups"] + cmd
        cwd = work
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         cwd=cwd)
    out, err = p.communicate(script, timeout=120)
    dumps = [json.loads(l) for l in out.splitlines() if l.startswith("{")]
    return p.returncode, dumps, [l for l in err.splitlines() if l.strip()]


def digest(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def aside(folder):
    return [n for n in os.listdir(folder) if "damaged" in n]


PLAY = "wait 1.6\ntap 384 420\nwait 2.5\n"
# Two drops of the first game's bricks into column 0: the record's board changes.
DROPS = ("down 384 860\nframes 1\nmove 114 315\nframes 1\nmove 114 115\nframes 2\nup 114 115\nwait 1\n"
         "down 384 860\nframes 1\nmove 114 381\nframes 1\nmove 114 181\nframes 2\nup 114 181\nwait 1.5\n")


def first_record(store, user=None):
    code, dumps, err = run(store, "launch\nstore globleHammer int 5\nstore globleHighScore float 1234\ndump\nquit\n", user)
    assert code == 0, err
    return dumps[-1]["record"]


def check_played_from(case, store, user=None):
    """The game starts from the record as it is and refuses store lines; the file stays as it was."""
    before = digest(store)
    code, dumps, err = run(store, "launch\n" + PLAY + DROPS + "dump\nstore globleHammer int 9\ndump\n", user)
    if code != 2:
        fail(case, f"a store line the file refuses should stop the run with exit 2, got {code}")
    said = [l for l in err if "settings store" in l]
    # A full disk may let the file open and refuse the writes: told at the first one.
    if len(said) != 1 or not ("will not be saved" in said[0] or "could not save the record" in said[0]):
        fail(case, f"expected one line saying progress will not be saved, got {said}")
    refused = [l for l in err if "script line" in l]
    if not refused or "could not be saved" not in refused[0]:
        fail(case, f"the refused store line is not named: {err}")
    if len(dumps) != 1:
        fail(case, f"expected one dump before the refused line, got {len(dumps)}")
    else:
        d = dumps[0]
        if d["scene"] != "PlayArea":
            fail(case, f"the game did not play (scene {d['scene']})")
        if d["record"].get("globleHammer") != 5 or d["record"].get("globleHighScore") != 1234:
            fail(case, "the game did not start from the record's values")
        if d["play"]["tags"][0][0] == 0:
            fail(case, "the drops were not played")
    if aside(os.path.dirname(store)):
        fail(case, f"the record was moved aside: {aside(os.path.dirname(store))}")
    if digest(store) != before:
        fail(case, "the record file was changed")


def mount(name, options):
    point = os.path.join(work, "mnt-" + name)
    os.makedirs(point)
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", point], capture_output=True, text=True)
    if r.returncode != 0:
        return None, r.stderr.strip()
    atexit.register(subprocess.run, ["umount", point], capture_output=True)
    return point, ""


def check_comes_back(case, store, trouble, relief):
    """Trouble at the start; relief during the run: the file gets the whole record."""
    trouble()
    p = subprocess.Popen([binary, "--headless", "--script", "-", "--store", store, "--seed", "3"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    p.stdin.write("launch\n" + PLAY + DROPS + "dump\n")
    p.stdin.flush()
    first = json.loads(p.stdout.readline())
    relief()
    time.sleep(1.3)  # the game tries the file again at most once a second
    p.stdin.write("store flgInfo bool true\ndump\nquit\n")
    p.stdin.flush()
    out, err = p.communicate(timeout=60)
    err = [l for l in err.splitlines() if l.strip()]
    if p.returncode != 0:
        fail(case, f"once the file could be written, the store line still failed: {err}")
    # Where the file could not be opened at the start, its coming back is told too.
    said_at_start = any("will not be saved" in l for l in err)
    if said_at_start and not any("saved the whole record" in l for l in err):
        fail(case, f"no line says the record was saved once it could be: {err}")
    code, dumps, err = run(store, "dump\nquit\n")
    if not dumps:
        fail(case, "no dump from the next start")
        return
    record = dumps[0]["record"]
    expected = dict(first["record"], flgInfo=True)
    wrong = {k: (record.get(k), v) for k, v in expected.items() if record.get(k) != v}
    if wrong:
        fail(case, f"the next start does not find the whole record: (found, played) {wrong}")
    if aside(os.path.dirname(store)):
        fail(case, "the record was moved aside")


# --- read-only -----------------------------------------------------------------
user = None
if os.geteuid() == 0:
    try:
        pwd.getpwnam("nobody")
        user = "nobody" if shutil.which("setpriv") else None
    except KeyError:
        user = None
if os.geteuid() != 0 or user:
    folder = os.path.join(work, "ro")
    os.makedirs(folder)
    if user:
        os.chown(folder, pwd.getpwnam(user).pw_uid, pwd.getpwnam(user).pw_gid)
    store = os.path.join(folder, "record.sqlite")
    first_record(store, user)
    os.chmod(store, 0o444)
    check_played_from("read-only", store, user)
    ran.append("read-only")
else:
    print("SKIP (read-only): running as root without setpriv or the user nobody")

# --- no free inode, full disk ----------------------------------------------------
if os.geteuid() != 0:
    print("SKIP (no inode, full disk): these need root to mount a small tmpfs")
else:
    def take_inodes(point):
        n = 0
        while True:
            try:
                open(os.path.join(point, f"filler-{n}"), "w").close()
                n += 1
            except OSError:
                return

    def free_inodes(point):
        for f in glob.glob(os.path.join(point, "filler-*")):
            os.remove(f)

    def fill(point):
        fd = os.open(os.path.join(point, "filler"), os.O_WRONLY | os.O_CREAT | os.O_APPEND)
        try:
            while os.write(fd, b"\0" * 512) > 0:
                pass
        except OSError:
            pass
        os.close(fd)

    def unfill(point):
        os.remove(os.path.join(point, "filler"))

    for case, options, trouble, relief in (("no inode", "size=4m,nr_inodes=4", take_inodes, free_inodes),
                                           ("full disk", "size=256k", fill, unfill)):
        point, why = mount(case.replace(" ", "-"), options)
        if not point:
            print(f"SKIP ({case}): mount failed: {why}")
            continue
        store = os.path.join(point, "record.sqlite")
        first_record(store)
        trouble(point)
        check_played_from(case, store)
        check_comes_back(case, store, lambda: trouble(point), lambda: relief(point))
        ran.append(case)

if failures:
    sys.exit(1)
if not ran:
    sys.exit(77)
print("record trouble: passed (" + ", ".join(ran) + ")")
EOF
exit $?
