#!/bin/sh
# Builds the replay runner's key script reader with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it over the
# corpus for a fixed number of inputs or 20 seconds, whichever comes first.
# Usage: run_fuzz_replay_script.sh CLANGXX OUTPUT_FOLDER [RUNS]
set -eu

clangxx=$1
out=$2
runs=${3:-200000}
here=$(cd "$(dirname "$0")" && pwd)
replay=$here/../../tools/replay

mkdir -p "$out/found_replay_script"
"$clangxx" -std=c++20 -g -O1 -Wall -Wextra \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$replay" \
    "$here/fuzz_replay_script.cpp" "$replay/script.cpp" \
    -o "$out/fuzz_replay_script"

# Every input is written to a file and read back; a memory file system keeps that cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=$(mktemp -d /dev/shm/vexolan-fuzz.XXXXXX)
else
    scratch=$(mktemp -d)
fi
trap 'rm -rf "$scratch"' EXIT
# Inputs up to three times the line bound, so that overlong lines are in reach.
TMPDIR=$scratch "$out/fuzz_replay_script" -seed=47 -runs="$runs" -max_total_time=20 -max_len=12288 \
    -artifact_prefix="$out/replay_script-" "$out/found_replay_script" "$here/replay_script_corpus"
