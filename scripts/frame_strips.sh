#!/usr/bin/env bash
# Frame strips of the play screen's feel, through the headless runner, in each
# theme: a merge chain, a 2048 that also passes the best and levels up, a
# discard refused for want of discards, the game over screen after a new best,
# and the first game's lesson. Each strip is one row of captures taken at the
# frames named below.
#
#   scripts/frame_strips.sh [OUT_DIR [BINARY]]
#   (default: build/strips, build/mergefall; needs ImageMagick's montage)
#   env REDUCED=1 plays with --reduced-motion (the strips' names end in -reduced).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/strips}
bin=${2:-$root/build/mergefall}
command -v montage >/dev/null || { echo "frame_strips: needs ImageMagick (montage)" >&2; exit 1; }
mkdir -p "$out"
# The labels in the game's own font (ImageMagick may have none of its own).
font=$(dirname "$bin")/assets/GOTHICB.TTF
work=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-strips-XXXXXX")
trap 'rm -rf "$work"' EXIT

board() {  # column, exponents from the bottom up
  local c=$1 r=0; shift
  for v in "$@"; do echo "store globleCard_${c}_${r} int $v"; r=$((r + 1)); done
}
menuToPlay() { printf 'launch\nwait 3\ntap 384 420\nwait 2\n'; }
drag() {  # from the brick in hand to finger (x, y); the brick rides 100 above the finger
  printf 'down 384 860\nframes 2\nmove %s %s\nframes 2\nmove %s %s\nframes 3\n' $(( ($1 + 384) / 2 )) $(( ($2 + 860) / 2 )) "$1" "$2"
}

# strip NAME THEME SEED SETUP_FUNCTION FRAME...: frames count from the end of the setup.
strip() {
  local name=$1 theme=$2 seed=$3 setup=$4; shift 4
  local script="$work/$name-$theme.script" t=0
  { echo "store globleBg int $theme"; echo "store FirstTimeLaunchHand bool true"; "$setup"
    for f in "$@"; do
      [ "$f" -gt "$t" ] && echo "frames $((f - t))"
      t=$f
      echo "screenshot $work/$name-$theme-$f.png"
    done
    echo quit; } > "$script"
  local flags=(--store "$work/$name-$theme.sqlite")
  [ -n "${REDUCED:-}" ] && flags+=(--reduced-motion)
  # A first launch writes the record's first values (the theme among them);
  # the strip's own run then starts from them with its own changes.
  printf 'launch\nquit\n' | "$bin" --headless --script - "${flags[@]}" >/dev/null
  "$bin" --headless --script "$script" --seed "$seed" "${flags[@]}" >/dev/null
  local labelled=()
  for f in "$@"; do labelled+=(-label "+$((f * 1000 / 60)) ms" "$work/$name-$theme-$f.png"); done
  montage "${labelled[@]}" -tile "${#@}x1" -geometry 256x449+4+4 -background '#1b1b24' -fill white \
    -font "$font" -pointsize 15 "$out/$name-theme$theme${REDUCED:+-reduced}.png"
  echo "$out/$name-theme$theme${REDUCED:+-reduced}.png"
}

chain() {  # 4 dropped on 4, 8, 16, 32: four merges
  board 0 5 4 3 2; echo "store globleHighScore float 50"; menuToPlay
  drag 114 379; echo "up 114 379"
}
big() {  # 8 onto a full column 1024 .. 8: a chain to 2048, a new best, a level
  board 0 10 9 8 7 6 5 4 3; echo "store globleHighScore float 50"; menuToPlay
  drag 114 577; echo "up 114 577"
}
binRefused() {  # both discards used: the bin refuses
  echo "store globleflgAdsCnt int 2"; board 1 3; menuToPlay
  drag 660 720; echo "up 660 720"
}
firstGame() {  # the first game's lesson: two columns' worth of veil, the hint's line, the hand
  echo "store FirstTimeLaunchHand bool false"; menuToPlay
}
over() {  # a stuck board after a game that raised the best
  echo "store globleScore float 6144"; echo "store globleHighScore float 6144"; echo "store flgBestRaised bool true"
  for c in 0 1 2 3; do board $c 4 5 4 5 4 5 4 $((7 + c)); done
  printf 'launch\nwait 3\ntap 384 420\n'
}

for theme in 1 2 3; do
  strip merge-chain "$theme" 1 chain 2 38 42 46 80 84 116 120
  strip 2048-best-level "$theme" 2 big 4 40 76 300 316 345 380 505
  strip refused-discard "$theme" 1 binRefused 2 6 10 16 40
  strip game-over-new-best "$theme" 1 over 300 318 338 352 400
  strip first-game "$theme" 1 firstGame 30 60 90 120
done
