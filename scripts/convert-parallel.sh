#!/usr/bin/env bash
# Translates the drawings below FOLDER into OUT in SHARDS shards run by GNU parallel (Debian:
# parallel), one morvane-convert per shard, on this machine's cores and, with -S, on other
# machines too; then merges the shards' manifests into OUT/manifest.jsonl and their catalogues
# into OUT/catalog.sqlite.
#
#   scripts/convert-parallel.sh [-n SHARDS] [-S SSHLOGINS] FOLDER OUT
#
# -n: the number of shards (default: this machine's cores). -S: GNU parallel's --sshlogin list
# (":" is this machine, "4/host" runs 4 shards at once on host); every machine must have
# morvane-convert on its PATH and see FOLDER and OUT under the same paths (a shared file system).
# Exit code: 0 when every drawing translated, 1 when any did not, 2 when a shard or the merge
# could not run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
shards=$(nproc)
sshlogin=""
while getopts "n:S:" option; do
  case $option in
    n) shards=$OPTARG ;;
    S) sshlogin=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || { echo "usage: $0 [-n SHARDS] [-S SSHLOGINS] FOLDER OUT" >&2; exit 2; }
folder=$1 out=$2
mkdir -p "$out/parts"

# Each shard's exit code goes to its own file: 1 (drawings that did not translate) is a result,
# anything else a shard that did not run.
status=0
parallel --jobs 100% ${sshlogin:+--sshlogin "$sshlogin"} \
  'morvane-convert -q -r -j 1 --shard {1}/'"$shards"' --manifest {2}/parts/manifest-{1}.jsonl \
     --catalog {2}/parts/catalog-{1}.sqlite -o {2} {3}; echo $? > {2}/parts/status-{1}' \
  ::: $(seq 1 "$shards") ::: "$out" ::: "$folder" || true
for k in $(seq 1 "$shards"); do
  code=$(cat "$out/parts/status-$k" 2>/dev/null || echo 2)
  if [ "$code" -gt 1 ]; then echo "$0: shard $k/$shards ended with exit code $code" >&2; exit 2; fi
  [ "$code" -eq 0 ] || status=1
done

python3 "$here/merge_manifests.py" $(for k in $(seq 1 "$shards"); do echo "$out/parts/manifest-$k.jsonl"; done) \
  >"$out/manifest.jsonl.part" || exit 2
mv "$out/manifest.jsonl.part" "$out/manifest.jsonl"
cp "$out/parts/catalog-1.sqlite" "$out/catalog.sqlite.part"
for k in $(seq 2 "$shards"); do
  part=$(sed "s/'/''/g" <<<"$out/parts/catalog-$k.sqlite")
  sqlite3 "$out/catalog.sqlite.part" "ATTACH '$part' AS part" ".read $here/merge_catalog.sql" || exit 2
done
mv "$out/catalog.sqlite.part" "$out/catalog.sqlite"
exit "$status"
