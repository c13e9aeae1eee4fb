#!/usr/bin/env bash
# The windowed game driven by real X input under Xvfb: open it on a fresh
# store, open and refuse the exit prompt, click play, sit out the start-of-game
# interstitial (a drag under it must not reach the board), close it, drag the
# current brick onto column 0, then leave through the back key and the exit
# prompt. The saved store must hold the brick, and a picture of the window
# must show something. Then a second game played with the keys alone: the
# menu's focus ring and Enter, Escape on the interstitial once it can be
# closed, a brick held over a column by a digit and let go with Enter, the
# hammer (H, Enter), a discard (D), F11 and Alt+Enter to the whole screen and
# back, the window's icon, and the exit prompt answered with the keys; that
# run has no sound device chosen for it and must say so in one line at most.
# Then the window reopens at the size and place it was closed at, and filling
# the screen when it was closed so.
#
#   bash desktop_e2e.sh <path-to-mergefall> <source-dir>
# Exit 0 = passed, 1 = failed, 77 = skipped (no X server tools and no way to get them).
set -u

BIN=${1:?usage: desktop_e2e.sh <path-to-mergefall> <source-dir>}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-e2e-XXXXXX")
# The window's placement file of these runs, apart from the player's own.
export XDG_CONFIG_HOME="$WORK/config"
XVFB_PID=""
GAME_PID=""
WM_PID=""

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

skip() { echo "SKIP: $*"; exit 77; }
fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" | tail -20
    KEEP=1
    exit 1
}

