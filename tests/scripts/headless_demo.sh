#!/usr/bin/env bash
# The demo player without a window: one whole game played through the player's
# commands, three pictures written, the same run for the same seed; quiet output
# (one line per picture and a summary; the drops only with --verbose); old
# pictures cleared before a run; what play.sh prints without a display; and
# bad demo input refused with a message.
#
#   bash headless_demo.sh <path-to-mergefall> <source-dir>
set -u

BIN=${1:?usage: headless_demo.sh <path-to-mergefall> <source-dir>}
SRC=${2:-.}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-demo-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
unset DISPLAY
failed=0
fail() { echo "FAIL: $*"; failed=1; }

png_size() {  # width x height from a PNG header
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# --- one game, twice with the same seed, the drops told ------------------------------
for run in a b; do
    "$BIN" --headless --demo --verbose --seed 11 --ads admob,unity --screenshots "$WORK/$run" >"$WORK/$run.log" 2>"$WORK/$run.err"
    rc=$?
    [ "$rc" = 0 ] || fail "demo run $run exited with $rc: $(head -3 "$WORK/$run.err")"
done
grep -q '^drop 1: .* on column [0-3], LEVEL 1, score ' "$WORK/a.log" || fail "no first drop was reported"
drops=$(grep -c '^drop ' "$WORK/a.log")
[ "$drops" -ge 20 ] || fail "only $drops drops before the game ended"
grep -q '^game over after ' "$WORK/a.log" || fail "the game did not end: $(tail -2 "$WORK/a.log")"
# Drops are counted 1, 2, 3 ... without a gap.
awk '/^drop /{ n++; sub(":", "", $2); if ($2 != n) { print "drop " $2 " reported as number " n; exit 1 } }' "$WORK/a.log" ||
    fail "drop numbers skip"
for shot in menu board gameover; do
    f="$WORK/a/$shot.png"
    if [ ! -s "$f" ]; then fail "no $shot.png"; continue; fi
    [ "$(png_size "$f")" = 768x1347 ] || fail "$shot.png is $(png_size "$f"), not the game area's 768x1347"
    [ "$(stat -c %s "$f")" -gt 20000 ] || fail "$shot.png is nearly empty"
    grep -q "^screenshot $WORK/a/$shot.png$" "$WORK/a.log" || fail "$shot.png was not announced"
done
sed "s|$WORK/b|$WORK/a|g" "$WORK/b.log" | cmp -s - "$WORK/a.log" || fail "the same seed played a different game"
cmp -s "$WORK/a/gameover.png" "$WORK/b/gameover.png" || fail "the same seed ended on a different picture"

# --- quiet by default: a line per picture and a summary ------------------------------------
"$BIN" --headless --demo --seed 11 --ads admob,unity --screenshots "$WORK/q" >"$WORK/q.log" 2>"$WORK/q.err" ||
    fail "the quiet demo run failed: $(head -3 "$WORK/q.err")"
[ "$(wc -l <"$WORK/q.log")" = 4 ] || fail "a quiet demo printed $(wc -l <"$WORK/q.log") lines, not 4: $(head -5 "$WORK/q.log")"
[ "$(grep -c '^screenshot ' "$WORK/q.log")" = 3 ] || fail "a quiet demo did not announce its three pictures"
tail -1 "$WORK/q.log" | grep -q '^game over after .* 3 screenshots in ' || fail "no summary: $(tail -1 "$WORK/q.log")"
[ -s "$WORK/q.err" ] && fail "a quiet demo wrote to stderr: $(head -3 "$WORK/q.err")"

# --- a time limit stops it, and clears the pictures of an earlier run ----------------------
"$BIN" --headless --demo --seed 11 --ads none --demo-seconds 6 --screenshots "$WORK/a" >"$WORK/c.log" 2>&1 ||
    fail "a demo with a time limit failed: $(tail -2 "$WORK/c.log")"
grep -q '^stopped after 6.0 s of play' "$WORK/c.log" || fail "the time limit was not kept: $(tail -1 "$WORK/c.log")"
shots=$(grep -c '^screenshot ' "$WORK/c.log")
grep -q "; $shots screenshots in " "$WORK/c.log" || fail "the summary miscounts: $(tail -1 "$WORK/c.log")"
left=$(ls "$WORK/a" | grep -c '\.png$')
[ "$left" = "$shots" ] || fail "$left pictures in the folder after a run that wrote $shots: old ones were left"

# --- play.sh without a display: one line first, then the demo's four ---------------------
# (./test.sh has built build/ already, so play.sh's own build step has nothing to do)
if [ -x "$SRC/build/mergefall" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY bash "$SRC/play.sh" --seed 11 >"$WORK/p.log" 2>&1 ||
        fail "play.sh without a display failed: $(tail -3 "$WORK/p.log")"
    [ "$(wc -l <"$WORK/p.log")" = 5 ] || fail "play.sh printed $(wc -l <"$WORK/p.log") lines, not 5: $(head -8 "$WORK/p.log")"
    head -1 "$WORK/p.log" | grep -q '^No display found: playing the demo headless' ||
        fail "play.sh began with: $(head -1 "$WORK/p.log")"
    # A display that is named but cannot be opened (and no runtime folder, so
    # the display libraries complain): still one line first, nothing of theirs.
    env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY="$WORK/no-such-x-socket:0" bash "$SRC/play.sh" --seed 11 \
        --demo-seconds 1 >"$WORK/p2.log" 2>&1 || fail "play.sh with a display it cannot open failed: $(tail -3 "$WORK/p2.log")"
    [ "$(wc -l <"$WORK/p2.log")" = 2 ] || fail "play.sh printed $(wc -l <"$WORK/p2.log") lines, not 2: $(head -5 "$WORK/p2.log")"
    head -1 "$WORK/p2.log" | grep -q '^No display can be opened (.*): playing the demo headless' ||
        fail "play.sh began with: $(head -1 "$WORK/p2.log")"
fi

# --- bad input: a message and exit 2, no crash --------------------------------------------------
touch "$WORK/plain-file"
bad() {  # expected-text args...
    local want=$1
    shift
    "$BIN" "$@" >"$WORK/bad.out" 2>"$WORK/bad.err"
    local rc=$?
    [ "$rc" = 2 ] || fail "'$*' exited with $rc, not 2"
    grep -q "$want" "$WORK/bad.err" || fail "'$*' said: $(head -1 "$WORK/bad.err")"
}
bad "screenshots" --headless --demo --screenshots "$WORK/plain-file"
bad "ads" --headless --demo --ads admob,nosuch
bad "assets" --headless --demo --assets "$WORK/no-such-folder"

[ "$failed" = 0 ] && echo PASS
exit "$failed"
