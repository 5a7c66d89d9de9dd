#!/usr/bin/env bash
# Runs the game and the screen saver under address-space limits, each run on
# a desktop of its own (build/bin/memory_sweep), several at once, and prints
# one line per run and a table of outcomes per limit and program. By hand;
# slow (a run takes 5 to 60 seconds).
#
#   scripts/memory_sweep.sh [-j jobs] [-n runs] [-p "game saver-s saver-window"] [limit MiB...]
#
# Without limits: 250 to 800 MiB in steps of 50 and 550 to 700 in steps of
# 25. Environment as scripts/test.sh sets it (ALSOFT_DRIVERS=null), unless
# ALSOFT_DRIVERS is set, empty included ("ALSOFT_DRIVERS= scripts/...": the
# sound library picks its own driver).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=4 runs=1 programs="game saver-s saver-window"
while getopts "j:n:p:" option; do
  case $option in
    j) jobs=$OPTARG ;;
    n) runs=$OPTARG ;;
    p) programs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
limits=("$@")
if [ ${#limits[@]} -eq 0 ]; then
  limits=($( (seq 250 50 800; seq 550 25 700) | sort -n | uniq))
fi
sweep=build/bin/memory_sweep
[ -x "$sweep" ] || { echo "build memory_sweep first (cmake --build build --target memory_sweep)" >&2; exit 1; }
[ -v ALSOFT_DRIVERS ] || export ALSOFT_DRIVERS=null
[ -n "$ALSOFT_DRIVERS" ] || unset ALSOFT_DRIVERS
results=$(mktemp)
for limit in "${limits[@]}"; do
  for program in $programs; do
    for ((i = 0; i < runs; ++i)); do echo "$program $limit"; done
  done
done | xargs -P "$jobs" -L 1 "$sweep" | tee "$results"
echo
echo "limit MiB | program | outcomes"
sort -k2,2n -k1,1 "$results" | awk -F'\t' '
  { key = $2 " | " $1; if (!(key in seen)) { order[++n] = key; seen[key] = 1 } count[key, $3]++ ; names[$3] = 1 }
  END { for (i = 1; i <= n; ++i) { line = order[i] " |"; for (o in names) if (count[order[i], o]) line = line " " o " " count[order[i], o]; print line } }'
rm -f "$results"
