#!/usr/bin/env bash
# Runs the fuzz target TARGET (default translate_fuzzer; archive_fuzzer reaches the Release 12
# writer, the self-check, the manifest and the pictures) for SECONDS (default 3600) in BUILD (a tree configured with
# -DMORVANE_FUZZ=ON), four processes at a time: writes the seed drawings to BUILD/seeds, adds
# ../shared/corpus and the Release 10, 2.10 and 11/12 drawings of ../shared/releases/ac1006, ac2_10 and ac1009 when present, keeps the growing corpus in BUILD/corpus and every crash,
# timeout and leak input in BUILD/artifacts. The log is BUILD/fuzz.log (TARGET's name for
# another target's).
set -euo pipefail
build=$(cd "${1:?usage: run_fuzzer.sh BUILD [SECONDS [TARGET]]}" && pwd)
seconds=${2:-3600}
target=${3:-translate_fuzzer}
log=fuzz.log corpus=corpus
[ "$target" = translate_fuzzer ] || log=$target.log corpus=corpus-$target
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$build/fuzz/write_seeds" "$build/seeds"
mkdir -p "$build/$corpus" "$build/artifacts"
inputs=("$build/$corpus" "$build/seeds")
[ -d "$source_dir/../shared/corpus" ] && inputs+=("$source_dir/../shared/corpus")
[ -d "$source_dir/../shared/releases/ac1006" ] && inputs+=("$source_dir/../shared/releases/ac1006")
[ -d "$source_dir/../shared/releases/ac2_10" ] && inputs+=("$source_dir/../shared/releases/ac2_10")
[ -d "$source_dir/../shared/releases/ac1009" ] && inputs+=("$source_dir/../shared/releases/ac1009")
cd "$build"
exec "./fuzz/$target" "${inputs[@]}" -fork=4 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -timeout=10 -rss_limit_mb=2048 -max_len=16384 -max_total_time="$seconds" -artifact_prefix=artifacts/ \
  >"$log" 2>&1
