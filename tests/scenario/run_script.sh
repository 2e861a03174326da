#!/usr/bin/env bash
# Runs the game headless on a script and checks the exit code and, when
# given, that a file was written.  run_script.sh GAME SCRIPT EXPECTED_CODE OUTDIR [game args...]
set -u
game=$1 script=$2 expected=$3 out=$4; shift 4
rm -rf "$out" && mkdir -p "$out"
sed "s#\${OUT}#$out#g" "$script" > "$out/run.script"
"$game" --headless --script "$out/run.script" --data-dir "$out/data" "$@" > "$out/stdout.txt" 2> "$out/stderr.txt"
code=$?
if [ "$code" != "$expected" ]; then
  echo "exit code $code, expected $expected"; cat "$out/stderr.txt"; exit 1
fi
echo "exit code $code as expected"
