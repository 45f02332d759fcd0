#!/usr/bin/env bash
# Two score servers on one database, both taking submissions at once (as a
# league runs several behind one address): every acknowledged submission is
# stored exactly once, and nothing is stored that was not acknowledged.
#
#   two_servers.sh BUILD_DIR sqlite|postgres
# (postgres: under with_postgres.sh)
set -euo pipefail
build=$1
kind=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=run_servers.sh
. "$here/run_servers.sh"

work=$(mktemp -d)
trap 'stop_servers; rm -rf "$work"' EXIT
export VEXOLAN_SCORES_SUFFIX=two-servers-0123456789
if [ "$kind" = sqlite ]; then
  db=$work/scores.sqlite
else
  db="postgresql://postgres@/postgres?host=$VEXOLAN_TEST_POSTGRES_HOST&port=$VEXOLAN_TEST_POSTGRES_PORT"
fi

start_server "$build" "$work" a "$db" --submissions-per-minute 0
start_server "$build" "$work" b "$db" --submissions-per-minute 0
# shellcheck disable=SC2154
"$build/vexolan-scores-load" --server "127.0.0.1:$port_a" --server "127.0.0.1:$port_b" --db "$db" \
  --clients 8 --seconds 4
