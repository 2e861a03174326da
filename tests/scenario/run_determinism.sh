#!/usr/bin/env bash
# Runs the game twice on the same script and compares the per-frame world
# hashes of both runs; then compares them with the other compiler's build
# when that build's trace was written after this build's game was linked
# (tovrin.sh test and CI run the g++ build first, so the clang build checks
# both).
#   run_determinism.sh GAME SCRIPT OUTDIR PEER_OUTDIR [game args...]
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
game=$1 script=$2 out=$3 peer=$4; shift 4
fresh_out_dir "$out"
for run in 1 2; do
  dir="$out/run$run"
  mkdir -p "$dir"
  sed "s#\${OUT}#$dir#g" "$script" > "$dir/run.script"
  "$game" --headless --script "$dir/run.script" --data-dir "$dir/data" "$@" > "$dir/stdout.txt" 2> "$dir/stderr.txt"
  code=$?
  if [ "$code" != 0 ]; then
    echo "run $run: exit code $code"; cat "$dir/stderr.txt"; exit 1
  fi
done
frames=$(wc -l < "$out/run1/trace.txt")
if [ "$frames" -lt 100 ]; then
  echo "only $frames traced frames"; exit 1
fi
first_difference() { # a b
  diff "$1" "$2" | sed -n '2{s/^< //;p;q}'
}
if ! cmp -s "$out/run1/trace.txt" "$out/run2/trace.txt"; then
  echo "the two runs differ from frame: $(first_difference "$out/run1/trace.txt" "$out/run2/trace.txt")"; exit 1
fi
cp "$out/run1/trace.txt" "$out/trace.txt"
echo "two runs agree on $frames frames"
other="$peer/trace.txt"
if [ -f "$other" ] && [ "$other" -nt "$game" ]; then
  if ! cmp -s "$out/trace.txt" "$other"; then
    echo "this build and $other differ from frame: $(first_difference "$out/trace.txt" "$other")"; exit 1
  fi
  echo "and agree with $other"
else
  echo "no up-to-date trace of the other build at $other; compared within this build only"
fi
