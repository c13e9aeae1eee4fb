#!/usr/bin/env bash
# Killing the game at a random moment of play loses nothing that was flushed
# and breaks nothing. The headless runner is driven through a pipe on one
# record file: it is started, taken to the play screen, made to play drops
# (with waits for the cascades), and killed with SIGKILL at a random moment,
# over and over. After every kill:
#   - the file passes SQLite's integrity check;
#   - the next start shows the board the record holds, after the restore's one
#     documented change: a brick equal to the one directly below it (a cascade
#     step that was pending) is dropped; and the record then holds that board;
#   - play goes on: a drop onto a column that can take the brick deals the next
#     one (or, on a board that is stuck, the game over screen follows).
# Every fifth round instead kills a first launch on a new file: its record is
# there whole or not at all.
#
#   bash kill_test.sh <path-to-mergefall> <source-dir>
#   env: KILLS (default 20; the long run uses 200), KILL_SEED (the random
#        moments; printed, so a failing round can be repeated), KILL_VERBOSE=1
#        (print every round's board)
# Exit: 0 pass, 1 fail, 77 skip (no sqlite3 command).
set -u

BIN=${1:?usage: kill_test.sh <path-to-mergefall> <source-dir>}
KILLS=${KILLS:-20}
KILL_SEED=${KILL_SEED:-$(( $(date +%s) % 32768 ))}
command -v sqlite3 >/dev/null || { echo "SKIP: the sqlite3 command is not installed"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-kill-XXXXXX")
STORE="$WORK/record.sqlite"
trap 'kill -9 "${MF_PID:-}" 2>/dev/null; rm -rf "$WORK"' EXIT
# Writing to a runner that was just killed must not end this script.
trap '' PIPE
RANDOM=$KILL_SEED
echo "kill test: $KILLS kills, KILL_SEED=$KILL_SEED"

failed=0
fail() { echo "FAIL (round $round): $*"; failed=1; }

# ---- talking to the runner ------------------------------------------------------
start() {  # start SEED [STORE]
    coproc MF { exec "$BIN" --headless --script - --store "${2:-$STORE}" --seed "$1" 2>>"$WORK/stderr"; }
}
send() { printf '%s\n' "$@" >&"${MF[1]}" 2>/dev/null; }
# One dump, read back; empty when the runner did not answer.
dump() {
    local line=""
    send dump
    IFS= read -r -t 60 line <&"${MF[0]}" || line=""
    printf '%s' "$line"
}
stop() {  # SIGKILL, then reap
    kill -9 "$MF_PID" 2>/dev/null
    wait "$MF_PID" 2>/dev/null
}

# ---- reading a dump (one line of JSON) ------------------------------------------------
field() { printf '%s' "$2" | grep -o "\"$1\":[^,}]*" | head -n 1 | cut -d: -f2 | tr -d '"'; }
# A 4 x 8 grid of the play object as 32 words, column after column.
grid() {
    printf '%s' "$2" | grep -o "\"$1\":\[\[[^]]*\]\(,\[[^]]*\]\)*\]" | head -n 1 | sed 's/^[^:]*://; s/[][,]/ /g'
}
# The record's board keys, rows 0 to 7, as 32 words column after column ("-" when missing).
record_board() {
    local c r v out=""
    for c in 0 1 2 3; do
        for r in 0 1 2 3 4 5 6 7; do
            v=$(printf '%s' "$1" | grep -o "\"globleCard_${c}_${r}\":-\?[0-9]*" | cut -d: -f2)
            out="$out ${v:--}"
        done
    done
    echo $out
}
# The restore's change: an upper brick equal to the one below it goes.
sanitized() {
    local -a v=($1)
    local c r
    for c in 0 1 2 3; do
        for r in 1 2 3 4 5 6 7; do
            [ "${v[c * 8 + r]}" = "${v[c * 8 + r - 1]}" ] && v[c * 8 + r]=0
        done
    done
    echo "${v[@]}"
}

# The landing rows of every column, the way the game finds them.
# Prints "column row" of a column the current brick can go to, or nothing.
# With BOARD (32 words, as record_board gives) the bricks are taken from it and
# all counted as shown: right after the restore the record is the truth, while
# the screen may already be clearing a stuck board for the game over.
free_column() {  # JSON [BOARD]
    local -a tags=($(grid tags "$1")) shown=($(grid shown "$1"))
    if [ -n "${2:-}" ]; then
        tags=($2)
        shown=()
        local k
        for ((k = 0; k < 32; k++)); do shown+=(true); done
    fi
    local current open c r i choices=()
    current=$(field current "$1")
    open=$(field openColumns "$1")
    for ((c = 0; c < open; c++)); do
        for ((r = 0; r < 8; r++)); do
            i=$((c * 8 + r))
            if [ "${shown[i]}" = false ] || [ "${tags[i]}" = 0 ]; then choices+=("$c $r"); continue 2; fi
        done
        # A full column takes an equal brick or a wild card on its top.
        if [ "${tags[c * 8 + 7]}" = "$current" ] || [ "$current" = 100 ]; then choices+=("$c 7"); fi
    done
    [ ${#choices[@]} -gt 0 ] && echo "${choices[RANDOM % ${#choices[@]}]}"
}

# A drag of the current brick onto slot (column, row); the brick rides 100 above the finger.
drop() {
    local x=$((114 + 180 * $1)) y=$((215 + 66 * $2 - 100))
    send "down 384 860" "frames 1" "move $x $((y + 200))" "frames 1" "move $x $y" "frames 2" "up $x $y"
}

# Splash, main menu, play: the play screen with its bricks home.
to_play_screen() { send "wait 1.6" "tap 384 420" "wait 2.2"; }

# ---- the rounds --------------------------------------------------------------------------
for ((round = 1; round <= KILLS; round++)); do
    if ((round % 5 == 0)); then
        # A first launch killed partway.
        fresh="$WORK/fresh-$round.sqlite"
        start "$round" "$fresh"
        send launch
        sleep "0.00$((RANDOM % 10))"
        stop
        ok=$(sqlite3 "$fresh" 'PRAGMA integrity_check' 2>&1)
        [ "$ok" = ok ] || fail "a first launch killed partway left a file that fails its check: $ok"
        keys=$(sqlite3 "$fresh" 'SELECT count(*) FROM kv' 2>/dev/null || echo 0)
        [ "$keys" = 0 ] || [ "$keys" = 95 ] || fail "a first launch killed partway left $keys of its 95 keys"
        rm -f "$fresh" "$fresh-wal" "$fresh-shm"
        continue
    fi

    if [ -f "$STORE" ]; then
        ok=$(sqlite3 "$STORE" 'PRAGMA integrity_check' 2>&1)
        [ "$ok" = ok ] || { fail "the record fails its integrity check: $ok"; break; }
    fi

    start "$round"
    send launch
    before=$(dump)
    [ -n "$before" ] || { fail "no answer after the launch: $(tail -n 3 "$WORK/stderr")"; stop; break; }
    to_play_screen
    now=$(dump)
    # A tall board comes in row by row: wait until every brick is home.
    for ((w = 0; w < 20; w++)); do
        printf '%s' "$now" | grep -o '"busy":\[\[[^]]*\]\(,\[[^]]*\]\)*\]' | grep -q true || break
        send "wait 0.5"
        now=$(dump)
    done
    if [ "$(field scene "$now")" != PlayArea ]; then
        fail "the play screen did not come up (scene $(field scene "$now"))"
        stop
        break
    fi

    # The board shown is the record's board, sanitised, and the record now holds it.
    saved=$(record_board "$before")
    expected=$(sanitized "$saved")
    shown_tags=$(echo $(grid tags "$now"))
    [ "$shown_tags" = "$expected" ] ||
        fail "restored board differs from the record: record [$saved], expected [$expected], shown [$shown_tags]"
    [ -n "${KILL_VERBOSE:-}" ] && echo "round $round: record [$saved] shown [$shown_tags]"
    after_restore=$(record_board "$now")
    [ "$after_restore" = "$expected" ] ||
        fail "the record after the restore is [$after_restore], expected [$expected]"

    # Play goes on: a drop where the brick fits deals the next brick.
    target=$(free_column "$now" "$expected")
    if [ -n "$target" ]; then
        next=$(field next "$now")
        drop $target
        send "frames 40"
        after=$(dump)
        [ "$(field current "$after")" = "$next" ] ||
            fail "a drop onto column/row $target after the restart did not deal the next brick ($(field current "$after") is current, $next was next)"
    else
        send "wait 6"
        after=$(dump)
        [ "$(field scene "$after")" = GameOver ] ||
            fail "a stuck board after the restart did not end the game (scene $(field scene "$after"))"
        send "wait 1.5" "tap 460 250" "wait 1.5"
        [ "$(field scene "$(dump)")" = PlayArea ] || fail "no new game after the game over screen"
    fi

    # Random play, then the kill at a random moment of it.
    state=$(dump)
    for ((d = 0; d < 12; d++)); do
        target=$(free_column "$state")
        [ -n "$target" ] || target="$((RANDOM % 4)) $((RANDOM % 8))"
        drop $target
        send "frames $((RANDOM % 50))"
        ((RANDOM % 3 == 0)) && send "wait 0.7"
        # The landing rows of the next drops are guessed from a dump now and then.
        ((d % 4 == 3)) && state=$(dump)
    done
    sleep "0.0$((RANDOM % 40))"
    stop
done

if ((failed == 0)); then echo "kill test: passed"; fi
exit $failed
