# Shared by two_servers.sh and bench_scores.sh (sourced): starting
# vexolan-scores processes on free ports and stopping them again.
#   start_server BUILD WORK NAME DB [OPTIONS...]  sets port_NAME
#   stop_servers
server_pids=()

start_server() {
  local build=$1 work=$2 name=$3 db=$4
  shift 4
  "$build/vexolan-scores" --listen 127.0.0.1 --port 0 --db "$db" "$@" >"$work/$name.out" 2>"$work/$name.log" &
  server_pids+=($!)
  local line=
  for _ in $(seq 300); do
    line=$(grep -m1 '^listening on ' "$work/$name.out" 2>/dev/null || true)
    [ -n "$line" ] && break
    kill -0 "${server_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$line" ]; then
    echo "vexolan-scores $name did not start:" >&2
    cat "$work/$name.log" >&2
    return 1
  fi
  printf -v "port_$name" '%s' "${line##*:}"
}

stop_servers() {
  local pid
  for pid in "${server_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${server_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  server_pids=()
}
