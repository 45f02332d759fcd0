#!/usr/bin/env bash
# Measures the score server under load on the loopback: N clients submit
# signed scores for a fixed time, each on a connection of its own as the
# game does, to one server on a SQLite file and to two servers sharing a
# throw-away PostgreSQL 15. Prints the submissions stored per second, the
# answer latency (median, 99th percentile, longest) and the check that
# nothing was lost. Not a test: it prints figures; best on an idle machine.
#
#   bash scripts/bench_scores.sh [BUILD_DIR] [CLIENTS] [SECONDS]   (default: build, 32, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")
clients=${2:-32}
seconds=${3:-20}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target vexolan-scores vexolan-scores-load

# shellcheck source=../tests/server/run_servers.sh
. "$root/tests/server/run_servers.sh"
# The database on the build's disk, not a memory file system, so each commit really syncs.
work=$(mktemp -d "$build/bench-scores.XXXXXX")
chmod 755 "$work"  # the postgres user keeps its cluster inside
trap 'stop_servers; rm -rf "$work"' EXIT
export VEXOLAN_SCORES_SUFFIX=bench-suffix-012345678

echo "== SQLite: one server, $clients clients, $seconds s =="
start_server "$build" "$work" sqlite "$work/scores.sqlite" --submissions-per-minute 0 --connections-per-address 1000
# shellcheck disable=SC2154
"$build/vexolan-scores-load" --server "127.0.0.1:$port_sqlite" --db "$work/scores.sqlite" \
  --clients "$clients" --seconds "$seconds"
stop_servers

echo
echo "== PostgreSQL 15: two servers on one database, $clients clients, $seconds s =="
TMPDIR=$work "$root/tests/server/with_postgres.sh" bash -c '
  set -euo pipefail
  . "$1/tests/server/run_servers.sh"
  trap stop_servers EXIT
  db="postgresql://postgres@/postgres?host=$VEXOLAN_TEST_POSTGRES_HOST&port=$VEXOLAN_TEST_POSTGRES_PORT"
  start_server "$2" "$3" a "$db" --submissions-per-minute 0 --connections-per-address 1000
  start_server "$2" "$3" b "$db" --submissions-per-minute 0 --connections-per-address 1000
  "$2/vexolan-scores-load" --server "127.0.0.1:$port_a" --server "127.0.0.1:$port_b" --db "$db" \
    --clients "$4" --seconds "$5"
' bench "$root" "$build" "$work" "$clients" "$seconds"
