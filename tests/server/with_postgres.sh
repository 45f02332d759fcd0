#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL 15: a new cluster in a
# temporary folder, listening only on a Unix socket in that folder, started
# as the postgres user (PostgreSQL refuses to run as root) and removed when
# the command ends. The command learns where it is from
#   VEXOLAN_TEST_POSTGRES_HOST  the socket folder
#   VEXOLAN_TEST_POSTGRES_PORT  the port in the socket's name
#   VEXOLAN_TEST_POSTGRES_CTL   a pg_ctl command line for this cluster (stop, start)
# and connects as the postgres user without a password.
#
#   with_postgres.sh COMMAND [ARGS...]
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
[ -x "$bin/initdb" ] || { echo "PostgreSQL 15 is not installed ($bin/initdb)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vexolan-postgres.XXXXXX")
chmod 755 "$work"
chown postgres: "$work"
port=5432
as_postgres=()
[ "$(id -un)" = postgres ] || as_postgres=(runuser -u postgres --)
ctl="${as_postgres[*]} $bin/pg_ctl -D $work/data -l $work/server.log -w -t 120 -o '-c listen_addresses= -c unix_socket_directories=$work -c port=$port'"

stop() {
  eval "$ctl stop -m immediate" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop EXIT

"${as_postgres[@]}" "$bin/initdb" -D "$work/data" -U postgres -A trust -E UTF8 --no-instructions >"$work/initdb.log" 2>&1 \
  || { cat "$work/initdb.log" >&2; exit 1; }
eval "$ctl start" >/dev/null || { cat "$work/server.log" >&2; exit 1; }

export VEXOLAN_TEST_POSTGRES_HOST=$work
export VEXOLAN_TEST_POSTGRES_PORT=$port
export VEXOLAN_TEST_POSTGRES_CTL=$ctl
status=0
"$@" || status=$?
exit $status
