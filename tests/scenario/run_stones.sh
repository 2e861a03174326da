#!/usr/bin/env bash
# The stones fixture level played through with the slots code read from the
# game itself. Run 1 starts the level at a fixed seed and dumps the scene; the
# code is read from the dump. The same seed makes the same code in run 2,
# which plays play.script with one relative drag per wheel position toward
# each digit (up for digits 2-6, down through 10 for 7 and 8). The scene
# dumped after the restore must show the new start's code on the wheels.
#   run_stones.sh GAME LEVEL_DIR OUTDIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
game=$1 level=$2 out=$3
seed=20
fresh_out_dir "$out" code play
run() { # name script
  "$game" --headless --fixtures --build-list "$level/build_list.json" --seed $seed \
    --script "$out/$1/run.script" --data-dir "$out/$1/data" > "$out/$1/stdout.txt" 2> "$out/$1/stderr.txt"
  status=$?
  if [ "$status" != 0 ]; then
    echo "$1: exit code $status"; cat "$out/$1/stderr.txt"; exit 1
  fi
}
codes() { grep -o '"code": "[^"]*"' "$1" | sed 's/.*: "\(.*\)"/\1/'; }

sed "s#\${OUT}#$out/code#g" "$level/play/code.script" > "$out/code/run.script"
run code
code=$(codes "$out/code/scene.json")
if ! [[ $code =~ ^[1-8]{4}$ ]] || [ "$code" = 1111 ]; then
  echo "no code of four digits 1-8 in the dump: '$code'"; exit 1
fi
echo "code $code"

drags="" clicks=5
for wheel in 1 2 3 4; do
  digit=${code:wheel-1:1}
  # Down from 0 passes position 10 (the face of 0) first: one click more.
  if [ "$digit" -le 6 ]; then steps=$((digit - 1)) dy=-80 extra=0; else steps=$((11 - digit)) dy=80 extra=1; fi
  for ((i = 0; i < steps; i++)); do
    drags+="drag Slots/Face/Canvas/Touch$wheel by 0 $dy 0.2"$'\n'"wait 0.1"$'\n'
  done
  clicks=$((clicks + steps + extra))
done
while IFS= read -r line; do
  case "$line" in
    '${DRAGS}') printf '%s' "$drags" ;;
    *) line=${line//'${OUT}'/$out/play}; printf '%s\n' "${line//'${CLICKS}'/$clicks}" ;;
  esac
done < "$level/play/play.script" > "$out/play/run.script"
run play

restored=$(codes "$out/play/restored.json")
angles=$(grep -o '"currentRotation": [0-9.]*' "$out/play/restored.json" | sed 's/.*: //' | tr '\n' ' ')
want=""
for i in 0 1 2 3; do want+="$(( (${restored:i:1} - 1) * 36 )) "; done
if [ "$angles" != "$want" ]; then
  echo "restored code $restored but the wheels stand at $angles (want $want)"; exit 1
fi
echo "played through with code $code; restored with code $restored, wheels at $angles"
