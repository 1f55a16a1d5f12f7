#!/usr/bin/env bash
# Builds release binaries and measures, in one run on this machine, whole-process:
#   1. morvane-convert on a drawing of 1,000,000 entity records against cp of the DXF it wrote;
#   2. its peak memory on drawings of 10,000, 100,000 and 1,000,000 records against their size;
#   3. -j 8 against -j 1 over 64 drawings;
#   4. morvane translating the large drawing in a terminal (tmux) against morvane-convert.
# Usage: bench/run_benchmarks.sh
# Settings: BUILD_DIR (default build-bench), WORK_DIR (default a new folder in /tmp, removed at
# the end), RECORDS (1000000), PARALLEL_RECORDS (100000, the records of each of the 64 drawings),
# RUNS (5; every time is the best of that many runs).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
records=${RECORDS:-1000000}
parallel_records=${PARALLEL_RECORDS:-100000}
runs=${RUNS:-5}
if [ -n "${WORK_DIR:-}" ]; then
  work=$WORK_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
ninja -C "$build" -j4 morvane morvane-convert generate_drawing > /dev/null
convert=$build/morvane-convert
morvane=$build/morvane
generate=$build/bench/generate_drawing

now_ns() { date +%s%N; }
# The best wall-clock time, in milliseconds, of `runs` runs of a command. Before each run the
# files it writes (the glob in the first argument) are removed and the disk is synced, so that
# every run writes new files on a quiet disk: replacing a file by renaming a new one over it
# makes ext4 write the new file's data out first (auto_da_alloc), which measures the disk.
best_ms() {
  local outputs=$1
  shift
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    # shellcheck disable=SC2086 # the glob is expanded here
    rm -f $outputs
    sync
    start=$(now_ns)
    "$@" > /dev/null
    end=$(now_ns)
    local ms=$(((end - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }'; }
megabytes() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
verdict() { if awk -v v="$1" -v l="$2" 'BEGIN { exit !(v '"$3"' l) }'; then echo "met"; else echo "NOT met"; fi; }

cores=$(nproc)
echo "machine: $cores cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -sr)"
echo "work folder: $work ($(df -T "$work" | awk 'NR == 2 { print $2 }')), every time the best of $runs runs"
echo

"$generate" "$records" "$work/BIG.DWG" > /dev/null
drawing_bytes=$(stat -c %s "$work/BIG.DWG")

# 1. The translation against copying its own output.
convert_ms=$(best_ms "$work/BIG.dxf" "$convert" -q "$work/BIG.DWG")
dxf_bytes=$(stat -c %s "$work/BIG.dxf")
cp_ms=$(best_ms "$work/COPY.dxf" cp "$work/BIG.dxf" "$work/COPY.dxf")
rm -f "$work/COPY.dxf"
r1=$(ratio "$convert_ms" "$cp_ms")
echo "1. $records records ($(megabytes "$drawing_bytes") drawing, $(megabytes "$dxf_bytes") DXF):" \
  "morvane-convert ${convert_ms} ms, cp of the DXF ${cp_ms} ms: ${r1} x (limit 3: $(verdict "$r1" 3 '<='))"

# 2. Peak memory against the drawing's size.
echo "2. peak memory (maximum resident set) and time, against the drawing's size:"
for n in 10000 100000 "$records"; do
  drawing=$work/MEM$n.DWG
  if [ "$n" = "$records" ]; then drawing=$work/BIG.DWG; else "$generate" "$n" "$drawing" > /dev/null; fi
  size=$(stat -c %s "$drawing")
  peak_kb=$(/usr/bin/time -f %M "$convert" -q "$drawing" 2>&1 > /dev/null | tail -n 1)
  ms=$(best_ms "${drawing%.DWG}.dxf" "$convert" -q "$drawing")
  limit_kb=$((size / 1024 + 32 * 1024))
  echo "   $n records: drawing $(megabytes "$size"), peak ${peak_kb} KB, limit ${limit_kb} KB" \
    "($(verdict "$peak_kb" "$limit_kb" '<=')), ${ms} ms"
done

# 3. 64 drawings in parallel against one at a time.
mkdir -p "$work/many"
"$generate" "$parallel_records" "$work/many/D00.DWG" > /dev/null
for i in $(seq 1 63); do cp "$work/many/D00.DWG" "$work/many/D$(printf %02d "$i").DWG"; done
one_ms=$(best_ms "$work/many/*.dxf" "$convert" -q -j 1 "$work/many")
eight_ms=$(best_ms "$work/many/*.dxf" "$convert" -q -j 8 "$work/many")
r3=$(ratio "$one_ms" "$eight_ms")
limit3="limit 5 with 8 or more cores: $(if [ "$cores" -ge 8 ]; then verdict "$r3" 5 '>='; else echo "not applicable"; fi)"
echo "3. 64 drawings of $parallel_records records, $cores cores found: -j 1 ${one_ms} ms, -j 8 ${eight_ms} ms:" \
  "${r3} x faster ($limit3)"
rm -rf "$work/many"

# 4. morvane in a terminal against morvane-convert, on the large drawing. morvane's standard
# output is an 80 x 25 tmux pane; its answers come from a pipe, one line per prompt.
if command -v tmux > /dev/null; then
  mv "$work/BIG.dxf" "$work/CONVERT.dxf"
  tmux_server=(env -u TMUX tmux -f /dev/null -L "morvane-bench-$$")
  best_morvane=""
  for run in $(seq "$runs"); do
    result=$work/morvane-$run.ms
    rm -f "$work/BIG.dxf"
    sync
    script="start=\$(date +%s%N); printf '1\\nBIG\\n2\\n\\n0\\n' | '$morvane'; \
echo \$(((\$(date +%s%N) - start) / 1000000)) > '$result'"
    "${tmux_server[@]}" new-session -d -s bench -x 80 -y 25 -c "$work" sh -c "$script"
    for _ in $(seq 6000); do [ -s "$result" ] && break; sleep 0.05; done
    "${tmux_server[@]}" kill-server 2> /dev/null || true
    ms=$(cat "$result")
    if [ -z "$best_morvane" ] || [ "$ms" -lt "$best_morvane" ]; then best_morvane=$ms; fi
  done
  r4=$(ratio "$best_morvane" "$convert_ms")
  same=$(if cmp -s "$work/BIG.dxf" "$work/CONVERT.dxf"; then echo "the same DXF bytes"; else echo "DIFFERENT DXF bytes"; fi)
  echo "4. $records records: morvane in tmux ${best_morvane} ms, morvane-convert ${convert_ms} ms:" \
    "${r4} x (limit 1.2: $(verdict "$r4" 1.2 '<=')), $same"
else
  echo "4. tmux is not installed: morvane in a terminal not measured"
fi
echo
echo "reproduce: bench/run_benchmarks.sh"
