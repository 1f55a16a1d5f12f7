#!/usr/bin/env bash
# Measures, in one run on this machine, the speed that users of morvane-convert feel, each
# figure a ratio to a yardstick timed beside it (the runs of the two interleaved, each time
# the median, whole processes started alike by bench/time_process):
#   1. one small drawing (the corpus's r2.6_entities.dwg), default options and -j 1, against an
#      empty statically linked C program; default options against -j 1 on larger drawings;
#   2. the corpus into a new folder against cp -r of the folder of DXF files it wrote;
#   3. the same run replacing the DXF files that it wrote, against the run into a new folder (and
#      cp -r over the files of its copy against cp -r into a new folder, what replacing costs
#      the file system itself);
#   4. a drawing of 1,000,000 records against cp of its DXF, and a Release 10 one at -l 12 with its
#      peak memory against its size + 32 MB; -j 8 against -j 1 over 64 drawings;
#   5. the instructions of one small drawing's whole process (valgrind --tool=callgrind).
# Before each timed run the files that it writes are removed (or, to replace them, kept) and the
# disk is synced, so that every run starts on a quiet disk with the old files on it.
# Usage: bench/speed_ratios.sh
# Settings: BUILD_DIR (default build-bench), CORPUS (default ../shared/corpus beside the
# checkout), SMALL_RUNS (51), FOLDER_RUNS (21), LARGE_RUNS (5).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
corpus=${CORPUS:-$repo/../shared/corpus}
small_runs=${SMALL_RUNS:-51}
folder_runs=${FOLDER_RUNS:-21}
large_runs=${LARGE_RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-speed-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
ninja -C "$build" -j4 morvane-convert generate_drawing time_process > /dev/null
convert=$build/morvane-convert
generate=$build/bench/generate_drawing
timer=$build/bench/time_process

# The yardsticks: an empty C program linked statically, and an empty C++ program that uses
# iostream, linked as the compiler links by default.
printf 'int main(void) { return 0; }\n' > "$work/empty.c"
cc -O2 -static "$work/empty.c" -o "$work/empty-static"
printf '#include <iostream>\nint main() { std::cout << ""; }\n' > "$work/empty.cpp"
c++ -O2 "$work/empty.cpp" -o "$work/empty-iostream"

# time_case NAME PREPARE COMMAND...: one timed run of COMMAND, after the shell command PREPARE
# (not timed) and a sync; the time in microseconds is appended to the file NAME.times.
time_case() {
  local name=$1 prepare=$2
  shift 2
  eval "$prepare"
  sync
  local ns
  ns=$("$timer" "$@") || { echo "a run of $* failed" >&2; exit 1; }
  echo $((ns / 1000)) >> "$work/$name.times"
}
# The median, in milliseconds with two decimals, of the times of NAME.
median_ms() {
  sort -n "$work/$1.times" | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }'; }
# verdict VALUE LIMIT OPERATOR: "met" or "NOT met".
verdict() { if awk -v v="$1" -v l="$2" 'BEGIN { exit !(v '"$3"' l) }'; then echo "met"; else echo "NOT met"; fi; }

cores=$(nproc)
echo "machine: $cores cores found, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -sr)"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "work folder: $work ($(df -T "$work" | awk 'NR == 2 { print $2 }'))"
echo

# 1. One small drawing, whole process; the DXF is new at every run.
small=$work/small/r2.6_entities.dwg
mkdir -p "$work/small"
cp "$corpus/reference/r2.6_entities.dwg" "$small"
# The four in four orders, so that each comes after each other one: a program run right after
# another of the four finds more or less of itself in the processor's caches.
small_case() {
  case $1 in
    empty) time_case empty "" "$work/empty-static" ;;
    iostream) time_case iostream "" "$work/empty-iostream" ;;
    default) time_case default "rm -f '${small%.dwg}.dxf'" "$convert" "$small" ;;
    one) time_case one "rm -f '${small%.dwg}.dxf'" "$convert" -j 1 "$small" ;;
  esac
}
small_orders=("empty iostream default one" "one default iostream empty" "default empty one iostream"
  "iostream one empty default")