# --- tools ---------------------------------------------------------------------
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwd >/dev/null || command -v import >/dev/null || need+=(x11-apps)
command -v xprop >/dev/null || need+=(x11-utils)
command -v evilwm >/dev/null || need+=(evilwm)
command -v sqlite3 >/dev/null || need+=(sqlite3)
if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing ${need[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 &&
              DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null 2>&1; } ||
            skip "could not install ${need[*]}"
    else
        skip "needs ${need[*]} (not root, cannot install)"
    fi
fi

# --- an X server of our own ------------------------------------------------------
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || skip "Xvfb did not start: $(head -3 "$WORK/xvfb.log")"
export DISPLAY=":$(head -1 "$WORK/display")"
# No sound card here; the game plays silently either way.
export SDL_AUDIODRIVER=dummy
# A button that opens an address must not start a real browser here.
export BROWSER=true

# Starts the game on $STORE (with `env` arguments first, if any) and waits for
# its window: WID, WIDTH and HEIGHT.
# In a sanitizer build the window's process skips the leak report at exit:
# SDL's D-Bus, X11 and ALSA helpers, loaded and unloaded at run time, keep a
# fixed 1.2 KB that no program can free (SDL_Init and one window alone do).
# The headless runs of the same code keep their leak checks.
start_game() {
    env "$@" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$BIN" --store "$STORE" --ads admob >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    WID=""
    for _ in $(seq 100); do
        # The game's titled window, once it is there to stay (SDL may map a
        # passing helper window first).
        WID=$(xdotool search --onlyvisible --pid "$GAME_PID" --name '.' 2>/dev/null | tail -1)
        if [ -n "$WID" ]; then
            sleep 0.3
            xdotool getwindowgeometry "$WID" >/dev/null 2>&1 && break
            WID=""
        fi
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            grep -q "no window" "$WORK/game.log" && skip "this build has no windowed game"
            fail "the game ended before its window appeared"
        fi
        sleep 0.1
    done
    [ -n "$WID" ] || fail "no window appeared"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
}

# After the exit prompt's yes: the game ends, and cleanly.
await_exit() {  # which game
    for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$GAME_PID" 2>/dev/null; then fail "$1 did not end on the exit prompt's yes"; fi
    wait "$GAME_PID"
    local rc=$?
    GAME_PID=""
    [ "$rc" = 0 ] || fail "$1 exited with $rc"
}

STORE="$WORK/store.sqlite"
start_game
echo "window $WID: ${WIDTH}x${HEIGHT} on $DISPLAY"

# Design units (768 x 1024, y up) to window pixels.
wx() { echo $(( $1 * WIDTH / 768 )); }
wy() { echo $(( (1024 - $1) * HEIGHT / 1024 )); }
click() { xdotool mousemove --window "$WID" "$(wx "$1")" "$(wy "$2")" click 1; }
key() { xdotool key --window "$WID" "$1"; }
drag() {  # from (x1,y1) to (x2,y2) in design units, in small steps like a hand
    xdotool mousemove --window "$WID" "$(wx "$1")" "$(wy "$2")" mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$WID" "$(wx $(( $1 + ($3 - $1) * i / 10 )))" "$(wy $(( $2 + ($4 - $2) * i / 10 )))"
        sleep 0.04
    done
    sleep 0.3
    xdotool mouseup 1
}
# The saved value of a store key, read by the game's own headless runner on the
# same store (only once the game is closed).
recorded() {
    printf 'dump\nquit\n' | "$BIN" --headless --store "$STORE" --script - 2>/dev/null |
        grep -o "\"$1\":[-0-9.e]*" | head -1 | cut -d: -f2
}

# --- the menu, its exit prompt refused -----------------------------------------------
sleep 4  # the splash screen, then the menu
key Escape
sleep 1
click 499 447  # "No"
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "refusing the exit prompt ended the game"

# --- a game: the start-of-game interstitial, then one drop -------------------------------
click 384 420  # play
sleep 2.5      # the fade, the bricks sliding in, the interstitial coming up
# Under the interstitial the board must not take a brick.
drag 384 860 115 119
sleep 2
click 628 796  # the ad's close button (it shows after three seconds)
sleep 1.5
drag 384 860 115 119  # the current brick onto column 0, bottom row
sleep 2

# --- a picture of the window: not one flat colour ---------------------------------------
colours=0
if command -v xwd >/dev/null; then
    xwd -silent -id "$WID" -out "$WORK/window.xwd" || fail "xwd could not read the window"
    # The pixels are the file's tail: count the distinct ones.
    colours=$(tail -c $(( WIDTH * HEIGHT * 4 )) "$WORK/window.xwd" | od -An -v -tx4 -w4 | sort -u | wc -l)
else
    import -window "$WID" "$WORK/window.png" || fail "import could not read the window"
    colours=$(identify -format '%k' "$WORK/window.png")
fi
echo "window picture: $colours colours"
[ "$colours" -ge 64 ] || fail "the window picture is blank ($colours colours)"

# --- leave: back to the menu, then the exit prompt's "Yes" -------------------------------
key Escape     # play screen -> menu
sleep 1.5
key Escape     # menu -> exit prompt
sleep 1
click 269 447  # "Yes"
await_exit "the game"

# --- what the store kept ----------------------------------------------------------------------
bottom=$(recorded globleCard_0_0)
second=$(recorded globleCard_0_1)
score=$(recorded globleScore)
echo "column 0: row 0 = ${bottom:-none}, row 1 = ${second:-none}; score ${score:-none}"
[ -n "$bottom" ] && [ "$bottom" != 0 ] || fail "no brick was saved at the bottom of column 0"
# A second brick would stand on the first, or have merged with it and scored.
[ -z "$second" ] || [ "$second" = 0 ] || fail "a drag under the interstitial reached the board"
[ -z "$score" ] || [ "$score" = 0 ] || fail "a drag under the interstitial reached the board (score $score)"

# --- a game with the keys alone ---------------------------------------------------------------
STORE="$WORK/keys.sqlite"
# Past the first-play hint, so that every column takes a brick.
printf 'launch\nstore FirstTimeLaunchHand bool true\nquit\n' | "$BIN" --headless --store "$STORE" --script - >/dev/null ||
    fail "could not prepare the keyboard game's store"
# A window manager, which is what puts a window on the whole screen.
evilwm -fn fixed >"$WORK/wm.log" 2>&1 &
WM_PID=$!
sleep 0.5
kill -0 "$WM_PID" 2>/dev/null || fail "the window manager did not start: $(head -2 "$WORK/wm.log")"
# No sound driver chosen: where there is no sound card the game says so once.
start_game -u SDL_AUDIODRIVER
WINDOWED="${WIDTH}x${HEIGHT}"

# The window's icon is set.
xprop -id "$WID" _NET_WM_ICON 2>&1 | grep -q '_NET_WM_ICON(CARDINAL) = ' || fail "the window has no icon"

# The record as the running game has written it (every write is committed at
# once), read beside it; waits up to 15 s for KEY to meet the test.
live() { sqlite3 -readonly "$STORE" "select value from kv where key = '$1'" 2>/dev/null | sed 's/\.0$//'; }
await() {  # what key test value
    for _ in $(seq 150); do
        v=$(live "$2")
        case "$3" in
            is) [ "$v" = "$4" ] && return 0 ;;
            not) [ -n "$v" ] && [ "$v" != "$4" ] && return 0 ;;
        esac
        sleep 0.1
    done
    fail "$1 (${2} is '${v}')"
}

