#!/usr/bin/env bash
# Kills during play. The game plays BOT on a fixture level whose level script
# saves every solve, and is killed with SIGKILL at a random moment of its play
# (after the level has loaded), KILLS times. Each restart continues from the
# stored record, which must read back whole ("Load All", nothing lost or kept
# aside) and hold at least the progress of the last save the killed run
# finished (a save is finished once anything is logged after its record).
# A run the kill misses ends by itself and the next one starts a new record.
#   run_kills.sh GAME BOT KILLS OUTDIR [game args...]
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
game=$1 bot=$2 kills=$3 out=$4; shift 4
fresh_out_dir "$out"
RANDOM=${KILL_SEED:-20261225}

# Puzzles solved in a record's text: the saved grids and the box's state.
progress() {
  local n
  n=$(grep -o '"matrix":\[' <<< "$1" | wc -l)
  grep -q '"puzzleBoxesStates":\[true' <<< "$1" && n=$((n + 1))
  echo "$n"
}
# The record of the last save of LOG that was followed by another line.
last_finished_save() {
  awk '/ debug: SAVE DATA: /{ if (pending != "") done = pending; pending = $0; next }
       / error: Save All failed/{ pending = ""; next }
       { if (pending != "") { done = pending; pending = "" } }
       END { print done }' "$1" | sed 's/^.* debug: SAVE DATA: //'
}
fail() { echo "$*"; exit 1; }

play=""       # seconds of play of a whole run, measured by the first run
required=0    # progress the next start must find
killed=0 runs=0 campaigns=1 fresh=1
declare -a saved
data=$out/data
while [ "$killed" -lt "$kills" ]; do
  runs=$((runs + 1))
  [ "$runs" -gt $((kills * 6)) ] && fail "only $killed kills landed in $runs runs"
  log=$out/run$runs.txt
  "$game" --headless --script "$bot" --data-dir "$data" --log-level debug "$@" > /dev/null 2> "$log" &
  pid=$!
  for _ in $(seq 1 1000); do
    grep -q "LOADED SCENE" "$log" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.01
  done
  started=$(date +%s.%N)
  if [ -n "$play" ]; then
    sleep "$(awk -v r=$RANDOM -v p="$play" 'BEGIN { printf "%.3f", r / 32768 * p }')"
    kill -KILL $pid 2>/dev/null
  fi
  { wait $pid; } 2> /dev/null
  code=$?
  ended=$(date +%s.%N)

  # The start: a whole record with at least the progress required.
  if grep -q " info: Load All" "$log"; then
    if [ "$fresh" = 1 ]; then
      grep -q "Load All First start" "$log" || fail "run $runs: a new record did not start fresh"
    else
      grep -q "Load All First start" "$log" && fail "run $runs: the stored record was lost (first start)"
      grep -qE "cannot be read|read in part|kept aside" "$log" && fail "run $runs: $(grep -E 'Load All' "$log")"
      loaded=$(sed -n '/ info: Load All$/,$p' "$log" | grep -m1 ' debug: SAVE DATA: ' | sed 's/^.* debug: SAVE DATA: //')
      have=$(progress "$loaded")
      [ "$have" -ge "$required" ] || fail "run $runs: the stored record holds $have solves, the last finished save $required"
    fi
    fresh=0
  fi
  finished=$(last_finished_save "$log")
  [ -n "$finished" ] && [ "$(progress "$finished")" -gt "$required" ] && required=$(progress "$finished")

  if [ "$code" = 137 ]; then
    killed=$((killed + 1))
    echo "kill $killed (run $runs): $required solve(s) saved"
    saved[$required]=$((${saved[$required]:-0} + 1))
  else
    [ "$code" = 0 ] || fail "run $runs: exit code $code; $(tail -n 5 "$log")"
    [ "$(progress "$(last_finished_save "$log")")" -ge 5 ] || [ "$(progress "$(grep ' debug: SAVE DATA: ' "$log" | tail -n 1)")" -ge 5 ] ||
      fail "run $runs ended without every solve saved"
    # The shortest whole run so far, so that most kills land during play.
    play=$(awk -v a="$started" -v b="$ended" -v p="$play" 'BEGIN { d = b - a; if (p != "" && p < d) d = p; printf "%.3f", d }')
    echo "run $runs played to the end (${play}s of play); a new record follows"
    rm -rf "$data"
    required=0 fresh=1 campaigns=$((campaigns + 1))
  fi
done
echo "$killed kills in $runs runs over $campaigns record(s): no start lost progress"
for n in "${!saved[@]}"; do echo "  killed with $n solve(s) saved: ${saved[$n]}"; done