for run in $(seq "$small_runs"); do
  for name in ${small_orders[run % 4]}; do small_case "$name"; done
done
empty=$(median_ms empty)
r1=$(ratio "$(median_ms default)" "$empty")
echo "1. one small drawing (r2.6_entities.dwg), medians of $small_runs interleaved runs:"
echo "   empty static C program ${empty} ms"
echo "   morvane-convert, default options $(median_ms default) ms: ${r1} x (limit 1.5: $(verdict "$r1" 1.5 '<='))"
echo "   morvane-convert -j 1 $(median_ms one) ms: $(ratio "$(median_ms one)" "$empty") x"
echo "   empty C++ program (iostream, linked by default) $(median_ms iostream) ms: $(ratio "$(median_ms iostream)" "$empty") x"
# Default options against -j 1 on drawings where threads start to pay; 5 % is the noise allowed.
for records in 3000 20000 100000; do
  drawing=$work/sizes/D$records.DWG
  mkdir -p "$work/sizes"
  "$generate" "$records" "$drawing" > /dev/null
  # In turns, each first every other time, so that neither gains from its place; as many runs
  # as for the small drawing, since the two differ by a few percent at most.
  for run in $(seq "$small_runs"); do
    for options in $(if [ $((run % 2)) = 0 ]; then echo "default one"; else echo "one default"; fi); do
      jobs=(); [ "$options" = one ] && jobs=(-j 1)
      time_case "$options$records" "rm -f '${drawing%.DWG}.dxf'" "$convert" -q "${jobs[@]}" "$drawing"
    done
  done
  r=$(ratio "$(median_ms "default$records")" "$(median_ms "one$records")")
  echo "   $records records ($(($(stat -c %s "$drawing") / 1024)) KiB): default $(median_ms "default$records") ms," \
    "-j 1 $(median_ms "one$records") ms: ${r} x (limit 1, 5 % noise allowed: $(verdict "$r" 1.05 '<='))"
done

# 2. and 3. The corpus into a new folder, against cp -r of what it wrote, and replacing it.
out=$work/corpus-dxf
for _ in $(seq "$folder_runs"); do
  time_case folder "rm -rf '$out'" "$convert" -q -r -o "$out" "$corpus"
  time_case copy "rm -rf '$out-copy'" /bin/cp -r "$out" "$out-copy"
  time_case copyover "" /bin/cp -r "$out/." "$out-copy/"
  time_case replace "" "$convert" -q -r -o "$out" "$corpus"
done
drawings=$(find "$out" -name '*.dxf' | wc -l)
r2=$(ratio "$(median_ms folder)" "$(median_ms copy)")
r3=$(ratio "$(median_ms replace)" "$(median_ms folder)")
echo "2. the corpus ($drawings drawings) into a new folder, one process, medians of $folder_runs:" \
  "$(median_ms folder) ms, cp -r of its DXF folder $(median_ms copy) ms: ${r2} x (limit 1.5: $(verdict "$r2" 1.5 '<='))"
echo "3. the same run replacing its DXF files $(median_ms replace) ms, against the run into a new folder:" \
  "${r3} x (limit 1.2: $(verdict "$r3" 1.2 '<='))"
# What replacing costs the file system itself: cp -r over the files of its copy, which truncates
# each in place (not atomic), against cp -r into a new folder.
echo "   cp -r over the files of its copy $(median_ms copyover) ms: $(ratio "$(median_ms copyover)" "$(median_ms copy)") x" \
  "cp -r into a new folder; the replacing run takes $(ratio "$(median_ms replace)" "$(median_ms copyover)") x cp -r over"

