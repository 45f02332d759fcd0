#!/usr/bin/env bash
# Measures the game's speed: one game step at three loads (vexolan-bench),
# a long headless replay (vexolan-replay --bench), the real window on a
# private Xvfb (start-up, frame pacing, memory, sound on against off), the
# CPU each shown frame costs the game and the X server, and the game beside
# three other shooters (Debian's chromium-bsu, xgalaga++ and kobodeluxe,
# installed here) with the shared peer_measure.sh.
# Not a test: it prints figures. Best run on an otherwise idle machine.
#
#   bash scripts/bench.sh [BUILD_DIR]      (default: build, a Release build)
#
# PEER_MEASURE names peer_measure.sh when it is not ../shared/tools beside
# the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/setup.sh"

# An audio output for the sound measurement: a private PulseAudio server
# with a null sink, so that sounds are really played (and timed) without
# sound hardware. Without it the game's sound player plays nothing.
# The other shooters, for the side-by-side measurement (never for a test).
missing=()
for p in pulseaudio chromium-bsu xgalaga++ kobodeluxe; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "# $(date -u +%FT%TZ), $(nproc) cores, load: $(uptime | sed 's/.*load average: //')"
pulse_dir=$(mktemp -d)
pulse_pid=
cleanup() {
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  rm -rf "$pulse_dir"
}
trap cleanup EXIT
XDG_RUNTIME_DIR=$pulse_dir HOME=$pulse_dir pulseaudio --daemonize=no --exit-idle-time=-1 -n \
  --load="module-null-sink sink_name=bench" \
  --load="module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" >"$pulse_dir/log" 2>&1 &
pulse_pid=$!
for _ in $(seq 50); do [ -S "$pulse_dir/native" ] && break; sleep 0.1; done
export PULSE_SERVER=unix:$pulse_dir/native

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)" \
  --target vexolan vexolan-bench vexolan-replay x11_helper frame_stats_layout assets map_probe timer_jitter bare_qt_window bare_shm_window

echo "== One game step with drawing (vexolan-bench) =="
"$build/vexolan-bench" 2>&1 | grep -v PulseAudioService

echo
echo "== Headless replay of 100000 ticks with autofire (vexolan-replay --bench) =="
"$build/vexolan-replay" --ticks 100000 --mute --bench 2>&1 >/dev/null

echo
echo "== The real window under Xvfb (window_bench.py) =="
python3 "$root/tools/bench/window_bench.py" --build "$build" --seconds 30 --starts 10

echo
echo "== CPU per shown frame: the game and the X server (frame_cost.py) =="
python3 "$root/tools/bench/frame_cost.py" --build "$build" --seconds 20 --rounds 3

echo
echo "== Side by side with the other shooters (peer_measure.sh, side_by_side.py) =="
peer_measure=${PEER_MEASURE:-$root/../shared/tools/peer_measure.sh}
if [ -f "$peer_measure" ]; then
  python3 "$root/tools/bench/side_by_side.py" --build "$build" --peer-measure "$peer_measure" --repeats 2 --play 20
else
  echo "(no peer_measure.sh at $peer_measure: set PEER_MEASURE)"
fi
echo "# $(date -u +%FT%TZ), load: $(uptime | sed 's/.*load average: //')"
