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
#   4. a drawing of 1,000,000 records against cp of its DXF, and a Release 10 and a Release 11 one
#      (extended data on every tenth record) at -l 12 with their peak memory against their size +
#      32 MB; -j 8 against -j 1 over 64 drawings;
#   5. the instructions of one small drawing's whole process (valgrind --tool=callgrind);
# then the goals of Release 12 and the pictures against the native level (G1 to G4): one small
# drawing of each release in time (and against the empty program) and in instructions, the corpus
# and 2,000 drawings of one folder in time, 1,000,000 records in instructions (and the 2.6x and
# Release 10 drawings of the generator) and against cp of its DXF, and --svg on them in peak
# memory and time; each with the load average and the cores free.
# The default options translate at Release 12, as -l 12.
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
# large_at_12 SIGNATURE WHAT: a drawing of 1,000,000 records of the generator's release SIGNATURE
# at -l 12 against cp of its DXF, and its peak memory against its size + 32 MB.
large_at_12() {
  local signature=$1 what=$2
  local drawing=$work/big/$signature.DWG dxf=$work/big/$signature.dxf
  "$generate" 1000000 "$drawing" "$signature" > /dev/null
  "$convert" -q -l 12 "$drawing"
  for _ in $(seq "$large_runs"); do
    time_case "$signature" "rm -f '$dxf'" "$convert" -q -l 12 "$drawing"
    time_case "${signature}copy" "rm -f '$work/big/COPY.dxf'" /bin/cp "$dxf" "$work/big/COPY.dxf"
  done
  local r dxf_mb peak_kb limit_kb
  r=$(ratio "$(median_ms "$signature")" "$(median_ms "${signature}copy")")
  dxf_mb=$(($(stat -c %s "$dxf") / 1000000))
  rm -f "$dxf"
  peak_kb=$(/usr/bin/time -f %M "$convert" -q -l 12 "$drawing" 2>&1 > /dev/null | tail -1)
  limit_kb=$(($(stat -c %s "$drawing") / 1024 + 32 * 1024))
  echo "   $what, 1,000,000 records at -l 12 ($(($(stat -c %s "$drawing") / 1000000)) MB drawing, $dxf_mb MB DXF):" \
    "$(median_ms "$signature") ms, cp of its DXF $(median_ms "${signature}copy") ms: ${r} x (limit 1.5:" \
    "$(verdict "$r" 1.5 '<=')); peak memory ${peak_kb} KB (limit the drawing + 32 MB, ${limit_kb} KB:" \
    "$(verdict "$peak_kb" "$limit_kb" '<='))"
  rm -f "$drawing" "$dxf"
}
large_at_12 AC1006 "Release 10"
large_at_12 AC1009 "Release 11 or 12 (extended data on every tenth record)"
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

# The goals of Release 12 and the pictures against the native level (goals 1 to 5 below), each
# ratio with the load average and the cores free (the cores found less the load) as it was
# measured. A time against a time where eight cores are free is judged only then.
echo
echo "Release 12 (-l 12) and pictures (--svg) against the native level (-l native):"
free_cores() { awk -v n="$cores" '{ f = int(n - $1); print (f < 0 ? 0 : f) }' /proc/loadavg; }
load_now() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg), $(free_cores) of $cores cores free"; }
# verdict_free VALUE LIMIT FREE: the verdict where eight cores were free, else why none.
verdict_free() {
  if [ "$3" -ge 8 ]; then verdict "$1" "$2" '<='; else echo "not judged: $3 cores free"; fi
}
# instructions ARGUMENT...: the instructions of a whole process of morvane-convert.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$convert" "$@" 2>&1 | awk '/Collected/ { print $NF }'
}
# peak_kb ARGUMENT...: the peak memory (resident) of a whole process of morvane-convert.
peak_kb() { /usr/bin/time -f %M "$convert" "$@" 2>&1 > /dev/null | tail -1; }

# Goal 1: one small drawing of each release of the corpus, both levels interleaved with the
# empty program in shuffled orders (each run's own), whole processes.
for name in r2.6_entities r9_entities; do
  drawing=$work/small/$name.dwg
  cp "$corpus/reference/$name.dwg" "$drawing"
  for run in $(seq "$small_runs"); do
    for level in $(printf 'empty\nnative\n12\n' | awk -v seed="$run" 'BEGIN { srand(seed) } { print rand(), $0 }' |
      sort -n | cut -d' ' -f2); do
      if [ "$level" = empty ]; then time_case "g1empty$name" "" "$work/empty-static"; continue; fi
      time_case "g1$level$name" "rm -f '${drawing%.dwg}.dxf'" "$convert" -q -l "$level" "$drawing"
    done
  done
  empty=$(median_ms "g1empty$name")
  native=$(median_ms "g1native$name") r12=$(median_ms "g112$name")
  rt=$(ratio "$r12" "$native") rn=$(ratio "$native" "$empty") r12e=$(ratio "$r12" "$empty")
  echo "G1. $name.dwg, medians of $small_runs shuffled runs ($(load_now)): -l 12 $r12 ms, native $native ms," \
    "empty static C program $empty ms"
  echo "    time -l 12 / native: ${rt} x (limit 1.1: $(verdict "$rt" 1.1 '<='));" \
    "native / empty ${rn} x, -l 12 / empty ${r12e} x (limit 1.5: $(verdict "$rn" 1.5 '<=') / $(verdict "$r12e" 1.5 '<='))"
  if command -v valgrind > /dev/null; then
    rm -f "${drawing%.dwg}.dxf"
    i12=$(instructions -q -l 12 "$drawing")
    rm -f "${drawing%.dwg}.dxf"
    inative=$(instructions -q -l native "$drawing")
    ri=$(ratio "$i12" "$inative")
    echo "    instructions -l 12 $i12, native $inative: ${ri} x (limit 1.15: $(verdict "$ri" 1.15 '<='))"
  fi