# 4. A large drawing against cp of its DXF, and 64 drawings on 8 jobs against one.
big=$work/big/BIG.DWG
mkdir -p "$work/big"
"$generate" 1000000 "$big" > /dev/null
"$convert" -q "$big"
for _ in $(seq "$large_runs"); do
  time_case big "rm -f '$work/big/BIG.dxf'" "$convert" -q "$big"
  time_case bigcopy "rm -f '$work/big/COPY.dxf'" /bin/cp "$work/big/BIG.dxf" "$work/big/COPY.dxf"
done
r4=$(ratio "$(median_ms big)" "$(median_ms bigcopy)")
echo "4. 1,000,000 records ($(($(stat -c %s "$big") / 1000000)) MB drawing, $(($(stat -c %s "$work/big/BIG.dxf") / 1000000)) MB DXF)," \
  "medians of $large_runs: $(median_ms big) ms, cp of its DXF $(median_ms bigcopy) ms: ${r4} x (limit 1.5: $(verdict "$r4" 1.5 '<='))"
r10=$work/big/R10.DWG
"$generate" 1000000 "$r10" AC1006 > /dev/null
"$convert" -q -l 12 "$r10"
for _ in $(seq "$large_runs"); do
  time_case r10 "rm -f '$work/big/R10.dxf'" "$convert" -q -l 12 "$r10"
  time_case r10copy "rm -f '$work/big/COPY.dxf'" /bin/cp "$work/big/R10.dxf" "$work/big/COPY.dxf"
done
r4r10=$(ratio "$(median_ms r10)" "$(median_ms r10copy)")
rm -f "$work/big/R10.dxf"
peak_kb=$(/usr/bin/time -f %M "$convert" -q -l 12 "$r10" 2>&1 > /dev/null | tail -1)
limit_kb=$(($(stat -c %s "$r10") / 1024 + 32 * 1024))
echo "   Release 10, 1,000,000 records at -l 12 ($(($(stat -c %s "$r10") / 1000000)) MB drawing," \
  "$(($(stat -c %s "$work/big/R10.dxf") / 1000000)) MB DXF): $(median_ms r10) ms, cp of its DXF $(median_ms r10copy) ms:" \
  "${r4r10} x (limit 1.5: $(verdict "$r4r10" 1.5 '<=')); peak memory ${peak_kb} KB (limit the drawing + 32 MB," \
  "${limit_kb} KB: $(verdict "$peak_kb" "$limit_kb" '<='))"
rm -rf "$work/big"
mkdir -p "$work/many"
"$generate" 100000 "$work/many/D00.DWG" > /dev/null
for i in $(seq 1 63); do cp "$work/many/D00.DWG" "$work/many/D$(printf %02d "$i").DWG"; done
for _ in $(seq "$large_runs"); do
  time_case many1 "rm -f '$work/many/'*.dxf" "$convert" -q -j 1 "$work/many"
  time_case many8 "rm -f '$work/many/'*.dxf" "$convert" -q -j 8 "$work/many"
done
r4b=$(ratio "$(median_ms many1)" "$(median_ms many8)")
echo "   64 drawings of 100,000 records: -j 1 $(median_ms many1) ms, -j 8 $(median_ms many8) ms: ${r4b} x faster" \
  "(at least 6 with 8 free cores; $cores cores found, load average now $(cut -d' ' -f1-3 /proc/loadavg):" \
  "$(if [ "$cores" -ge 8 ]; then verdict "$r4b" 6 '>='; else echo "not applicable"; fi))"
rm -rf "$work/many"

# 5. Instructions of one small drawing's whole process.
if command -v valgrind > /dev/null; then
  rm -f "${small%.dwg}.dxf"
  instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$convert" -q "$small" 2>&1 |
    awk '/Collected/ { print $NF }')
  echo "5. instructions of one small drawing, whole process, default options: $instructions" \
    "(limit 800000: $(verdict "$instructions" 800000 '<='))"
else
  echo "5. valgrind is not installed: the instructions were not counted"
fi
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "reproduce: bench/speed_ratios.sh"
