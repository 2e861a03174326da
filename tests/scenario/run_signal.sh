#!/usr/bin/env bash
# A headless run stopped from outside: the game is sent SIGNAL once the
# saves of its script's first steps are logged (first start, finished level), must then end as on closing the window (a pause and
# its save, exit code 0), and the next start must read the stored record.
#   run_signal.sh GAME RUN_SCRIPT SIGNAL OUTDIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
game=$1 runner=$2 signal=$3 out=$4
scripts=$(dirname "$0")/scripts
fresh_out_dir "$out" first
"$game" --headless --script "$scripts/signal_first.script" --data-dir "$out/data" \
  > "$out/first/stdout.txt" 2> "$out/first/stderr.txt" &
pid=$!
for _ in $(seq 1 600); do
  [ "$(grep -c "Save All" "$out/first/stderr.txt" 2>/dev/null)" -ge 2 ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.05
done
kill -s "$signal" $pid 2>/dev/null
wait $pid
code=$?
if [ "$code" != 0 ]; then
  echo "exit code $code after SIG$signal, expected 0"; cat "$out/first/stderr.txt"; exit 1
fi
log=$out/first/stderr.txt
grep -q "stopping on SIG$signal as on closing the window" "$log" || { echo "no stop line"; cat "$log"; exit 1; }
# The pause and its save come after the signal.
after=$(sed -n "/stopping on SIG$signal/,\$p" "$log")
for want in "application paused" "Save All"; do
  grep -qF "$want" <<< "$after" || { echo "no '$want' after the signal"; cat "$log"; exit 1; }
done
KEEP_DATA=1 "$runner" "$game" "$scripts/signal_second.script" 0 "$out" "check=stderr.txt:info: Load All"
