#!/bin/sh
# Builds the high-score loader with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it over the corpus for a fixed number
# of inputs or 20 seconds, whichever comes first.
# Usage: run_fuzz.sh CLANGXX OUTPUT_FOLDER [RUNS]
set -eu

clangxx=$1
out=$2
runs=${3:-100000}
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../../src

mkdir -p "$out/found"
# shellcheck disable=SC2046
"$clangxx" -std=c++20 -g -O1 -fPIC -Wall -Wextra \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" $(pkg-config --cflags Qt6Core) \
    "$here/fuzz_highscore_load.cpp" "$src/highscore_table.cpp" "$src/highscore_lock.cpp" \
    "$src/platform/text_file.cpp" "$src/platform/rtl.cpp" "$src/platform/services.cpp" "$src/platform/utf8.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/fuzz_highscore_load"

# The saves sync to disk; a memory file system keeps that cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=$(mktemp -d /dev/shm/vexolan-fuzz.XXXXXX)
else
    scratch=$(mktemp -d)
fi
trap 'rm -rf "$scratch"' EXIT
TMPDIR=$scratch "$out/fuzz_highscore_load" -seed=47 -runs="$runs" -max_total_time=20 -max_len=2048 \
    -artifact_prefix="$out/" "$out/found" "$here/corpus"
