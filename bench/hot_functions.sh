#!/usr/bin/env bash
# Lists the functions that morvane-convert runs to translate one small drawing (the corpus's
# r2.6_entities.dwg) with default options (Release 12) and at its own level, start, report and
# end of the process included, one symbol a line, as valgrind's callgrind names them: the
# programs' link places these first in
# their code (cmake/hot_functions.txt), so that the system maps the code of a small drawing's
# run in a few blocks. Run it again after a change of the translation's path to keep the list true; a
# function that the list names and the programs no longer have is passed over.
# Usage: bench/hot_functions.sh [OUTPUT]   (default cmake/hot_functions.txt)
# Settings: BUILD_DIR (default build-bench), CORPUS (default ../shared/corpus beside the checkout).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
corpus=${CORPUS:-$repo/../shared/corpus}
output=${1:-$repo/cmake/hot_functions.txt}
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-hot-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
ninja -C "$build" morvane-convert > /dev/null
cp "$corpus/reference/r2.6_entities.dwg" "$work/"
# The default level (Release 12) and the drawing's own level, each its own profile.
for level in 12 native; do
  rm -f "$work/r2.6_entities.dxf"
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/profile-$level" \
    "$build/morvane-convert" -l "$level" "$work/r2.6_entities.dwg" > /dev/null 2>&1
done
# Every function named in the profiles, once; callgrind's own entries (addresses without a
# name, "(below main)", recursion levels "NAME'2") left out.
sed -nE 's/^c?fn=\([0-9]+\) (.*)$/\1/p' "$work"/profile-* | grep -vE "^0x|^\(below main\)|'[0-9]+$" |
  LC_ALL=C sort -u > "$output"
echo "$(wc -l < "$output") functions in $output"
