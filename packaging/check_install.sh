#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks it as a desktop would
# see it: every file in its place, the desktop entry and the AppStream data
# valid, and the launcher making the player's folder and running the game
# there (with a stand-in for the game, which needs no display); and the score
# server with its systemd unit.
#
#   check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
app_id=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/usr"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

# ---- the files ----
[ -x "$prefix/bin/vexolan" ] || fail "bin/vexolan is not an executable launcher"
[ -x "$prefix/libexec/vexolan/vexolan" ] || fail "libexec/vexolan/vexolan is missing"
for name in background.bmp ship.bmp enemy1.bmp enemy2.bmp enemy3.bmp 0.bmp 9.bmp simple.bmp simple2.bmp \
            heat.bmp slowheat.bmp heat.wav slowheat.wav heate.wav slowheate.wav boltgune.wav laser.wav boltgun.waw; do
  [ -f "$prefix/share/vexolan/$name" ] || fail "share/vexolan/$name is missing"
done
[ ! -e "$prefix/share/vexolan/highscor.es" ] || fail "a high-score table was installed"
for size in 64 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vexolan.png"
  if [ -f "$icon" ]; then
    actual=$(identify -format '%wx%h' "$icon")
    [ "$actual" = "${size}x${size}" ] || fail "$icon is $actual"
  else
    fail "the ${size}x${size} icon is missing"
  fi
done

# ---- validation ----
desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'Icon=vexolan' "$desktop" || fail "the desktop entry names another icon"
grep -qx 'Exec=vexolan' "$desktop" || fail "the desktop entry runs something else"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch the installed desktop entry"

# ---- the launcher ----
# A stand-in for the game reports where it runs and what it finds there.
mv "$prefix/libexec/vexolan/vexolan" "$work/real-vexolan"
cat > "$prefix/libexec/vexolan/vexolan" <<'STANDIN'
#!/bin/sh
pwd > "$VEXOLAN_CHECK_REPORT"
ls -l >> "$VEXOLAN_CHECK_REPORT"
[ -r ship.bmp ] && [ -r background.bmp ] && [ -r boltgun.waw ] || exit 3
STANDIN
chmod +x "$prefix/libexec/vexolan/vexolan"
before=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)
export VEXOLAN_CHECK_REPORT="$work/report"

# First start, default place: ~/.local/share/vexolan is made.
home="$work/home"
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/vexolan" || fail "the launcher failed on first start"
folder="$home/.local/share/vexolan"
[ "$(head -n1 "$work/report")" = "$folder" ] || fail "the game ran in $(head -n1 "$work/report"), not $folder"
[ -L "$folder/ship.bmp" ] || fail "the assets were not linked into $folder"
for _ in $(seq 10); do printf '0 \r\n'; done > "$work/empty-table"
cmp -s "$work/empty-table" "$folder/highscor.es" || fail "the first start did not write an empty table"

# A later start keeps the player's table and a sprite the player replaced.
printf '7 me\r\n' > "$folder/highscor.es"
printf 'mine' > "$folder/ship.bmp.tmp" && rm "$folder/ship.bmp" && mv "$folder/ship.bmp.tmp" "$folder/ship.bmp"
env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/vexolan" || fail "the launcher failed on a later start"
[ "$(cat "$folder/highscor.es")" = "$(printf '7 me\r')" ] || fail "the launcher touched highscor.es"
[ "$(cat "$folder/ship.bmp")" = "mine" ] || fail "the launcher overwrote a file the player put there"

# An absolute XDG_DATA_HOME is honoured; a relative one is not.
HOME="$home" XDG_DATA_HOME="$work/xdg" "$prefix/bin/vexolan" || fail "the launcher failed with XDG_DATA_HOME"
[ "$(head -n1 "$work/report")" = "$work/xdg/vexolan" ] || fail "XDG_DATA_HOME was not used"
(cd "$work" && HOME="$home" XDG_DATA_HOME="relative" "$prefix/bin/vexolan") || fail "the launcher failed"
[ "$(head -n1 "$work/report")" = "$folder" ] || fail "a relative XDG_DATA_HOME was used"

# A folder that cannot be made is reported, not ignored.
touch "$work/not-a-folder"
if HOME="$home" XDG_DATA_HOME="$work/not-a-folder" "$prefix/bin/vexolan" 2>"$work/err"; then
  fail "the launcher went on without its folder"
fi
grep -q "cannot create the game folder" "$work/err" || fail "no message for a folder that cannot be made"

# Nothing was written into the install tree.
after=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "running the game changed the install tree"

# The real game is linked to the libraries it needs.
if ldd "$work/real-vexolan" | grep -q "not found"; then
  fail "the installed game misses a library"
fi

# ---- the score server ----
# The program, and its systemd unit naming it where it was installed, running
# it as an unprivileged user with only the right to bind a low port, its
# database in /var/lib/vexolan-scores and its suffix as a credential.
scores="$prefix/bin/vexolan-scores"
unit="$prefix/lib/systemd/system/vexolan-scores.service"
if [ -x "$scores" ]; then
  "$scores" --help | grep -q -- '--suffix-file' || fail "vexolan-scores --help does not describe its options"
  if ldd "$scores" | grep -q "not found"; then
    fail "the installed score server misses a library"
  fi
else
  fail "bin/vexolan-scores is missing"
fi
if [ -f "$unit" ]; then
  grep -qx "ExecStart=$scores --db /var/lib/vexolan-scores/scores.sqlite --suffix-file %d/suffix" "$unit" \
    || fail "the unit does not run the installed server on its database and credential"
  for line in DynamicUser=yes StateDirectory=vexolan-scores AmbientCapabilities=CAP_NET_BIND_SERVICE \
              CapabilityBoundingSet=CAP_NET_BIND_SERVICE NoNewPrivileges=yes \
              LoadCredential=suffix:/etc/vexolan-scores/suffix; do
    grep -qx "$line" "$unit" || fail "the unit lacks $line"
  done
  if grep -q '^User=root\|^ExecStart=.*VEXOLAN_SCORES_SUFFIX' "$unit"; then
    fail "the unit runs as root or puts the suffix on the command line"
  fi
  if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify "$unit" || fail "systemd-analyze rejects $unit"
  fi
else
  fail "the systemd unit is missing"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
