#!/bin/sh
# The build's empty table: test_empty_table.sh CMAKE SCRIPT
# A folder without a table gets ten lines "0 " CR LF; a table that is there
# (with entries, empty, or a link) stays exactly as it was.
set -eu
cmake=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
put() { "$cmake" -DFOLDER="$1" -P "$script"; }

printf '0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n0 \r\n' > "$work/expected"

mkdir "$work/fresh"
put "$work/fresh"
cmp "$work/expected" "$work/fresh/highscor.es" || fail "no empty table in a fresh folder"

mkdir "$work/played"
printf '120 Peter\r\n7 \r\n' > "$work/played/highscor.es"
cp "$work/played/highscor.es" "$work/played.before"
put "$work/played"
cmp "$work/played.before" "$work/played/highscor.es" || fail "a table with entries was overwritten"

mkdir "$work/empty"
: > "$work/empty/highscor.es"
put "$work/empty"
[ ! -s "$work/empty/highscor.es" ] || fail "an empty file was overwritten"

mkdir "$work/linked"
ln -s "$work/nowhere" "$work/linked/highscor.es"
put "$work/linked"
[ -L "$work/linked/highscor.es" ] && [ ! -e "$work/nowhere" ] || fail "a link was followed or replaced"
echo "ok"