done

# Goal 2: the corpus at both levels, one process each, into new folders; 2,000 copies of the
# small drawing in one folder, -j 1 (the font files looked for in one folder 2,000 times).
for _ in $(seq "$folder_runs"); do
  time_case g2native "rm -rf '$work/g2'" "$convert" -q -r -l native -o "$work/g2" "$corpus"
  time_case g212 "rm -rf '$work/g2'" "$convert" -q -r -l 12 -o "$work/g2" "$corpus"
done
rc=$(ratio "$(median_ms g212)" "$(median_ms g2native)")
echo "G2. the corpus, one process, medians of $folder_runs ($(load_now)): -l 12 $(median_ms g212) ms," \
  "native $(median_ms g2native) ms: ${rc} x (limit 1.2: $(verdict "$rc" 1.2 '<='))"
rm -rf "$work/g2"
mkdir -p "$work/folder"
for i in $(seq -w 1 2000); do cp "$corpus/reference/r2.6_entities.dwg" "$work/folder/D$i.DWG"; done
for _ in $(seq "$large_runs"); do
  time_case g2fnative "rm -f '$work/folder/'*.dxf" "$convert" -q -j 1 -l native "$work/folder"
  time_case g2f12 "rm -f '$work/folder/'*.dxf" "$convert" -q -j 1 -l 12 "$work/folder"
done
rf=$(ratio "$(median_ms g2f12)" "$(median_ms g2fnative)")
echo "    2,000 drawings in one folder, -j 1, medians of $large_runs: -l 12 $(median_ms g2f12) ms," \
  "native $(median_ms g2fnative) ms: ${rf} x (limit 1.2: $(verdict "$rf" 1.2 '<='))"
rm -rf "$work/folder"

# Goals 3 and 5: 1,000,000 records of Release 9 at -l 12 against native in instructions (-j 1)
# and against cp of its DXF in time; the generator's 2.6x and Release 10 drawings of 200,000
# records in instructions.
mkdir -p "$work/g3"
big=$work/g3/BIG.DWG
"$generate" 1000000 "$big" > /dev/null
if command -v valgrind > /dev/null; then
  for case in "AC1004 1000000" "AC1003 200000" "AC1006 200000"; do
    read -r signature records <<< "$case"
    drawing=$work/g3/$signature.DWG
    if [ "$signature" = AC1004 ]; then drawing=$big; else "$generate" "$records" "$drawing" "$signature" > /dev/null; fi
    i12=$(instructions -q -j 1 -l 12 -o "$work/g3/out" "$drawing")
    inative=$(instructions -q -j 1 -l native -o "$work/g3/out" "$drawing")
    ri=$(ratio "$i12" "$inative")
    echo "G3. $signature, $records records, instructions at -j 1: -l 12 $i12, native $inative:" \
      "${ri} x (limit 1.5: $(verdict "$ri" 1.5 '<='))"
    rm -rf "$work/g3/out"
  done
fi
"$convert" -q -l 12 "$big"
free=$(free_cores)
for _ in $(seq "$large_runs"); do
  time_case g312 "rm -f '$work/g3/BIG.dxf'" "$convert" -q -l 12 "$big"
  time_case g3copy "rm -f '$work/g3/COPY.dxf'" /bin/cp "$work/g3/BIG.dxf" "$work/g3/COPY.dxf"
done
rb=$(ratio "$(median_ms g312)" "$(median_ms g3copy)")
echo "G3. 1,000,000 records at -l 12, medians of $large_runs ($(load_now); $free free at the start):" \
  "$(median_ms g312) ms, cp of its DXF $(median_ms g3copy) ms: ${rb} x (limit 1.5 with 8 cores free: $(verdict_free "$rb" 1.5 "$free"))"

# Goal 4: the picture of 1,000,000 records: peak memory against the drawing + 64 MB, time
# against the same run without --svg.
free=$(free_cores)
for _ in $(seq "$large_runs"); do
  time_case g4plain "rm -f '$work/g3/BIG.dxf'" "$convert" -q -l 12 "$big"
  time_case g4svg "rm -f '$work/g3/BIG.dxf' '$work/g3/BIG.svg'" "$convert" -q -l 12 --svg "$big"
done
rm -f "$work/g3/BIG.dxf" "$work/g3/BIG.svg"
svg_kb=$(peak_kb -q -l 12 --svg "$big")
limit_kb=$(($(stat -c %s "$big") / 1024 + 64 * 1024))
rs=$(ratio "$(median_ms g4svg)" "$(median_ms g4plain)")
echo "G4. --svg on 1,000,000 records: peak memory ${svg_kb} KB (limit the drawing + 64 MB, ${limit_kb} KB:" \
  "$(verdict "$svg_kb" "$limit_kb" '<=')); medians of $large_runs ($(load_now); $free free at the start):" \
  "$(median_ms g4svg) ms, without --svg $(median_ms g4plain) ms: ${rs} x (limit 1.5 with 8 cores free: $(verdict_free "$rs" 1.5 "$free"))"
rm -rf "$work/g3"

echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "reproduce: bench/speed_ratios.sh"