sleep 4             # the splash screen, then the menu
key Right; key Left  # the ring goes to the next button and back to play
key Return          # play
sleep 6             # the start-of-game interstitial, until its close button shows
key Escape          # closes it
sleep 1.5
key 3; sleep 0.3; key Return   # a brick onto column 2
await "Enter did not land a brick on column 2" globleCard_2_0 not 0
sleep 2
key h; sleep 0.5; key Return   # the hammer on column 2's top brick
await "the hammer did not crush column 2's brick" globleCard_2_0 is 0
sleep 2
key 1; sleep 0.3; key Return   # a brick onto column 0
await "Enter did not land a brick on column 0" globleCard_0_0 not 0
sleep 2
key d                          # the next one discarded
await "D did not discard" globleflgAdsCnt is 1
sleep 1

# The whole screen and back, with F11 and with Alt+Enter.
screen_size=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }')
[ -n "$screen_size" ] || screen_size=1280x1024
for keys in F11 alt+Return; do
    key "$keys"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    [ "${WIDTH}x${HEIGHT}" = "$screen_size" ] || fail "$keys: the window is ${WIDTH}x${HEIGHT}, not the screen's $screen_size"
    key "$keys"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    [ "${WIDTH}x${HEIGHT}" = "$WINDOWED" ] || fail "$keys again: the window is ${WIDTH}x${HEIGHT}, not $WINDOWED"
done
echo "fullscreen and back with F11 and Alt+Enter: $screen_size, $WINDOWED"

# Made smaller and moved before it closes: the next start opens it there.
xdotool windowsize "$WID" 420 720 windowmove "$WID" 150 60
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WID")"
LEFT_AT="$X,$Y"

key Escape; sleep 1.5          # play screen -> menu
key Escape; sleep 1            # menu -> exit prompt (its ring starts on "No")
key Right; key Return          # "Yes"
await_exit "the keyboard game"

col0=$(recorded globleCard_0_0)
col2=$(recorded globleCard_2_0)
hammers=$(recorded globleHammer)
discards=$(recorded globleflgAdsCnt)
echo "keys: column 0 = ${col0:-none}, column 2 = ${col2:-none}, hammers ${hammers:-none}, discards ${discards:-none}"
[ -n "$col0" ] && [ "$col0" != 0 ] || fail "Enter did not land a brick on column 0"
[ -z "$col2" ] || [ "$col2" = 0 ] || fail "the hammer did not crush column 2's brick (still $col2)"
[ "$hammers" = 1 ] || fail "the hammer was not used (hammers $hammers, not 1)"
[ "$discards" = 1 ] || fail "D did not discard (discards used $discards, not 1)"
others=$(grep -v '^mergefall: ' "$WORK/game.log" | head -3)
[ -z "$others" ] || fail "lines that are not the game's own reached the output: $others"
[ "$(grep -c "sound" "$WORK/game.log")" -le 1 ] || fail "more than one line about sound: $(grep sound "$WORK/game.log")"

# --- the window reopens where it was ----------------------------------------------------------
[ -f "$XDG_CONFIG_HOME/mergefall/window.conf" ] || fail "no window.conf under the config folder"
quit_from_menu() {  # the splash, the menu, the exit prompt's yes
    sleep 4; key Escape; sleep 1; key Right; key Return
    await_exit "$1"
}
start_game
[ "${WIDTH}x${HEIGHT}" = 420x720 ] || fail "the window reopened at ${WIDTH}x${HEIGHT}, not the 420x720 it was closed at"
# Within the window manager's border of where it was (its frame goes where the
# window was asked to be), and it does not creep by that border at each start.
near() { [ $(( $1 - $2 )) -ge -3 ] && [ $(( $1 - $2 )) -le 3 ]; }
near "$X" "${LEFT_AT%,*}" && near "$Y" "${LEFT_AT#*,}" || fail "the window reopened at $X,$Y, not at $LEFT_AT where it was closed"
key F11; sleep 1
quit_from_menu "the game closed filling the screen"
grep -qx "x=${LEFT_AT%,*}" "$XDG_CONFIG_HOME/mergefall/window.conf" && grep -qx "y=${LEFT_AT#*,}" "$XDG_CONFIG_HOME/mergefall/window.conf" ||
    fail "the window's place crept at a start: $(grep -E '^[xy]=' "$XDG_CONFIG_HOME/mergefall/window.conf" | tr '\n' ' ')"
start_game
[ "${WIDTH}x${HEIGHT}" = "$screen_size" ] || fail "closed filling the screen, the window reopened at ${WIDTH}x${HEIGHT}"
key F11; sleep 1
eval "$(xdotool getwindowgeometry --shell "$WID")"
[ "${WIDTH}x${HEIGHT}" = 420x720 ] || fail "out of the whole screen the window is ${WIDTH}x${HEIGHT}, not its own 420x720"
quit_from_menu "the game reopened filling the screen"
echo "the window reopened at 420x720 at $LEFT_AT, and filling the screen"
echo "PASS"
