#!/usr/bin/env bash
# Fuzzing with libFuzzer: builds the targets of tests/fuzz with clang, under
# AddressSanitizer and UBSan, into build/fuzz and runs each for SECONDS
# (default 60). Each target grows its own corpus in build/fuzz/corpus/<target>
# from the seed files in tests/fuzz/corpus/<target>; an input that crashes is
# kept as build/fuzz/crashes/<target>/crash-... and the run fails.
#   plist_fuzz        particle descriptions (engine/PlistReader.h and the emitter built from one)
#   script_line_fuzz  automation script lines (host/ScriptRunner.h), run against the launched game
#   store_file_fuzz   damaged record files (eng::SettingsStore::openFile), each on one disk: a
#                     sound one, or one that is read-only, without a free inode or full
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#   env: FUZZ_BUILD_DIR (default build/fuzz), JOBS, FUZZ_RUNS (a fixed number of
#        inputs per target from a fixed random seed instead of SECONDS: the same
#        inputs every time, as the test command wants)
# A crash replays with: build/fuzz/<target> build/fuzz/crashes/<target>/crash-...
# Exit code 0 when no target crashed, 1 otherwise, 77 when clang is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(plist_fuzz script_line_fuzz store_file_fuzz)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: clang with libFuzzer is missing (apt-get install -y clang libclang-rt-14-dev)"
  exit 77
fi
"$root/scripts/deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGEFALL_FUZZ=ON -DMERGEFALL_TESTS=OFF -DMERGEFALL_SDL=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
crashed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  if [ -n "${FUZZ_RUNS:-}" ]; then echo "fuzz: $t for $FUZZ_RUNS inputs"; else echo "fuzz: $t for $seconds s"; fi
  # The store's own messages (one line per damaged file) would drown the report.
  quiet=()
  [ "$t" = store_file_fuzz ] && quiet=(-close_fd_mask=2)
  budget=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && budget=(-runs="$FUZZ_RUNS" -seed=1)
  if ! "$build/$t" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      "${quiet[@]}" -artifact_prefix="$crashes/" "$corpus" "$root/tests/fuzz/corpus/$t" > "$build/$t.log" 2>&1; then
    crashed+=("$t")
    echo "fuzz: $t CRASHED; see $build/$t.log and $crashes/"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$build/$t.log" | head -n 8 || true
  else
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss' "$build/$t.log" | tr '\n' ' ' | sed 's/^/fuzz:   /'
    echo
  fi
done
[ ${#crashed[@]} -eq 0 ]
