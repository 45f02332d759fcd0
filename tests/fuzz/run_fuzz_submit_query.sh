#!/bin/sh
# Builds the score server's request decoding with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it over the
# corpus for a fixed number of inputs or 20 seconds, whichever comes first.
# Usage: run_fuzz_submit_query.sh CLANGXX OUTPUT_FOLDER [RUNS]
set -eu

clangxx=$1
out=$2
runs=${3:-200000}
here=$(cd "$(dirname "$0")" && pwd)
server=$here/../../server
src=$here/../../src

mkdir -p "$out/found_submit_query"
# shellcheck disable=SC2046
"$clangxx" -std=c++20 -g -O1 -Wall -Wextra \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$server" -I"$src" \
    "$here/fuzz_submit_query.cpp" "$server/submission_query.cpp" "$server/name_text.cpp" \
    "$src/submission/md5.cpp" "$src/submission/percent_coding.cpp" \
    -lcrypto -o "$out/fuzz_submit_query"

"$out/fuzz_submit_query" -seed=47 -runs="$runs" -max_total_time=20 -max_len=4096 \
    -artifact_prefix="$out/submit_query-" "$out/found_submit_query" "$here/submit_query_corpus"
