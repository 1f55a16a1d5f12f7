#!/usr/bin/env bash
# A Slurm array job: each task translates one shard of the drawings below FOLDER into OUT, with
# its own manifest part and catalogue part in OUT/parts. The array must run from 1:
#
#   sbatch --array=1-N scripts/convert-slurm.sbatch FOLDER OUT
#
# and once every task has ended, one command merges the parts (or give it to sbatch with
# --dependency=afterany:JOBID):
#
#   python3 scripts/merge_manifests.py OUT/parts/manifest-*.jsonl > OUT/manifest.jsonl
#
# A task whose drawings did not all translate ends with exit code 1, which Slurm shows as FAILED;
# its manifest part says which drawings and why.
#SBATCH --job-name=morvane-convert
#SBATCH --cpus-per-task=1
#SBATCH --output=morvane-convert-%A_%a.out
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: sbatch --array=1-N $0 FOLDER OUT" >&2; exit 2; }
: "${SLURM_ARRAY_TASK_ID:?run as an array job: sbatch --array=1-N}"
if [ "${SLURM_ARRAY_TASK_MIN:-1}" -ne 1 ]; then echo "$0: the array must run from 1 (--array=1-N)" >&2; exit 2; fi
folder=$1 out=$2
k=$SLURM_ARRAY_TASK_ID
n=$SLURM_ARRAY_TASK_COUNT
mkdir -p "$out/parts"
exec morvane-convert -q -r -j "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" \
  --manifest "$out/parts/manifest-$k.jsonl" --catalog "$out/parts/catalog-$k.sqlite" -o "$out" "$folder"
