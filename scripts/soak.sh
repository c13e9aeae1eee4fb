#!/usr/bin/env bash
# The long monkey soak: SEEDS runs (default 200) of the real game, MINUTES
# virtual minutes each (default 20), under AddressSanitizer and UBSan, every
# invariant checked after every frame (tests/soak/Invariants.h says which).
# One process per seed, JOBS at a time; logs, and the replay script of every
# seed that broke, go to BUILD_DIR/soak/.
# Then the long browser soak: the built-in player plays at least 20 whole
# games on each of five devices in the web build in chromium
# (tests/scripts/browser_soak.sh on the native build in build/, whose assets
# the web build takes; BROWSER_GAMES=0 leaves it out).
#
#   scripts/soak.sh [SEEDS [MINUTES [FIRST_SEED]]]
#   env: BUILD_DIR (default build/asan, the sanitizer build of ./test.sh), JOBS (default: all cores),
#        BROWSER_GAMES (whole games a device, default 20), BROWSER_RATE (game seconds a second, default 12)
#
# Exit code 0 when every seed and every device held, 1 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/asan}
seeds=${1:-200}
minutes=${2:-20}
first=${3:-1}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

"$root/scripts/deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMERGEFALL_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j"$jobs" --target mergefall_soak

out="$build/soak"
rm -rf "$out"
mkdir -p "$out"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
last=$((first + seeds - 1))
echo "soak: seeds $first to $last, $minutes virtual minutes each, $jobs at a time; logs in $out"
start=$(date +%s)
seq "$first" "$last" | xargs -P "$jobs" -I{} sh -c \
  '"$1" --seed {} --minutes "$2" --scripts "$3" > "$3/seed-{}.log" 2>&1; echo $? > "$3/seed-{}.rc"' \
  sh "$build/mergefall_soak" "$minutes" "$out"

ok=0
broken=()
for s in $(seq "$first" "$last"); do
  if [ "$(cat "$out/seed-$s.rc" 2>/dev/null)" = "0" ]; then ok=$((ok + 1)); else broken+=("$s"); fi
done
echo "soak: $ok of $seeds seeds held every invariant ($(( $(date +%s) - start )) s)"
# How far the runs got, over all seeds.
awk '/ ok: / {
  n++; f += $4
  if (match($0, /best level [0-9]+/)) { l = substr($0, RSTART + 11, RLENGTH - 11) + 0; if (l > lvl) lvl = l }
  if (match($0, /most 2048s [0-9]+/)) { if (substr($0, RSTART + 11, RLENGTH - 11) + 0 > 0) made++ }
} END { if (n) printf "soak: %d runs, %.0f virtual minutes, best level %d, %d runs made a 2048\n", n, f / 3600, lvl, made }' \
  "$out"/seed-*.log || true
for s in "${broken[@]}"; do
  echo "--- seed $s (exit $(cat "$out/seed-$s.rc" 2>/dev/null || echo '?')): $out/seed-$s.log"
  head -n 60 "$out/seed-$s.log"
done

browser=0
games=${BROWSER_GAMES:-20}
if [ "$games" -gt 0 ]; then
  "$root/scripts/build.sh"
  echo "soak: the browser, $games whole games on each device"
  SOAK_DROPS=0 SOAK_GAMES="$games" SOAK_RATE="${BROWSER_RATE:-12}" SOAK_MINUTES=90 \
    bash "$root/tests/scripts/browser_soak.sh" "$root/build/mergefall" "$root" || browser=$?
  # 77: no browser on this machine, said above.
  [ "$browser" = 77 ] && browser=0
fi
[ ${#broken[@]} -eq 0 ] && [ "$browser" = 0 ]
