#!/usr/bin/env bash
# Runs the game headless on a script and checks its exit code.
#   run_script.sh GAME SCRIPT EXPECTED_CODE OUTDIR [check=FILE:TEXT ...] [game args...]
# ${OUT} in the script is replaced by OUTDIR; each check= requires that
# OUTDIR/FILE exists and contains TEXT. Set KEEP_DATA=1 to keep OUTDIR/data
# from an earlier run (for tests that start the game twice), WINDOWED=1 to
# run with a window (under a display such as Xvfb) instead of headless,
# FIRST_STEPS="step..." to run those script lines (one a line) before the script's own.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
game=$1 script=$2 expected=$3 out=$4; shift 4
checks=()
while [ $# -gt 0 ] && [[ $1 == check=* ]]; do checks+=("${1#check=}"); shift; done
out_dir_refused "$out" && exit 2
if [ "${KEEP_DATA:-0}" = 1 ] && [ -d "$out/data" ]; then
  find "$out" -mindepth 1 -maxdepth 1 ! -name data -exec rm -rf {} +
else
  rm -rf "$out"
fi
mkdir -p "$out"
{ [ -n "${FIRST_STEPS:-}" ] && printf '%s\n' "$FIRST_STEPS"; sed "s#\${OUT}#$out#g" "$script"; } > "$out/run.script"
mode=(--headless)
[ "${WINDOWED:-0}" = 1 ] && mode=()
"$game" "${mode[@]}" --script "$out/run.script" --data-dir "$out/data" "$@" > "$out/stdout.txt" 2> "$out/stderr.txt"
code=$?
if [ "$code" != "$expected" ]; then
  echo "exit code $code, expected $expected"; cat "$out/stderr.txt"; exit 1
fi
for c in "${checks[@]}"; do
  file=${c%%:*} text=${c#*:}
  if ! grep -qF -- "$text" "$out/$file" 2>/dev/null; then
    echo "$file does not contain: $text"; exit 1
  fi
done
echo "exit code $code as expected"
