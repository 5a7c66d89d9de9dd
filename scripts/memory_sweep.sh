#!/usr/bin/env bash
# Runs the game and the screen saver under address-space limits, each run on
# a desktop of its own (build/bin/memory_sweep), several at once, and prints
# one line per run and a table of outcomes per limit and program. By hand;
# slow (a run takes 5 to 60 seconds).
#
#   scripts/memory_sweep.sh [-j jobs] [-n runs] [-p "game saver-s saver-window"]
#                           [-s COLUMNSxROWS] [-d definition] [limit MiB...]
#
# Without limits: 250 to 800 MiB in steps of 50 and 550 to 700 in steps of
# 25; 0 runs without a limit. A need is measured under a limit far above
# it (4096), where the threads share one arena as under any limit (without
# one, each thread's arena adds 64 MiB). The game makes a new puzzle of -s
# pieces (51x38) at definition level -d (1..4, 3). Each line: program,
# limit, outcome, VmSize once the start screen or the scene showed, VmPeak
# at the end (KiB), what was seen; the game's growth to playing is the
# peak less the first. Run one at a time (-j 1) to measure: on a loaded
# machine the renderer holds more frames in flight. Environment as
# scripts/test.sh sets it (ALSOFT_DRIVERS=null), unless
# ALSOFT_DRIVERS is set, empty included ("ALSOFT_DRIVERS= scripts/...": the
# sound library picks its own driver).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=4 runs=1 programs="game saver-s saver-window" size=51x38 definition=3
while getopts "j:n:p:s:d:" option; do
  case $option in
    j) jobs=$OPTARG ;;
    n) runs=$OPTARG ;;
    p) programs=$OPTARG ;;
    s) size=$OPTARG ;;
    d) definition=$OPTARG ;;
    *) exit 2 ;;
  esac
done
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "-s wants COLUMNSxROWS, as 10x10" >&2; exit 2; }
[[ $definition =~ ^[1-4]$ ]] || { echo "-d wants a definition level 1..4" >&2; exit 2; }
game_puzzle="${size%x*} ${size#*x} $definition"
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
    line="$program $limit"  # no trailing blank: xargs -L would join the next line
    [ "$program" != game ] || line+=" $game_puzzle"
    for ((i = 0; i < runs; ++i)); do echo "$line"; done
  done
done | xargs -P "$jobs" -L 1 "$sweep" | tee "$results"
echo
echo "limit MiB | program | outcomes"
sort -k2,2n -k1,1 "$results" | awk -F'\t' '
  { key = $2 " | " $1; if (!(key in seen)) { order[++n] = key; seen[key] = 1 } count[key, $3]++ ; names[$3] = 1 }
  END { for (i = 1; i <= n; ++i) { line = order[i] " |"; for (o in names) if (count[order[i], o]) line = line " " o " " count[order[i], o]; print line } }'
rm -f "$results"
