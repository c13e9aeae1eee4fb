#!/usr/bin/env bash
# A short libFuzzer run of every fuzz target (the particle-description reader,
# the runner's script lines, damaged record files): a fixed 3000 inputs each
# from a fixed random seed and the seed corpora in tests/fuzz/corpus, so the
# run is the same every time. The longer run is `scripts/fuzz.sh 600`.
#
#   bash fuzz_short.sh <path-to-mergefall> <source-dir>
# Exit: 0 no crash, 1 a target crashed, 77 skip (no clang with libFuzzer).
set -u
BIN=${1:?usage: fuzz_short.sh <path-to-mergefall> <source-dir>}
SRC=${2:?usage: fuzz_short.sh <path-to-mergefall> <source-dir>}
BUILD=$(cd "$(dirname "$BIN")" && pwd)
FUZZ_BUILD_DIR="$BUILD/fuzz" FUZZ_RUNS=${FUZZ_RUNS:-3000} JOBS=${JOBS:-4} exec bash "$SRC/scripts/fuzz.sh"
