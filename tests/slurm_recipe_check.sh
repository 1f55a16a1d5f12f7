#!/usr/bin/env bash
# Runs the Slurm recipe (scripts/convert-slurm.sbatch) for real on a single-node Slurm of this
# machine (Debian: slurm-wlm, munge), which it starts in a scratch folder and stops after, and
# checks that the array's DXF files and merged manifest are those of one plain run.
#
#   slurm_recipe_check.sh CONVERTER_DIR FOLDER SCRATCH
#
# CONVERTER_DIR holds morvane-convert. Exit code 0: passed; 1: failed; 77: Slurm or munge is not
# installed; 78: the cluster cannot start here (the reason is printed), after `sbatch --test-only`
# was tried where the controller runs.
set -uo pipefail
converter_dir=$1 folder=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../scripts
for program in munged slurmctld slurmd sbatch scontrol; do
  command -v "$program" >/dev/null || { echo "$program is not installed (Debian: slurm-wlm, munge)"; exit 77; }
done
if [ "$(id -u)" -ne 0 ]; then
  echo "slurmd must run as root to start the tasks of a job: run as root to try the Slurm recipe"
  exit 78
fi
rm -rf "$scratch" && mkdir -p "$scratch"/{state,spool,munge,out} || exit 1
cd "$scratch" || exit 1
node=$(hostname -s)
# Ports of this run's own, so that no other cluster of the machine answers.
port=$((20000 + $$ % 20000))
export SLURM_CONF=$scratch/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=morvane
SlurmctldHost=$node
AuthType=auth/munge
AuthInfo=socket=$scratch/munge/munge.socket
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$port
SlurmdPort=$((port + 1))
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
NodeName=$node CPUs=4 State=UNKNOWN
PartitionName=main Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF

# Stops the daemons that this run started, by the process ids they wrote.
stop() {
  for pidfile in slurmd.pid slurmctld.pid munge/munged.pid; do
    [ -f "$scratch/$pidfile" ] && kill "$(cat "$scratch/$pidfile")" 2>/dev/null
  done
  sleep 1
}
trap stop EXIT

dd if=/dev/urandom of=munge/munge.key bs=1024 count=1 2>/dev/null && chmod 400 munge/munge.key
munged --key-file=munge/munge.key --socket=munge/munge.socket --pid-file="$scratch/munge/munged.pid" \
  --log-file="$scratch/munge/munged.log" --seed-file="$scratch/munge/seed" -f ||
  { echo "munged cannot start: $(tail -1 munge/munged.log)"; exit 78; }
slurmctld -i || { echo "slurmctld cannot start: $(tail -1 slurmctld.log)"; exit 78; }
for _ in $(seq 50); do scontrol ping >/dev/null 2>&1 && break; sleep 0.2; done

slurmd || { echo "slurmd cannot start: $(tail -1 slurmd.log)"; exit 78; }
idle=""
for _ in $(seq 100); do
  sinfo -h -o %t 2>/dev/null | grep -q idle && { idle=yes; break; }
  sleep 0.2
done
[ -n "$idle" ] || { echo "the node did not come up: $(tail -1 slurmd.log)"; exit 78; }

# The recipe as a user gives it, checked without running it, then run.
PATH=$converter_dir:$PATH sbatch --test-only --array=1-4 "$scripts/convert-slurm.sbatch" "$folder" "$scratch/out" ||
  { echo "sbatch --test-only refused the recipe"; exit 1; }

PATH=$converter_dir:$PATH sbatch --wait --quiet --array=1-4 --chdir="$scratch" \
  "$scripts/convert-slurm.sbatch" "$folder" "$scratch/out" ||
  { echo "the array job failed:"; cat "$scratch"/morvane-convert-*.out; exit 1; }
python3 "$scripts/merge_manifests.py" out/parts/manifest-*.jsonl >out/manifest.jsonl || exit 1

# One plain run, and the same DXF files and manifest lines (times and options aside).
"$converter_dir/morvane-convert" -q -r --manifest plain.jsonl -o "$scratch/plain" "$folder" || exit 1
diff -r -x parts -x manifest.jsonl plain out || { echo "the DXF files differ from one plain run's"; exit 1; }
python3 - plain.jsonl out/manifest.jsonl "$scratch/plain/" "$scratch/out/" <<'PYTHON' || exit 1
import collections, json, sys
# Which file of a drawing comes first depends on the order of the lines, which the tasks change:
# each "copy_of" must name a file of the same SHA-256 that is no copy, and the copies of each
# drawing are counted.
def lines(path, prefix):
    result, records = [], [json.loads(line) for line in open(path, "rb")]
    records = [record for record in records if record["record"] == "drawing"]
    firsts = {record["sha256"]: record["path"] for record in records if record["copy_of"] is None}
    copies = collections.Counter()
    for record in records:
        if record["copy_of"] is not None:
            if record["copy_of"] != firsts.get(record["sha256"]):
                print(f"{record['path']} is marked a copy of {record['copy_of']}, no first file of its drawing")
                sys.exit(1)
            copies[record["sha256"]] += 1
        for field in ("seconds", "event", "copy_of"):
            record.pop(field)
        record["dxf"].pop("modified")
        record["dxf"]["path"] = record["dxf"]["path"].removeprefix(prefix)
        result.append(json.dumps(record, sort_keys=True))
    return sorted(result), copies
plain, merged = lines(sys.argv[1], sys.argv[3]), lines(sys.argv[2], sys.argv[4])
if plain != merged or not plain[0]:
    print(f"the merged manifest's {len(merged[0])} lines differ from the plain run's {len(plain[0])}")
    sys.exit(1)
PYTHON
echo "the Slurm recipe translated $(($(wc -l <out/manifest.jsonl) - 1)) drawings in 4 tasks as one plain run does"
