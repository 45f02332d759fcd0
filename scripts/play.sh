#!/usr/bin/env bash
# Sets up, builds and starts the game. It runs in build/game, the folder that
# holds its sprites, sounds and the high-score table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
cd "$root/build/game"
exec "$root/build/vexolan"
