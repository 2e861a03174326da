#!/usr/bin/env bash
# Golden screenshot check of the real game under Xvfb.
#   run_golden.sh GAME COMPARE SCENE GOLDEN OUTDIR FRAMES
# Runs the game on SCENE for FRAMES fixed steps (seeded) twice and requires
#   - the first final.png to match GOLDEN within the rasteriser tolerance;
#   - the two runs to give identical images (the scene is deterministic).
# On a mismatch OUTDIR/diff.png shows the bad pixels in red.
# TOVRIN_UPDATE_GOLDEN=1 copies the new image over GOLDEN instead (look at it
# before committing).
set -u
game=$1 compare=$2 scene=$3 golden=$4 out=$5 frames=$6
rm -rf "$out"
mkdir -p "$out"
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")
for run in a b; do
  "${xvfb[@]}" "$game" --fixtures --scene "$scene" --frames "$frames" --dt 0.0166667 --seed 1 --size 1280x720 \
    --data-dir "$out/data" --screenshot "$out/$run" > "$out/$run.stdout.txt" 2> "$out/$run.stderr.txt"
  code=$?
  if [ "$code" != 0 ] || [ ! -f "$out/$run/final.png" ]; then
    echo "run $run: exit code $code, no screenshot"; cat "$out/$run.stderr.txt"; exit 1
  fi
done
if [ "${TOVRIN_UPDATE_GOLDEN:-0}" = 1 ]; then
  cp "$out/a/final.png" "$golden" && echo "golden updated: $golden"; exit $?
fi
"$compare" "$out/a/final.png" "$out/b/final.png" --tolerance 0 --max-bad 0 || { echo "two runs differ"; exit 1; }
"$compare" "$out/a/final.png" "$golden" --tolerance 12 --max-bad 0.001 --diff "$out/diff.png" \
  || { echo "the screenshot differs from $golden (see $out/diff.png)"; exit 1; }
echo "matches $golden; two runs identical"
