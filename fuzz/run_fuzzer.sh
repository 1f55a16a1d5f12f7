#!/usr/bin/env bash
# Runs the fuzz target TARGET (default translate_fuzzer; archive_fuzzer reaches the Release 12
# writer, the self-check, the manifest and the pictures) for SECONDS (default 3600) in BUILD (a
# tree configured with -DMORVANE_FUZZ=ON), in PROCESSES fuzzing processes at a time (default 4)
# that share one corpus: writes the seed drawings to BUILD/seeds, adds ../shared/corpus and the
# Release 10, 2.10, 11/12 and 1.40 drawings of ../shared/releases/ac1006, ac2_10, ac1009 and
# ac1_40 when present, keeps the growing corpus in BUILD/corpus (BUILD/corpus-TARGET for another
# target's) and every crash, timeout and leak input in BUILD/artifacts. Each process takes the
# others' new inputs every 30 s (every second, as by default, cost a tenth of its time with some
# thousands of inputs). An execution of archive_fuzzer over 1 s is a timeout (10 s for
# translate_fuzzer). A process that finds one ends, and another takes its place until the time is
# up. The logs of a run are BUILD/logs-TARGET/TIME/P-K.log (TIME its start, process P, its Kth
# start); at the end the script prints the executions of all, from the logs.
set -euo pipefail
build=$(cd "${1:?usage: run_fuzzer.sh BUILD [SECONDS [TARGET [PROCESSES]]]}" && pwd)
seconds=${2:-3600}
target=${3:-translate_fuzzer}
processes=${4:-4}
corpus=corpus timeout=10
[ "$target" = translate_fuzzer ] || corpus=corpus-$target timeout=1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$build/fuzz/write_seeds" "$build/seeds"
logs=logs-$target/$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$build/$corpus" "$build/artifacts" "$build/$logs"
inputs=("$build/$corpus" "$build/seeds")
[ -d "$source_dir/../shared/corpus" ] && inputs+=("$source_dir/../shared/corpus")
[ -d "$source_dir/../shared/releases/ac1006" ] && inputs+=("$source_dir/../shared/releases/ac1006")
[ -d "$source_dir/../shared/releases/ac2_10" ] && inputs+=("$source_dir/../shared/releases/ac2_10")
[ -d "$source_dir/../shared/releases/ac1009" ] && inputs+=("$source_dir/../shared/releases/ac1009")
[ -d "$source_dir/../shared/releases/ac1_40" ] && inputs+=("$source_dir/../shared/releases/ac1_40")
cd "$build"
end=$((SECONDS + seconds))
process() {
  local run=0
  while [ "$SECONDS" -lt "$end" ]; do
    "./fuzz/$target" "${inputs[@]}" -timeout="$timeout" -reload=30 -rss_limit_mb=2048 -max_len=16384 \
      -max_total_time=$((end - SECONDS)) -artifact_prefix=artifacts/ -print_final_stats=1 \
      >"$logs/$1-$run.log" 2>&1 || true
    run=$((run + 1))
  done
}
for p in $(seq "$processes"); do process "$p" & done
wait
# A run that ended at a finding gives its count in its last status line.
total=0
for log in "$logs"/*.log; do
  count=$(grep -hoE '^(stat::number_of_executed_units: *[0-9]+|#[0-9]+)' "$log" | tail -n1 | grep -oE '[0-9]+$' || echo 0)
  total=$((total + count))
done
echo "$target: $total executions in $seconds s, $processes processes (logs in $build/$logs)"
